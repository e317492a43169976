// Prints, for texts with backslashes and yen signs, how ReadTextsAsPage says the page reads
// them: a line per text, the text's CP932 bytes in hex, a tab, and the reading's UTF-8 bytes in
// hex ("-" when the page cannot read it). BackslashReadings.js compares these with Node.
#include <cstdio>
#include <string>
#include <vector>

#include "Cp932.h"
#include "PageRun.h"
#include "ScriptChildEntry.h"

namespace {

std::string Hex(std::string_view bytes) {
    std::string hex;
    char digits[3];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

}  // namespace

int main() {
    EnterScriptChildIfAsked();
    const std::vector<std::string> texts = {
        "C:\\Users\\hanako\\Pictures\\new.gif",
        "images¥walk1.gif",
        "改行\\nのつもり",
        "a\\tb\\rc\\vd\\fe\\bf",
        "\\x41\\u3042\\u{1F600}",
        "a\\\\b",
        "\\'\\\"",
        "\\0",
        "\\1\\08",
        "\\ud800",
        "末尾\\",
        "\\xZZ",
        "ソ\\表",
        "\\\r\n続き",
    };
    const auto readings = ReadTextsAsPage(texts);
    if (!readings) {
        std::fputs("the child gave no readings\n", stderr);
        return 1;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& reading = (*readings)[i] ? *(*readings)[i] : std::string();
        std::printf("%s\t%s\n", Hex(EncodeCp932(texts[i])).c_str(), (*readings)[i] ? Hex(reading).c_str() : "-");
    }
    return 0;
}
