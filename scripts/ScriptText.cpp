#include "ScriptText.h"

#include <algorithm>

#include "Cp932.h"
#include "Errors.h"

void AppendScriptText(std::string& out, std::string_view text, const std::string& field, int action) {
    // A line break would split the script's line and end a string literal early, so the page
    // would stop reading the whole script.
    const auto at = std::find_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
    if (at != text.end()) {
        const std::string where = action > 0 ? "アクション " + std::to_string(action) + " の " + field : field;
        throw EncodeError(field, action, std::string(1, *at),
                          where + " に改行があります。スクリプトには改行を書き込めません。");
    }
    out += EncodeCp932(text, field, action);
}

std::string EncodeFixedLines(std::span<const std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += kLineEnd;
    }
    return EncodeCp932(text, "script");
}
