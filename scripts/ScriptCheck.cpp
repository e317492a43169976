#include "ScriptCheck.h"

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "JsEngine.h"
#include "ScriptText.h"

namespace {

constexpr std::string_view kConstScriptName = "zav_const.js";
constexpr std::string_view kActionScriptName = "zav_action.js";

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

// Compiles lines of one check in one heap, made when the first line needs it; a line that
// compiled in the previous check is not compiled again.
class LineCompiler {
public:
    explicit LineCompiler(const std::unordered_set<std::string>& previous) : m_previous(previous) {}

    std::optional<JsFailure> Compile(std::string_view cp932Line) {
        std::string line(cp932Line);
        if (m_previous.contains(line)) {
            m_compiled.insert(std::move(line));
            return std::nullopt;
        }
        std::optional<JsFailure> failure = CompileFresh(line);
        if (!failure) m_compiled.insert(std::move(line));
        return failure;
    }

    // Compiles without remembering: for lines that are not in the file.
    std::optional<JsFailure> CompileFresh(std::string_view cp932Line) {
        if (!m_heap) m_heap.emplace();
        // The bytes of our own encoder are CP932 throughout, so nothing decodes to U+FFFD here.
        return m_heap->Compile(DecodeCp932(cp932Line));
    }

    std::unordered_set<std::string> TakeCompiled() { return std::move(m_compiled); }

private:
    const std::unordered_set<std::string>& m_previous;
    std::unordered_set<std::string> m_compiled;
    std::optional<JsHeap> m_heap;
};

std::optional<ScriptProblem> CheckConstLines(LineCompiler& compiler, std::string_view bytes) {
    std::size_t offset = 0;
    for (int n = 1; offset < bytes.size(); ++n) {
        const std::optional<JsFailure> failure = compiler.Compile(LineAt(bytes, offset));
        if (!failure) continue;
        const SettingKey* key = ConstLineKey(n);
        return ScriptProblem{std::string(kConstScriptName), n, 0, key ? std::string(key->name) : std::string(),
                             Reason(*failure)};
    }
    return std::nullopt;
}

// The text of the action that breaks its line by itself: each text is tried in the line with
// the other texts left empty.
std::string BreakingField(LineCompiler& compiler, const ActionEntry& entry, int n) {
    for (const ActionKey& key : kActionKeys) {
        if (key.member == &ActionEntry::Move) continue;  // written as a code, never as text
        ActionEntry alone{{}, {}, entry.Move, {}};
        alone.*key.member = entry.*key.member;
        std::string line = BuildActionLine(alone, n);
        line.resize(line.size() - kLineEnd.size());
        if (compiler.CompileFresh(line)) return std::string(key.field);
    }
    return {};
}

std::optional<ScriptProblem> CheckActionLines(LineCompiler& compiler, const SettingsRecord& record,
                                              std::string_view bytes) {
    std::size_t offset = 0;
    for (int n = 1; n < kFirstActionLine && offset < bytes.size(); ++n) LineAt(bytes, offset);
    for (int n = 1; n <= record.ZAV_Pet_Action_Count && offset < bytes.size(); ++n) {
        const std::optional<JsFailure> failure = compiler.Compile(LineAt(bytes, offset));
        if (!failure) continue;
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        return ScriptProblem{std::string(kActionScriptName), kFirstActionLine + n - 1, n,
                             BreakingField(compiler, entry, n), Reason(*failure)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScriptProblem> ScriptCheck::Check(const SettingsRecord& record, std::string_view constBytes,
                                                std::string_view actionBytes) {
    LineCompiler compiler(m_compiled);
    std::optional<ScriptProblem> problem = CheckConstLines(compiler, constBytes);
    if (!problem) problem = CheckActionLines(compiler, record, actionBytes);
    m_compiled = compiler.TakeCompiled();
    return problem;
}
