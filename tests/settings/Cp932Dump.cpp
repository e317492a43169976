// Prints the CP932 converter over its whole code space, one line per case, so that the
// Windows and POSIX branches can be compared with diff:
//   D <bytes in hex> <U+XXXX ...>   every single byte, and every byte pair after a lead byte
//   E U+XXXX <bytes in hex>|-       every code point but the surrogates ("-": refused)
// A bad byte decodes as U+FFFD.
#include <cstdio>
#include <string>

#include "Cp932.h"

namespace {

bool IsLeadByte(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void PrintDecoded(const std::string& bytes) {
    std::printf("D ");
    for (unsigned char b : bytes) std::printf("%02X", b);
    const std::string text = DecodeCp932(bytes);
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char ch = Utf8CharAt(text, i);
        std::printf(" U+%04X", static_cast<unsigned>(ch.code));
        i += ch.length;
    }
    std::printf("\n");
}

void PrintEncoded(char32_t c) {
    std::string text;
    AppendUtf8(text, c);
    const std::optional<std::string> bytes = TryEncodeCp932(text);
    std::printf("E U+%04X ", static_cast<unsigned>(c));
    if (!bytes) {
        std::printf("-\n");
        return;
    }
    for (unsigned char b : *bytes) std::printf("%02X", b);
    std::printf("\n");
}

}  // namespace

int main() {
    for (int b = 0; b < 0x100; ++b) PrintDecoded(std::string(1, static_cast<char>(b)));
    for (int lead = 0; lead < 0x100; ++lead) {
        if (!IsLeadByte(lead)) continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            PrintDecoded(std::string{static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        PrintEncoded(c);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
