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

bool TextNeedsEngine(std::string_view text, StoredForm form) {
    if (form == StoredForm::Bare) {
        if (text == "0") return false;
        if (text.empty() || text.front() == '0' || text.size() > 15) return true;
        for (char c : text) {
            if (c < '0' || c > '9') return true;
        }
        return false;
    }
    // Inside a double-quoted string only these end it, escape, or break its line.
    for (char c : text) {
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    // U+2028 and U+2029 end a line; ¥ and ‾ stand on 0x5C and 0x7E in some CP932 tables, so
    // their line is compiled as the converter wrote it.
    for (std::string_view special : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\xA5", "\xE2\x80\xBE"}) {
        if (text.find(special) != std::string_view::npos) return true;
    }
    return false;
}
