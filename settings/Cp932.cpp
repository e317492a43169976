#include "Cp932.h"

#include <cstdint>
#include <cstring>

#include "Cp932_p.h"
#include "Errors.h"

using namespace cp932;

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What the system's table lacks, on every platform alike. Windows' table reads and writes these
// five single bytes, which glibc refuses; the folds store a character as the look-alike that
// CP932 holds, where Windows without best fit refuses and glibc writes 0x5C for ¥ and 0x7E for ‾
// (read back as "\" and "~", which change a script's meaning).
struct Cp932Extra {
    char32_t character;
    char32_t storedAs;   // a fold: the character written in its place; 0 for a single byte
    unsigned char byte;  // the single byte that stands for the character; 0 for a fold
};

constexpr Cp932Extra kExtras[] = {
    {U'\u0080', 0, 0x80}, {U'\uF8F0', 0, 0xA0}, {U'\uF8F1', 0, 0xFD}, {U'\uF8F2', 0, 0xFE}, {U'\uF8F3', 0, 0xFF},
    {U'〜', U'～', 0},    {U'‖', U'∥', 0},      {U'−', U'－', 0},     {U'—', U'―', 0},      {U'¢', U'￠', 0},
    {U'£', U'￡', 0},     {U'¬', U'￢', 0},     {U'¥', U'￥', 0},     {U'‾', U'￣', 0},
};

const Cp932Extra* FindExtra(char32_t c) {
    // Every entry lies in one of these ranges; most Japanese text lies outside them.
    if (!(c < 0x100 || (c >= 0x2014 && c <= 0x301C) || (c >= 0xF8F0 && c <= 0xF8F3))) return nullptr;
    for (const Cp932Extra& extra : kExtras) {
        if (extra.character == c) return &extra;
    }
    return nullptr;
}

const Cp932Extra* FindExtraByte(unsigned char b) {
    for (const Cp932Extra& extra : kExtras) {
        if (extra.byte == b && extra.storedAs == 0) return &extra;
    }
    return nullptr;
}

// A character the system's converter is not asked about: CP932 holds nothing beyond the BMP
// (glibc would drop the tag characters U+E0000..U+E007F without a word).
bool HasOwnRule(char32_t c) { return c > 0xFFFF || FindExtra(c) != nullptr; }

// A character of our own rule: its single byte, or its fold through the system's table.
bool EncodeByOwnRule(char32_t c, std::string& out) {
    const Cp932Extra* extra = c <= 0xFFFF ? FindExtra(c) : nullptr;
    if (!extra) return false;
    if (extra->storedAs == 0) {
        out += static_cast<char>(extra->byte);
        return true;
    }
    std::string target;
    AppendUtf8(target, extra->storedAs);
    return SystemEncode(target, 0, out, nullptr);
}

}  // namespace

bool cp932::IsOwnByte(unsigned char b) { return FindExtraByte(b) != nullptr; }

Utf8Char Utf8CharAt(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len;
    char32_t code;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        code = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        code = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        code = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {0, 0};
    }
    if (i + len > s.size()) return {0, 0};
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {0, 0};
        code = (code << 6) | (b & 0x3F);
    }
    return {code, len};
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<std::string> TryEncodeCp932(std::string_view utf8, UnencodableChar* bad) {
    // Malformed UTF-8 is reported as such rather than left to the converter.
    bool ascii = true;
    bool ownRule = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char ch = Utf8CharAt(utf8, i);
        if (ch.length == 0) {
            if (bad) *bad = {i, std::string(kReplacement)};
            return std::nullopt;
        }
        if (ch.length > 1) {
            ascii = false;
            ownRule = ownRule || HasOwnRule(ch.code);
        }
        i += ch.length;
    }
    // CP932 holds ASCII as it is; most values are ASCII, and the converter costs more than
    // the copy.
    if (ascii) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    if (!ownRule) {
        if (!SystemEncode(utf8, 0, out, bad)) return std::nullopt;
        return out;
    }
    // Runs between the characters of our own rule go to the system's table as they are.
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char ch = Utf8CharAt(utf8, i);
        if (ch.length > 1 && HasOwnRule(ch.code)) {
            if (!SystemEncode(utf8.substr(run, i - run), run, out, bad)) return std::nullopt;
            if (!EncodeByOwnRule(ch.code, out)) {
                if (bad) *bad = {i, std::string(utf8.substr(i, ch.length))};
                return std::nullopt;
            }
            run = i + ch.length;
        }
        i += ch.length;
    }
    if (!SystemEncode(utf8.substr(run), run, out, bad)) return std::nullopt;
    return out;
}

