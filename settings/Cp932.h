// The one place where texts change between UTF-8 (memory) and CP932 (every file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "SettingsRecord.h"

// Where a UTF-8 text first holds a character that CP932 cannot hold.
struct UnencodableChar {
    std::size_t offset;     // byte offset of the character in the UTF-8 text
    std::string character;  // the character itself, UTF-8
};

// Converts UTF-8 text to CP932 bytes by one rule on every platform:
// - Windows' own table without best fit (NEC and IBM extensions, half-width katakana, the
//   user-defined area F040-F9FC as U+E000-U+E757; a character with two codes gets the one
//   Windows writes);
// - the bytes 0x80, 0xA0, 0xFD, 0xFE, 0xFF for U+0080, U+F8F0..U+F8F3, as Windows maps them;
// - folds that keep what the user sees: 〜→～ ‖→∥ −→－ —→― ¢→￠ £→￡ ¬→￢ ¥→￥ ‾→￣.
// Nothing else is converted and nothing is replaced by "?": on the first character that cannot
// be held the result is empty and *bad (when given) tells which one. Malformed UTF-8 counts as
// unencodable.
std::optional<std::string> TryEncodeCp932(std::string_view utf8, UnencodableChar* bad = nullptr);

// As TryEncodeCp932, but throws EncodeError naming place (the text's field; nothing for a text
// that is none of the record's) on a character CP932 cannot hold.
std::string EncodeCp932(std::string_view utf8, const FieldPlace& place = {});

// As EncodeCp932, for a text that stands within one line of a file (a settings value, a script
// value): a line break would split that line, so CR or LF is refused too, with EncodeError whose
// character is "\r" or "\n".
std::string EncodeCp932Line(std::string_view utf8, const FieldPlace& place = {});

// Converts CP932 bytes to UTF-8 by the rule of TryEncodeCp932 (the five single bytes included).
// Never fails: a byte that does not start a CP932 character becomes U+FFFD, one per bad byte.
// *hadInvalid (when given) is set to whether that happened.
std::string DecodeCp932(std::string_view bytes, bool* hadInvalid = nullptr);

// True when every byte is below 0x80: such a text is the same in UTF-8 and in CP932.
bool IsAscii(std::string_view text);

// Whether b starts a two-byte CP932 character (its second byte may be ASCII).
inline bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// IsAscii, and no CR or LF either: a text that stands in a file line as it is.
bool IsAsciiLine(std::string_view text);

// True when the bytes are valid UTF-8 holding at least one character of two or more bytes.
// CP932 text can be that too ("陦ｱ" is E8 A1 B1), so it tells only that a file may be UTF-8.
bool IsMultiByteUtf8(std::string_view bytes);

// Replaces each malformed UTF-8 sequence by U+FFFD; valid UTF-8 comes back unchanged.
std::string SanitizeUtf8(std::string_view bytes);

// The longest prefix of text that is whole UTF-8 characters and at most maxBytes long (a
// malformed byte counts as one character).
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

// Appends the UTF-8 form of code point c (at most U+10FFFF). Surrogate code points get the
// three-byte form that valid UTF-8 never holds, so that a broken UTF-16 text can be carried
// through UTF-8 and written back as it was.
void AppendUtf8(std::string& out, char32_t c);

// The code point of the UTF-8 sequence at s[i] and its length in bytes; length 0 (and code
// point 0) when the sequence is malformed (overlong forms, surrogates and values above
// U+10FFFF included).
struct Utf8Char {
    char32_t code;
    std::size_t length;
};
Utf8Char Utf8CharAt(std::string_view s, std::size_t i);
