// A profile (INI) file held in memory as its bytes and edited by the Windows profile rules,
// so that the rules can be tested and fuzzed without a disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which encoding the bytes are in; it decides where a character ends, for the letter case of
// names and the 1024-byte cut of a value read back.
enum class TextEncoding { Cp932, Utf8 };

inline constexpr std::size_t kMaxValueBytes = 1024;

// Whether two section or key names are one name by the rules below.
bool SameProfileName(std::string_view a, std::string_view b, TextEncoding encoding);

// The rules, as the Windows private-profile functions apply them:
// - A section header is a line "[name]" (blanks around it allowed); a key line is "key=value"
//   inside a section, the key name trimmed. Section and key names match regardless of the
//   letter case of ASCII letters that are characters of their own (a CP932 trail byte is never
//   folded: ア 83 41 and ヂ 83 61 are two names). Only the first section of a name and the first
//   key of a name in it count.
// - Lines beginning with ";" and lines that are none of the above are kept untouched.
// - A line ends at every CR LF, every LF alone and every CR alone. Every line not written keeps
//   its bytes and its line end exactly.
// Move-only: the lines point into text the object owns.
class ProfileText {
public:
    explicit ProfileText(std::string bytes = {}, TextEncoding encoding = TextEncoding::Cp932);

    // The value of the key: the bytes after the first "=", spaces and tabs at both ends
    // removed, one pair of matching double or single quotes removed (when at least two bytes
    // long), then cut to at most kMaxValueBytes of CP932 without splitting a character (a UTF-8
    // text counts each character by the bytes it takes in CP932).
    // nullopt when the section or the key is missing. The view is valid until the next Write.
    // wasCut: set to whether the value was longer than kMaxValueBytes and cut.
    std::optional<std::string_view> Read(std::string_view section, std::string_view key, bool* wasCut = nullptr) const;

    // Every key line of the first section of that name in text, in the text's order: its name
    // and its value as Read of a ProfileText(text) gives it. A name may come more than once
    // (SameProfileName); its first line is the one Read reads. One pass over the lines, which
    // builds nothing: a load reads each key once and needs no search.
    using EachKey = std::function<void(std::string_view name, std::string_view value, bool wasCut)>;
    static void ForEachKeyIn(std::string_view text, TextEncoding encoding, std::string_view section,
                             const EachKey& each);

    // Stores value under key: an existing key line is replaced in place by exactly
    // key "=" value (the key as passed), even when the value is unchanged; a new key goes
    // right after the last key line of its section (blank lines ending the section stay behind
    // it); a missing section is added at the end of the file, its header and the key line,
    // with no blank line before the header. Written lines end with CR LF; a last line without
    // a line end gets one when a line is added after it.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // The whole text as bytes, as it would be written to the file.
    std::string Bytes() const;

    TextEncoding Encoding() const { return m_encoding; }

private:
    // Names to indices, matched regardless of ASCII letter case; the first entry of a name
    // stays. Open addressing over small slots: a save looks up some 2000 names.
    class NameIndex {
    public:
        static constexpr std::size_t npos = static_cast<std::size_t>(-1);
        explicit NameIndex(TextEncoding encoding) : m_encoding(encoding) {}
        void Add(std::string_view name, std::size_t index);
        std::size_t Find(std::string_view name) const;  // npos when missing

    private:
        struct Entry {
            std::string_view name;
            std::size_t index;
        };
        struct Slot {
            std::uint32_t hash = 0;
            std::uint32_t entry = 0;  // 1 + position in m_entries; 0: empty slot
        };
        std::uint32_t FindSlot(std::string_view name, std::uint32_t hash) const;
        void Grow();
        TextEncoding m_encoding;
        std::vector<Entry> m_entries;  // in the order of the lines
        std::vector<Slot> m_slots;     // a power of two long, at most half full
        // The entry after the one found last: a file read key by key in its own order finds
        // each name there, and a section asked for again finds it just before, without hashing
        // the name. Only a guess, so a const Find may move it.
        mutable std::size_t m_next = 0;
    };

    // A header line and the lines after it up to the next header. Lines keep their line end.
    struct Section {
        std::string_view header;
        std::vector<std::string_view> body;
        NameIndex keys;          // first key line of each name -> index in body
        std::size_t keyEnd = 0;  // index in body just after the last key line
    };

    // What the lines and names point into: the bytes as given and every line written since,
    // the latter packed into blocks. Held on the heap and never moved, so that the views
    // survive a move of the profile.
    struct Storage {
        std::string original;
        std::vector<std::unique_ptr<char[]>> blocks;
        std::size_t blockLeft = 0;
        char* blockNext = nullptr;
    };

    // A copy of the parts, one after the other, in the storage.
    std::string_view Keep(std::initializer_list<std::string_view> parts);
    void AddLine(std::string_view line);
    void EnsureLineEnd(std::string_view& line);
    std::string_view& LastLine();  // the file's last line; there must be one
    const std::string_view* FindKeyLine(std::string_view section, std::string_view key) const;

    TextEncoding m_encoding;
    std::unique_ptr<Storage> m_storage;
    std::vector<std::string_view> m_preamble;  // lines before the first header
    std::vector<Section> m_sections;           // in file order, duplicates of a name included
    NameIndex m_sectionIndex;                  // first section of each name -> index in m_sections
};
