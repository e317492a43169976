// The one place where texts change between UTF-8 (memory) and CP932 (every file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Where a UTF-8 text first holds a character that CP932 cannot hold.
struct UnencodableChar {
    std::size_t offset;     // byte offset of the character in the UTF-8 text
    std::string character;  // the character itself, UTF-8
};

// Converts UTF-8 text to CP932 bytes. Characters that CP932 holds are converted as Windows
// does (NEC and IBM extensions, half-width katakana; the JIS forms of 〜 ‖ − — fold to their
// Windows twins). Nothing is replaced by "?": on the first character that cannot be held the
// result is empty and *bad (when given) tells which one. Malformed UTF-8 counts as unencodable.
std::optional<std::string> TryEncodeCp932(std::string_view utf8, UnencodableChar* bad = nullptr);

// As TryEncodeCp932, but throws EncodeError naming the field (and action number, 0 for a basic
// setting) on a character CP932 cannot hold.
std::string EncodeCp932(std::string_view utf8, const std::string& field, int action = 0);

// As EncodeCp932, for a text that stands within one line of a file (a settings value, a script
// value): a line break would split that line, so CR or LF is refused too, with EncodeError whose
// character is "\r" or "\n".
std::string EncodeCp932Line(std::string_view utf8, const std::string& field, int action = 0);

// Converts CP932 bytes to UTF-8. Never fails: a byte sequence that is not CP932 becomes
// U+FFFD, one per bad byte. *hadInvalid (when given) is set to whether that happened.
std::string DecodeCp932(std::string_view bytes, bool* hadInvalid = nullptr);

// True when the bytes are UTF-8 that CP932 would not have written: a byte-order mark, or valid
// UTF-8 that holds at least one character of three or four bytes (all of Japanese). Valid UTF-8
// with two-byte characters only is taken for CP932, since half-width katakana pairs look so.
bool LooksLikeUtf8(std::string_view bytes);

// True when every byte is below 0x80: such a text is the same in UTF-8 and in CP932.
bool IsAscii(std::string_view text);

// Replaces each malformed UTF-8 sequence by U+FFFD; valid UTF-8 comes back unchanged.
std::string SanitizeUtf8(std::string_view bytes);
