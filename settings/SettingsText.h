// The settings file's text between its bytes and the record: the file's encoding, and values
// in and out as UTF-8, over the profile rules of ProfileText.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "FileEncoding.h"
#include "Profile.h"
#include "SettingsRecord.h"

// The encoding the bytes announce with a byte-order mark, or Cp932 when they have none.
FileEncoding MarkedEncoding(std::string_view bytes);

// True when the bytes have no byte-order mark and are valid UTF-8 with at least one character
// of two or more bytes. CP932 text can be that too, so only the user can tell which it is.
bool MayBeUtf8(std::string_view bytes);

// Move-only, as ProfileText.
class SettingsText {
public:
    // bytes: the file's bytes (empty for a missing file). A byte-order mark decides the
    // encoding; without one the file is read as preferred when that is Cp932 or Utf8, and as
    // Cp932 otherwise; a missing file takes preferred as it is (for the first write).
    explicit SettingsText(std::string bytes = {}, FileEncoding preferred = FileEncoding::Cp932);

    FileEncoding Encoding() const { return m_encoding; }

    // The value of key in section (ProfileText::Read) as UTF-8, or nullopt when the section or
    // the key is missing. Bytes that are not text in the file's encoding become U+FFFD, and
    // *hadInvalid (when given) tells whether that happened.
    // wasCut: whether the value was longer than a read gives back (ProfileText::Read).
    std::optional<std::string> Read(std::string_view section, std::string_view key, bool* hadInvalid = nullptr,
                                    bool* wasCut = nullptr) const;

    // Read for every key of section in one pass (ProfileText::ForEachKeyIn): each key line's
    // name and value as the profile holds them (CP932 bytes in a CP932 file, UTF-8 in every
    // other; ASCII is the same in both). The views are valid until the next Write or
    // ForEachKey. Text makes a value what Read gives; SameName compares names.
    void ForEachKey(std::string_view section, const ProfileText::EachKey& each) const;
    std::string Text(std::string_view value, bool* hadInvalid = nullptr) const;
    bool SameName(std::string_view a, std::string_view b) const {
        return a.size() == b.size() && SameProfileName(a, b, ProfileEncoding());
    }

    // Stores a UTF-8 value under key in section (ProfileText::Write), in the file's encoding.
    // Every text of the program is one CP932 can hold (it also goes into the scripts): CP932
    // files store it as CP932 (folds included), the others as it is. Throws EncodeError naming
    // place when section, key or value holds a character CP932 cannot hold or a line break,
    // which would split the line; nothing is changed then.
    void Write(std::string_view section, std::string_view key, std::string_view value, const FieldPlace& place = {});

    // The whole file as bytes in its encoding, its byte-order mark included. Unchanged lines
    // keep their bytes exactly.
    std::string Bytes() const;

private:
    TextEncoding ProfileEncoding() const {
        return m_encoding == FileEncoding::Cp932 ? TextEncoding::Cp932 : TextEncoding::Utf8;
    }
    ProfileText& Profile() const;  // made from m_bytes at the first Read, Write or Bytes

    FileEncoding m_encoding;
    std::string m_oddByte;  // a UTF-16 file's last byte when its length is odd, kept for the save
    // What the profile holds: CP932 bytes for a CP932 file, UTF-8 for every other. A load reads
    // them line by line once and never needs the profile.
    mutable std::string m_bytes;
    mutable std::optional<ProfileText> m_profile;
};
