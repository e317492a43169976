#include "ScriptText.h"

#include "Cp932.h"

std::string EncodeFixedLines(std::span<const std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += kLineEnd;
    }
    return EncodeCp932(text);
}
