#include "ScriptCheck.h"

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "JsEngine.h"
#include "ScriptText.h"

namespace {

// The line without its CR LF that starts at offset, and the offset of the next line.
std::string_view LineAt(std::string_view bytes, std::size_t& offset) {
    const std::size_t end = bytes.find(kLineEnd, offset);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    const std::string_view line = bytes.substr(offset, stop - offset);
    offset = end == std::string_view::npos ? bytes.size() : end + kLineEnd.size();
    return line;
}

// The engine's message without its " (line 1)": the line is that of the file, told apart.
std::string Reason(const JsFailure& failure) {
    const std::size_t cut = failure.message.rfind(" (line ");
    return cut == std::string::npos ? failure.message : failure.message.substr(0, cut);
}

// Compiles the lines of one check in one heap, made when the first line needs it.
class LineCompiler {
public:
    std::optional<JsFailure> Compile(std::string_view cp932Line) {
        if (!m_heap) m_heap.emplace();
        // The bytes of our own encoder are CP932 throughout, so nothing decodes to U+FFFD here.
        return m_heap->Compile(DecodeCp932(cp932Line));
    }

private:
    std::optional<JsHeap> m_heap;
};

bool ActionNeedsEngine(const ActionEntry& entry) {
    for (const ActionKey& key : kActionKeys) {
        const std::string& text = entry.*key.member;
        if (!IsWrittenAsText(FieldOf(key), text)) continue;
        if (TextNeedsEngine(text, key.form == StoredForm::Bare ? StoredForm::Bare : StoredForm::Quoted)) return true;
    }
    return false;
}

std::optional<ScriptProblem> CheckConstLines(LineCompiler& compiler, const SettingsRecord& record,
                                             std::string_view bytes) {
    std::size_t offset = 0;
    for (int n = 1; offset < bytes.size(); ++n) {
        const std::string_view line = LineAt(bytes, offset);
        const SettingKey* key = ConstLineKey(n);
        // Integer settings are written as plain decimal numbers; the fixed lines are compiled
        // every time, cheap as they are, so that no line of the file goes unparsed unless its
        // shape is known to parse.
        if (key && (key->type != FieldType::Text || !TextNeedsEngine(record.*key->text, key->form))) continue;
        const std::optional<JsFailure> failure = compiler.Compile(line);
        if (!failure) continue;
        return ScriptProblem{std::string(kConstScriptName), n, FieldPlace{key, 0, std::nullopt}, Reason(*failure)};
    }
    return std::nullopt;
}

// The text of the action that breaks its line by itself: each text is tried in the line with
// the other texts left empty.
std::optional<ActionField> BreakingField(LineCompiler& compiler, const ActionEntry& entry, int n) {
    for (const ActionKey& key : kActionKeys) {
        if (key.member == &ActionEntry::Move) continue;
        ActionEntry alone{{}, {}, entry.Move, {}};
        alone.*key.member = entry.*key.member;
        std::string line = BuildActionLine(alone, n);
        line.resize(line.size() - kLineEnd.size());
        if (compiler.Compile(line)) return FieldOf(key);
    }
    return std::nullopt;
}

std::optional<ScriptProblem> CheckActionLines(LineCompiler& compiler, const SettingsRecord& record,
                                              std::string_view bytes) {
    std::size_t offset = 0;
    for (int n = 1; n < kFirstActionLine && offset < bytes.size(); ++n) LineAt(bytes, offset);
    for (int n = 1; n <= record.ZAV_Pet_Action_Count && offset < bytes.size(); ++n) {
        const std::string_view line = LineAt(bytes, offset);
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        if (!ActionNeedsEngine(entry)) continue;
        const std::optional<JsFailure> failure = compiler.Compile(line);
        if (!failure) continue;
        return ScriptProblem{std::string(kActionScriptName), kFirstActionLine + n - 1,
                             FieldPlace::Action(n, BreakingField(compiler, entry, n)), Reason(*failure)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScriptProblem> CheckScripts(const SettingsRecord& record, std::string_view constBytes,
                                          std::string_view actionBytes) {
    LineCompiler compiler;
    std::optional<ScriptProblem> problem = CheckConstLines(compiler, record, constBytes);
    if (!problem) problem = CheckActionLines(compiler, record, actionBytes);
    return problem;
}
