#include "HostileScripts.h"

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "basMain.h"

namespace {

// A count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace

const std::vector<HostileScript>& HostileScripts() {
    static const std::vector<HostileScript> cases = {
        // The reader's result taken apart where script code runs.
        {"ReaderReplacedByAThrowingAccessor", false,
         "ZavReadActions = function(){ var a = []; Object.defineProperty(a, \"0\", {get: function(){ throw 1; }}); "
         "return a; };"},
        {"AccessorOnArrayPrototype", false,
         "Object.defineProperty(Array.prototype, \"8\", {get: function(){ throw 1; }, set: function(){ throw 2; }});"},
        {"AccessorOnObjectPrototype", false,
         "Object.defineProperty(Object.prototype, \"get\", {get: function(){ throw 1; }});"},
        {"ReplacedConcat", false, "Array.prototype.concat = function(){ throw 1; };"},
        // Every candidate text of the layout matcher would loop.
        {"LoopingCandidatesInAComment", true,
         "/*\r\n" + Repeated("var ZAV_Pet_Name            = \"\" + (function(){for(;;){}})() + \"\";\r\n", 10) + "*/"},
        // Native code that does not look at the time-out hook.
        {"NativeJoinWithoutEnd", true, "Array.prototype.join.call({length: 4294967295}, \"\");"},
        {"NativeCodeInAFinalizer", true,
         "(function(){ var o = {}; Duktape.fin(o, function(){ Array.prototype.join.call({length: 4294967295}, \"\"); "
         "}); o = null; })();"},
        {"BacktrackingRegularExpression", true, "/(a+)+$/.test(\"" + std::string(30, 'a') + "!\");"},
        // Deep nesting: the engine's own limit, not the stack, stops it.
        {"DeeplyNestedGroups", true, "new RegExp(\"" + std::string(9000, '(') + "a" + std::string(9000, ')') + "\");"},
        {"NestedGroupsBeyondTheEnginesLimit", true,
         "new RegExp(\"" + std::string(20000, '(') + "a" + std::string(20000, ')') + "\");"},
        // Values that must not reach the record as they are.
        {"HugeValue", true, "ZAV_Pet_Top = \"x\".repeat(30000000);"},
        {"HugeText", true, "ZAV_Pet_Name = \"x\".repeat(30000000);"},
        {"Symbol", true, "ZAV_Pet_Name = Symbol(\"x\");"},
        {"LoneSurrogate", true, "ZAV_Pet_Name = \"a\\ud800b\";"},
        {"TooLongName", true, "ZAV_Pet_Name = Array(2001).join(\"n\");"},
        {"LoopingGetter", false,
         "Object.defineProperty(BeAction.prototype, \"Image\", {get: function(){ for(;;){} }, set: function(){}});"},
        {"NulInName", true, "ZAV_Pet_Name = \"a\\u0000b\";"},
        {"LineSeparatorInName", true, "ZAV_Pet_Name = \"a\\u2028b\";"},
        {"AnswerLinesInName", true,
         "ZAV_Pet_Name = \"x\" + String.fromCharCode(9, 10) + \"E\" + String.fromCharCode(10) + \"S\\\\t1\";"},
        {"TwoByteCharacterAcrossTheCut", true, "ZAV_Pet_Name = Array(1024).join(\"n\") + \"\\u3074\";"},
        {"ToStringThatLoops", true, "ZAV_Pet_Name = {toString: function(){ for(;;){} }};"},
        {"ProxyAsActions", false, "BeActions = function(){ return new Proxy({}, {get: function(){ for(;;){} }}); };"},
        {"Int16EdgeAndExponent", true, "ZAV_Pet_Top = 32768; ZAV_Pet_Left = 1e3;"},
        {"HugeLiteral", true, "var big = \"" + std::string(std::size_t(48) << 20, 'x') + "\";"},
        // One huge string in every field of every action: the list read must not copy it whole.
        {"HugeStringInEveryField", false,
         "BeActions = function(){ var s = \"x\".repeat(30000000); for (var i = 1; i <= 501; i++) "
         "this[\"Action\" + i] = new BeAction(s, s, s, s); };"},
        // Escapes the import adds or finds, where the settings file's cut falls.
        {"EscapedQuoteAcrossTheCut", true, "ZAV_Pet_Name = \"x\" + Array(601).join(\"\\\"\");"},
        {"LineSeparatorAcrossTheCut", true, "ZAV_Pet_Name = Array(1020).join(\"n\") + \"\\u2028\";"},
        {"ExpressionOfStringsAcrossTheCut", true,
         "var ZAV_Pet_Name            = \"" + std::string(1020, 'a') + "\" + \"bcdefgh\";"},
        // Work after the last value is read: the heap's teardown runs a finalizer without end.
        {"FinalizerAtTheHeapsEnd", true,
         "var keep = {}; Duktape.fin(keep, function(){ Array.prototype.join.call({length: 4294967295}, \"\"); });"},
    };
    return cases;
}

HostileBytes HostileScriptBytes(const HostileScript& script) {
    const SettingsRecord record = TemplateRecord();
    HostileBytes bytes{BuildConstScript(record), BuildActionScript(record)};
    // A reference, not a copy: the append below must change the member of bytes that is returned.
    std::string& target = script.inConst ? bytes.constBytes : bytes.actionBytes;
    // The line goes last, so its assignments run after those the builder wrote. It is kept as
    // UTF-8 in the table and must be encoded before it joins the script's bytes.
    target += EncodeCp932(script.line) + "\r\n";
    return bytes;
}