std::string EncodeCp932(std::string_view utf8, const FieldPlace& place) {
    UnencodableChar bad{};
    std::optional<std::string> bytes = TryEncodeCp932(utf8, &bad);
    if (bytes) return *std::move(bytes);
    throw EncodeError(place, bad.character);
}

std::string EncodeCp932Line(std::string_view utf8, const FieldPlace& place) {
    // One pass over the text: find_first_of would search the set once per byte.
    std::size_t at = 0;
    while (at < utf8.size() && utf8[at] != '\r' && utf8[at] != '\n') ++at;
    if (at < utf8.size()) throw EncodeError(place, std::string(1, utf8[at]));
    return EncodeCp932(utf8, place);
}

namespace {

// How many bytes at the start of text are below 0x80, eight at a time: most texts of the program
// are ASCII throughout.
std::size_t AsciiPrefixLength(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

// Fewer ASCII bytes than this between other characters go to the system's table with them: a
// call to the table costs more than converting a few bytes ("<br>" in a message).
constexpr std::size_t kAsciiWorthAlone = 32;

// The length of the run at the start of bytes that goes to the system's table: up to the first
// ASCII byte that does not follow a lead byte and begins kAsciiWorthAlone ASCII bytes or the
// text's end. A trail byte may lie in the ASCII range, and a pair the table refuses is read
// again from its second byte, so an ASCII byte after a lead byte may belong to a character; one
// after any other byte starts a character of its own.
std::size_t NonAsciiRun(std::string_view bytes) {
    const auto ascii = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]) < 0x80; };
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!ascii(i) || (i > 0 && IsCp932LeadByte(static_cast<unsigned char>(bytes[i - 1])))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < bytes.size() && end - i < kAsciiWorthAlone && ascii(end)) ++end;
        if (end == bytes.size() || end - i == kAsciiWorthAlone) break;
        i = end;
    }
    return i;
}

}  // namespace

std::string DecodeCp932(std::string_view bytes, bool* hadInvalid) {
    if (hadInvalid) *hadInvalid = false;
    if (IsAscii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    // A byte the system's table cannot start a character with: one of our own, or U+FFFD.
    const auto ownByte = [&](unsigned char b) {
        if (const Cp932Extra* extra = FindExtraByte(b)) {
            AppendUtf8(out, extra->character);
            return;
        }
        out += kReplacement;
        if (hadInvalid) *hadInvalid = true;
    };
    const auto systemDecode = [&](std::string_view rest) {
        while (!rest.empty()) {
            std::size_t consumed = 0;
            if (SystemDecode(rest, out, &consumed)) break;
            ownByte(static_cast<unsigned char>(rest[consumed]));
            rest.remove_prefix(consumed + 1);
        }
    };
    // CP932 holds ASCII as it is: only the runs between ASCII go to the system's table, which
    // costs more per byte than the copy (a script is mostly ASCII).
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t ascii = AsciiPrefixLength(rest);
        out.append(rest.substr(0, ascii));
        rest.remove_prefix(ascii);
        const std::size_t run = NonAsciiRun(rest);
        systemDecode(rest.substr(0, run));
        rest.remove_prefix(run);
    }
    return out;
}

bool IsAscii(std::string_view text) { return AsciiPrefixLength(text) == text.size(); }

bool IsAsciiLine(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') return false;
    }
    return true;
}

bool IsMultiByteUtf8(std::string_view bytes) {
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8CharAt(bytes, i).length;
        if (len == 0) return false;
        multiByte = multiByte || len > 1;
        i += len;
    }
    return multiByte;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    // Back to the start of the character the cut falls into; at most three continuation bytes.
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i) --cut;
    return text.substr(0, cut);
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8CharAt(bytes, i).length;
        if (len == 0) {
            out += kReplacement;
            i += 1;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}
