/*
 * Lets a settings file in any of five encodings be read and edited as one profile text. The
 * constructor settles the encoding from the mark or the caller's preference, then strips the mark
 * and turns UTF-16 into UTF-8; CP932 bytes stay as they are. Read and Write convert names and
 * values between UTF-8 and the profile's bytes, and Bytes puts the mark and the UTF-16 form back.
 * The text lives in m_bytes until the first Read or Write moves it into m_profile, which holds the
 * current text from then on.
 */
#include "SettingsText.h"

#include "Cp932.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool IsUtf16(FileEncoding encoding) { return encoding == FileEncoding::Utf16Le || encoding == FileEncoding::Utf16Be; }

std::string_view MarkOf(FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Utf8WithMark: return kUtf8Mark;
        case FileEncoding::Utf16Le: return kUtf16LeMark;
        case FileEncoding::Utf16Be: return kUtf16BeMark;
        case FileEncoding::Cp932:
        case FileEncoding::Utf8: break;
    }
    return {};
}

// A mark in the bytes wins over preferred. Without one, preferred is followed in full only for an
// empty text; otherwise only a preference for Utf8 counts, since unmarked UTF-8 cannot be told by
// a mark.
FileEncoding ChosenEncoding(std::string_view bytes, FileEncoding preferred) {
    const FileEncoding marked = MarkedEncoding(bytes);
    if (marked != FileEncoding::Cp932) return marked;
    if (bytes.empty()) return preferred;
    // A mark that went missing: Windows reads the file as CP932, and so do we.
    return preferred == FileEncoding::Utf8 ? FileEncoding::Utf8 : FileEncoding::Cp932;
}

// The UTF-16 text after the mark, without its odd last byte.
std::string_view Utf16Units(std::string_view bytes, FileEncoding encoding) {
    if (bytes.starts_with(MarkOf(encoding))) bytes.remove_prefix(MarkOf(encoding).size());
    // Clearing the lowest bit rounds the size down to whole code units, 7 bytes to 6; OddByte
    // keeps the byte dropped here.
    return bytes.substr(0, bytes.size() & ~static_cast<std::size_t>(1));
}

std::string OddByte(std::string_view bytes, FileEncoding encoding) {
    // Both UTF-16 marks are two bytes long, so the size with the mark is odd exactly when the text
    // after it is.
    if (!IsUtf16(encoding) || bytes.size() % 2 == 0) return {};
    return std::string(bytes.substr(bytes.size() - 1));
}

// UTF-16 as UTF-8. A lone surrogate keeps its three-byte form, which reads as U+FFFD and is
// written back as the code unit it was.
std::string Utf16ToUtf8(std::string_view units, bool bigEndian) {
    std::string out;
    // A two-byte unit becomes at most three bytes of UTF-8, and a surrogate pair turns four bytes
    // into four.
    out.reserve(units.size() * 3 / 2);
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(units[i]);
        const auto b = static_cast<unsigned char>(units[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i < units.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 2 < units.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u);
    }
    return out;
}

// out comes in holding the mark, and the code units are appended to it.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian, std::string out) {
    out.reserve(out.size() + text.size() * 2);
    const auto put = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char ch = Utf8CharAt(text, i);
        if (ch.length == 0) {
            const auto b0 = static_cast<unsigned char>(text[i]);
            const auto b1 = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            const auto b2 = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
            if (b0 == 0xED && b1 >= 0xA0 && b1 <= 0xBF && b2 >= 0x80 && b2 <= 0xBF) {
                // Undoes the three-byte form Utf16ToUtf8 gives a lone surrogate: ED A0 80 gives
                // 0xD000 | (0x20 << 6) | 0 = D800. Without this branch a save would change units
                // that nobody edited.
                put(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));  // a lone surrogate, as it came
                i += 3;
            } else {
                put(0xFFFD);
                // Only one byte is skipped, so a valid character right after the bad byte is still
                // found.
                i += 1;
            }
            continue;
        }
        if (ch.code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its low ten bits
            // 0x200 give DE00.
            put(0xD800 + ((ch.code - 0x10000) >> 10));
            put(0xDC00 + ((ch.code - 0x10000) & 0x3FF));
        } else {
            put(ch.code);
        }
        i += ch.length;
    }
    return out;
}

// What the profile holds for the file: CP932 bytes as they are, everything else as UTF-8.
std::string ProfileBytes(std::string bytes, FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Cp932:
        case FileEncoding::Utf8: return bytes;
        case FileEncoding::Utf8WithMark:
            // Non-empty bytes are read so only when they begin with the mark.
            if (!bytes.empty()) bytes.erase(0, kUtf8Mark.size());
            return bytes;
        case FileEncoding::Utf16Le:
        case FileEncoding::Utf16Be: return Utf16ToUtf8(Utf16Units(bytes, encoding), encoding == FileEncoding::Utf16Be);
    }
    return bytes;
}

}  // namespace

// Cp932 here also stands for "no mark found", which ChosenEncoding and MayBeUtf8 rely on.
FileEncoding MarkedEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return FileEncoding::Utf8WithMark;
    if (bytes.starts_with(kUtf16LeMark)) return FileEncoding::Utf16Le;
    if (bytes.starts_with(kUtf16BeMark)) return FileEncoding::Utf16Be;
    return FileEncoding::Cp932;
}

