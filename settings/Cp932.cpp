#include "Cp932.h"

#include "Errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

// Length of the UTF-8 sequence at s[i], or 0 when it is malformed (overlong forms, surrogates
// and values above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    }
    return len;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

#ifndef _WIN32
// iconv descriptor for one direction, opened once per process: opening it costs more than
// converting a whole settings file.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false on the first sequence it cannot convert,
    // with *consumed telling how many input bytes went through.
    bool Convert(std::string_view in, std::string& out, std::size_t* consumed) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        bool ok = true;
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        *consumed = in.size() - srcLeft;
        return ok;
    }

private:
    iconv_t m_cd;
};

Converter& ToCp932() {
    static Converter c("CP932", "UTF-8");
    return c;
}

Converter& FromCp932() {
    static Converter c("UTF-8", "CP932");
    return c;
}
#endif

}  // namespace

std::optional<std::string> TryEncodeCp932(std::string_view utf8, UnencodableChar* bad) {
    // Malformed UTF-8 is reported as such rather than left to the converter.
    bool ascii = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = Utf8SequenceLength(utf8, i);
        if (len == 0) {
            if (bad) *bad = {i, std::string(kReplacement)};
            return std::nullopt;
        }
        ascii = ascii && len == 1;
        i += len;
    }
    // CP932 holds ASCII as it is; most values are ASCII, and the converter costs more than
    // the copy.
    if (ascii) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
#ifdef _WIN32
    // Best fit is off so that a character Windows would silently replace is refused instead.
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t len = Utf8SequenceLength(utf8, i);
        wchar_t wide[2];
        const int wlen = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data() + i,
                                             static_cast<int>(len), wide, 2);
        char narrow[4];
        BOOL usedDefault = FALSE;
        const int nlen = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, wlen, narrow,
                                             sizeof narrow, nullptr, &usedDefault);
        if (wlen <= 0 || nlen <= 0 || usedDefault) {
            if (bad) *bad = {i, std::string(utf8.substr(i, len))};
            return std::nullopt;
        }
        out.append(narrow, static_cast<std::size_t>(nlen));
        i += len;
    }
#else
    std::size_t consumed = 0;
    if (!ToCp932().Ok() || !ToCp932().Convert(utf8, out, &consumed)) {
        if (bad) {
            const std::size_t len = consumed < utf8.size() ? Utf8SequenceLength(utf8, consumed) : 0;
            *bad = {consumed, std::string(utf8.substr(consumed, len))};
        }
        return std::nullopt;
    }
#endif
    return out;
}

namespace {

// The place of a text in messages: the field, or the action number and field.
std::string Place(const std::string& field, int action) {
    return action > 0 ? "アクション " + std::to_string(action) + " の " + field : field;
}

}  // namespace

std::string EncodeCp932(std::string_view utf8, const std::string& field, int action) {
    UnencodableChar bad{};
    std::optional<std::string> bytes = TryEncodeCp932(utf8, &bad);
    if (bytes) return *std::move(bytes);
    throw EncodeError(field, action, bad.character,
                      Place(field, action) + " に CP932 で保存できない文字「" + bad.character + "」があります。");
}

std::string EncodeCp932Line(std::string_view utf8, const std::string& field, int action) {
    const std::size_t at = utf8.find_first_of("\r\n");
    if (at != std::string_view::npos) {
        throw EncodeError(field, action, std::string(1, utf8[at]),
                          Place(field, action) + " に改行があります。改行はファイルの 1 行に収まらないため保存できません。");
    }
    return EncodeCp932(utf8, field, action);
}

std::string DecodeCp932(std::string_view bytes, bool* hadInvalid) {
    if (hadInvalid) *hadInvalid = false;
    if (IsAscii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
#ifdef _WIN32
    // Decode character by character so that one bad byte costs one U+FFFD and no more.
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const std::size_t len = (IsDBCSLeadByteEx(932, b) && i + 1 < bytes.size()) ? 2 : 1;
        wchar_t wide[2];
        const int wlen = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                             static_cast<int>(len), wide, 2);
        char utf8[8];
        const int ulen = wlen > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, wlen, utf8, sizeof utf8, nullptr, nullptr) : 0;
        if (ulen <= 0) {
            out += kReplacement;
            if (hadInvalid) *hadInvalid = true;
            i += 1;
            continue;
        }
        out.append(utf8, static_cast<std::size_t>(ulen));
        i += len;
    }
#else
    std::string_view rest = bytes;
    while (!rest.empty()) {
        std::size_t consumed = 0;
        if (FromCp932().Convert(rest, out, &consumed)) break;
        out += kReplacement;
        if (hadInvalid) *hadInvalid = true;
        rest.remove_prefix(consumed + 1);
    }
#endif
    return out;
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool LooksLikeUtf8(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return true;
    // Two-byte sequences alone are no proof: CP932 half-width katakana pairs such as "ﾅｲ" are
    // valid two-byte UTF-8, while Japanese in UTF-8 is made of three-byte sequences.
    bool longSequence = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8SequenceLength(bytes, i);
        if (len == 0) return false;
        longSequence = longSequence || len >= 3;
        i += len;
    }
    return longSequence;
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8SequenceLength(bytes, i);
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