bool MayBeUtf8(std::string_view bytes) {
    return MarkedEncoding(bytes) == FileEncoding::Cp932 && IsMultiByteUtf8(bytes);
}

// Members are initialised in the order of their declaration, so m_encoding must be declared before
// the two that use it, and m_bytes after m_oddByte, because the move takes away the bytes OddByte
// looks at.
SettingsText::SettingsText(std::string bytes, FileEncoding preferred)
    : m_encoding(ChosenEncoding(bytes, preferred)), m_oddByte(OddByte(bytes, m_encoding)),
      m_bytes(ProfileBytes(std::move(bytes), m_encoding)) {}

ProfileText& SettingsText::Profile() const {
    // The move leaves m_bytes without the text, so once m_profile exists, code that needs the
    // whole text must take it from there, as ForEachKey and Bytes do.
    if (!m_profile) m_profile.emplace(std::move(m_bytes), ProfileEncoding());
    return *m_profile;
}

std::optional<std::string> SettingsText::Read(std::string_view section, std::string_view key, bool* hadInvalid,
                                              bool* wasCut) const {
    if (hadInvalid) *hadInvalid = false;
    if (wasCut) *wasCut = false;
    std::optional<std::string_view> value;
    if (m_encoding != FileEncoding::Cp932 || (IsAscii(section) && IsAscii(key))) {
        value = Profile().Read(section, key, wasCut);
    } else {
        // A name CP932 cannot hold cannot stand in a CP932 file.
        const std::optional<std::string> narrowSection = TryEncodeCp932(section);
        const std::optional<std::string> narrowKey = TryEncodeCp932(key);
        // Both flags were cleared at the top, so a missing key never reports an invalid or cut
        // value.
        if (!narrowSection || !narrowKey) return std::nullopt;
        value = Profile().Read(*narrowSection, *narrowKey, wasCut);
    }
    if (!value) return std::nullopt;
    return Text(*value, hadInvalid);
}

// Names and values reach each as the profile's bytes, so in a CP932 file they are still CP932,
// unlike the UTF-8 text Read returns. A section name CP932 cannot hold gives no calls.
void SettingsText::ForEachKey(std::string_view section, const ProfileText::EachKey& each) const {
    if (m_profile) m_bytes = m_profile->Bytes();  // the text as the writes left it
    if (m_encoding != FileEncoding::Cp932 || IsAscii(section)) {
        ProfileText::ForEachKeyIn(m_bytes, ProfileEncoding(), section, each);
        return;
    }
    if (const std::optional<std::string> narrow = TryEncodeCp932(section)) {
        ProfileText::ForEachKeyIn(m_bytes, ProfileEncoding(), *narrow, each);
    }
}

std::string SettingsText::Text(std::string_view value, bool* hadInvalid) const {
    if (hadInvalid) *hadInvalid = false;
    if (m_encoding == FileEncoding::Cp932) return DecodeCp932(value, hadInvalid);
    if (IsAscii(value)) return std::string(value);
    std::string text = SanitizeUtf8(value);
    // Any change made by the clean-up means the value had invalid bytes; a lone surrogate from a
    // UTF-16 file shows up here too.
    if (hadInvalid) *hadInvalid = text != value;
    return text;
}

void SettingsText::Write(std::string_view section, std::string_view key, std::string_view value,
                         const FieldPlace& place) {
    // ASCII without line breaks, the names and most values, is the same in every encoding.
    const auto inFile = [&](std::string_view text, std::string& converted) -> std::string_view {
        if (IsAsciiLine(text)) return text;
        // The conversion runs for a Unicode file as well, though its result is then dropped and
        // the UTF-8 text is written.
        converted = EncodeCp932Line(text, place);
        return m_encoding == FileEncoding::Cp932 ? std::string_view(converted) : text;
    };
    // Each text needs a buffer of its own, because the views returned by inFile may point into it
    // until the profile has been written. All three are converted before the profile is touched,
    // so an exception from a conversion leaves it unchanged.
    std::string s, k, v;
    const std::string_view fileSection = inFile(section, s);
    const std::string_view fileKey = inFile(key, k);
    const std::string_view fileValue = inFile(value, v);
    Profile().Write(fileSection, fileKey, fileValue);
}

std::string SettingsText::Bytes() const {
    // Nothing written yet: the profile would give back its bytes as they came.
    std::string profile = m_profile ? m_profile->Bytes() : m_bytes;
    switch (m_encoding) {
        case FileEncoding::Cp932:
        case FileEncoding::Utf8: return profile;
        case FileEncoding::Utf8WithMark: return std::string(kUtf8Mark) + profile;
        case FileEncoding::Utf16Le:
        case FileEncoding::Utf16Be:
            // The odd byte goes back last, behind lines added since the load, so the code units
            // before it stay aligned.
            return Utf8ToUtf16(profile, m_encoding == FileEncoding::Utf16Be, std::string(MarkOf(m_encoding))) +
                   m_oddByte;
    }
    return profile;
}
