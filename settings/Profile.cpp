#include "Profile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Cp932.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The line without its line end: CR LF, LF or CR.
std::string_view Content(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Calls each with every line of all, its line end included, for as long as each returns true: a
// line ends at every CR LF, every LF alone and every CR alone. Neither CR nor LF is ever a CP932
// trail byte, so a byte search finds every line end.
template <class Each>
void ForEachLine(std::string_view all, Each&& each) {
    const char* const data = all.data();
    const std::size_t size = all.size();
    std::size_t start = 0;
    while (start < size) {
        const void* lfAt = std::memchr(data + start, '\n', size - start);
        const std::size_t lf = lfAt ? static_cast<std::size_t>(static_cast<const char*>(lfAt) - data) : size;
        // A CR before the LF that is not part of CR LF ends a line of its own.
        while (const void* crAt = std::memchr(data + start, '\r', lf - start)) {
            const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(crAt) - data);
            if (cr + 1 == lf) break;
            if (!each(all.substr(start, cr + 1 - start))) return;
            start = cr + 1;
        }
        const std::size_t end = lf < size ? lf + 1 : size;
        if (end > start && !each(all.substr(start, end - start))) return;
        start = end;
    }
}

bool HasLineEnd(std::string_view line) { return !line.empty() && (line.back() == '\n' || line.back() == '\r'); }

// Index just after the character that starts at s[i]. Only the lead byte is looked at, so
// that a damaged text still moves forward.
std::size_t NextCharacter(std::string_view s, std::size_t i, TextEncoding encoding) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    if (encoding == TextEncoding::Cp932) {
        if (IsCp932LeadByte(b)) len = 2;
    } else if (b >= 0xF0) {
        len = 4;
    } else if (b >= 0xE0) {
        len = 3;
    } else if (b >= 0xC0) {
        len = 2;
    }
    return i + len < s.size() ? i + len : s.size();
}

// The name of a section header line: "[" name "]" with blanks around; the closing bracket
// is the last one that is a character of its own (in CP932 "]" is also a trail byte).
std::optional<std::string_view> SectionName(std::string_view content, TextEncoding encoding) {
    const std::string_view line = TrimBlanks(content);
    if (line.empty() || line.front() != '[') return std::nullopt;
    std::size_t close = std::string_view::npos;
    for (std::size_t i = 1; i < line.size(); i = NextCharacter(line, i, encoding)) {
        if (line[i] == ']') close = i;
    }
    if (close == std::string_view::npos) return std::nullopt;
    return TrimBlanks(line.substr(1, close - 1));
}

// The key name of a key line "key=value"; comments (";") and lines without "=" have none.
// Neither "=" nor ";" can be a CP932 trail byte, so a byte search is safe.
std::optional<std::string_view> KeyName(std::string_view content) {
    const std::string_view line = TrimBlanks(content);
    if (line.empty() || line.front() == ';') return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view name = TrimBlanks(line.substr(0, eq));
    if (name.empty()) return std::nullopt;
    return name;
}

// The bytes the character from i to next takes in CP932: what the narrow profile read counts.
std::size_t NarrowWidth(std::string_view s, std::size_t i, std::size_t next, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp932 || next - i == 1) return next - i;
    const Utf8Char ch = Utf8CharAt(s, i);
    if (ch.length == 0) return next - i;
    const char32_t c = ch.code;
    return c == 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xF8F0 && c <= 0xF8F3) ? 1 : 2;
}

// At most max bytes of value in CP932, ending on a character boundary.
std::string_view CutToCharacters(std::string_view value, std::size_t max, TextEncoding encoding) {
    // A UTF-8 text is never shorter than its CP932 form.
    if (value.size() <= max) return value;
    std::size_t end = 0;
    std::size_t narrow = 0;
    for (std::size_t i = 0; i < value.size();) {
        const std::size_t next = NextCharacter(value, i, encoding);
        narrow += NarrowWidth(value, i, next, encoding);
        if (narrow > max) break;
        end = i = next;
    }
    return value.substr(0, end);
}

// Eight bytes of ASCII with the capital letters made small, all eight at once: no byte is
// 0x80 or more, so no sum below carries into the next byte.
std::uint64_t FoldAsciiWord(std::uint64_t word) {
    constexpr std::uint64_t kEach = 0x0101010101010101ULL;
    const std::uint64_t fromA = word + kEach * (0x80 - 'A');      // high bit: 'A' or later
    const std::uint64_t pastZ = word + kEach * (0x80 - 'Z' - 1);  // high bit: after 'Z'
    const std::uint64_t capital = fromA & ~pastZ & (kEach * 0x80);
    return word | (capital >> 2);
}

// Names compare with the ASCII letters folded that are characters of their own: in CP932 the
// byte after a lead byte is a trail byte and stays as it is. In UTF-8 no byte of a longer
// character is an ASCII letter. Two names that compare equal either both hold a byte of 0x80
// or more or neither does, so each kind may be hashed its own way: ASCII names (every name of
// a settings file) eight bytes at a time.
std::uint32_t FoldedHash(std::string_view name, TextEncoding encoding) {
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t h = 14695981039346656037ULL ^ name.size();
    if (IsAscii(name)) {
        constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
        std::size_t i = 0;
        for (; i + 8 <= name.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, name.data() + i, 8);
            h = (h ^ FoldAsciiWord(word)) * kMix;
            h ^= h >> 32;
        }
        std::uint64_t last = 0;
        for (std::size_t k = i; k < name.size(); ++k) {
            last |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[k])) << (8 * (k - i));
        }
        h = (h ^ FoldAsciiWord(last)) * kMix;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ULL;
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }
    const bool cp932 = encoding == TextEncoding::Cp932;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<unsigned char>(name[i]);
        h = (h ^ static_cast<unsigned char>(FoldCase(name[i]))) * kPrime;
        if (b >= 0x80 && cp932 && IsCp932LeadByte(b) && i + 1 < name.size()) {
            ++i;
            h = (h ^ static_cast<unsigned char>(name[i])) * kPrime;
        }
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool FoldedEqual(std::string_view a, std::string_view b, TextEncoding encoding) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // a name asked for mostly stands so in the file
    const bool cp932 = encoding == TextEncoding::Cp932;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto c = static_cast<unsigned char>(a[i]);
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
        // Equal so far, so a lead byte here is one in both names.
        if (c >= 0x80 && cp932 && IsCp932LeadByte(c) && i + 1 < a.size()) {
            ++i;
            if (a[i] != b[i]) return false;
        }
    }
    return true;
}

// The value of a key line, as Read gives it. name: the key's name as KeyName found it in this
// very line, or empty to look for the "=" again.
std::string_view ValueOf(std::string_view line, TextEncoding encoding, bool* wasCut, std::string_view name = {}) {
    const std::string_view content = Content(line);
    std::size_t eq = 0;
    if (name.empty()) {
        eq = content.find('=');
    } else {
        // Only blanks stand between the name and the "=".
        eq = static_cast<std::size_t>(name.data() + name.size() - content.data());
        while (IsBlank(content[eq])) ++eq;
    }
    std::string_view value = TrimBlanks(content.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    const std::string_view cut = CutToCharacters(value, kMaxValueBytes, encoding);
    if (wasCut) *wasCut = cut.size() != value.size();
    return cut;
}

}  // namespace

bool SameProfileName(std::string_view a, std::string_view b, TextEncoding encoding) {
    return FoldedEqual(a, b, encoding);
}

// The slot that holds name, or the empty slot where it would go.
std::uint32_t ProfileText::NameIndex::FindSlot(std::string_view name, std::uint32_t hash) const {
    const std::uint32_t mask = static_cast<std::uint32_t>(m_slots.size() - 1);
    for (std::uint32_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.entry == 0) return i;
        if (slot.hash == hash && FoldedEqual(m_entries[slot.entry - 1].name, name, m_encoding)) return i;
    }
}

void ProfileText::NameIndex::Add(std::string_view name, std::size_t index) {
    if ((m_entries.size() + 1) * 2 > m_slots.size()) Grow();
    const std::uint32_t hash = FoldedHash(name, m_encoding);
    Slot& slot = m_slots[FindSlot(name, hash)];
    if (slot.entry != 0) return;
    m_entries.push_back(Entry{name, index});
    slot = Slot{hash, static_cast<std::uint32_t>(m_entries.size())};
}

std::size_t ProfileText::NameIndex::Find(std::string_view name) const {
    if (m_slots.empty()) return npos;
    // Each name stands in m_entries once, so an entry whose name is this one is its entry: the
    // one after the last found (keys read in the file's order), or that one again (a section).
    if (m_next < m_entries.size() && FoldedEqual(m_entries[m_next].name, name, m_encoding)) {
        return m_entries[m_next++].index;
    }
    if (m_next > 0 && FoldedEqual(m_entries[m_next - 1].name, name, m_encoding)) return m_entries[m_next - 1].index;
    const Slot& slot = m_slots[FindSlot(name, FoldedHash(name, m_encoding))];
    if (slot.entry == 0) return npos;
    m_next = slot.entry;
    return m_entries[slot.entry - 1].index;
}

void ProfileText::NameIndex::Grow() {
    std::vector<Slot> old(m_slots.empty() ? 16 : m_slots.size() * 2);
    old.swap(m_slots);
    const std::uint32_t mask = static_cast<std::uint32_t>(m_slots.size() - 1);
    for (const Slot& slot : old) {
        if (slot.entry == 0) continue;
        std::uint32_t i = slot.hash & mask;
        while (m_slots[i].entry != 0) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

ProfileText::ProfileText(std::string bytes, TextEncoding encoding)
    : m_encoding(encoding), m_storage(std::make_unique<Storage>()), m_sectionIndex(encoding) {
    m_storage->original = std::move(bytes);
    ForEachLine(m_storage->original, [this](std::string_view line) {
        AddLine(line);
        return true;
    });
}

std::string_view ProfileText::Keep(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    Storage& storage = *m_storage;
    if (size > storage.blockLeft) {
        // A save writes some 2000 lines: blocks keep that to a few allocations.
        const std::size_t blockSize = std::max<std::size_t>(size, 16 * 1024);
        storage.blocks.push_back(std::make_unique<char[]>(blockSize));
        storage.blockNext = storage.blocks.back().get();
        storage.blockLeft = blockSize;
    }
    char* const start = storage.blockNext;
    for (std::string_view part : parts) {
        std::memcpy(storage.blockNext, part.data(), part.size());
        storage.blockNext += part.size();
    }
    storage.blockLeft -= size;
    return {start, size};
}

void ProfileText::AddLine(std::string_view line) {
    const std::string_view content = Content(line);
    if (const auto name = SectionName(content, m_encoding)) {
        m_sectionIndex.Add(*name, m_sections.size());
        m_sections.push_back(Section{line, {}, NameIndex(m_encoding), 0});
        return;
    }
    if (m_sections.empty()) {
        m_preamble.push_back(line);
        return;
    }
    Section& section = m_sections.back();
    if (const auto key = KeyName(content)) {
        // Windows reads the first of two equal keys; a later one is kept as it stands.
        section.keys.Add(*key, section.body.size());
        section.keyEnd = section.body.size() + 1;
    }
    section.body.push_back(line);
}

const std::string_view* ProfileText::FindKeyLine(std::string_view section, std::string_view key) const {
    const std::size_t s = m_sectionIndex.Find(section);
    if (s == NameIndex::npos) return nullptr;
    const Section& found = m_sections[s];
    const std::size_t k = found.keys.Find(key);
    return k == NameIndex::npos ? nullptr : &found.body[k];
}

std::optional<std::string_view> ProfileText::Read(std::string_view section, std::string_view key, bool* wasCut) const {
    if (wasCut) *wasCut = false;
    const std::string_view* line = FindKeyLine(section, key);
    if (!line) return std::nullopt;
    return ValueOf(*line, m_encoding, wasCut);
}

void ProfileText::ForEachKeyIn(std::string_view text, TextEncoding encoding, std::string_view section,
                               const EachKey& each) {
    bool inSection = false;
    ForEachLine(text, [&](std::string_view line) {
        const std::string_view content = Content(line);
        if (const auto name = SectionName(content, encoding)) {
            if (inSection) return false;  // the first section of the name has ended
            inSection = SameProfileName(*name, section, encoding);
            return true;
        }
        if (!inSection) return true;
        if (const auto key = KeyName(content)) {
            bool wasCut = false;
            const std::string_view value = ValueOf(line, encoding, &wasCut, *key);
            each(*key, value, wasCut);
        }
        return true;
    });
}

void ProfileText::EnsureLineEnd(std::string_view& line) {
    if (HasLineEnd(line)) return;
    line = Keep({line, "\r\n"});
}

std::string_view& ProfileText::LastLine() {
    if (m_sections.empty()) return m_preamble.back();
    Section& last = m_sections.back();
    return last.body.empty() ? last.header : last.body.back();
}

void ProfileText::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::size_t s = m_sectionIndex.Find(section);
    if (s == NameIndex::npos) {
        if (!m_sections.empty() || !m_preamble.empty()) EnsureLineEnd(LastLine());
        AddLine(Keep({"[", section, "]\r\n"}));
        AddLine(Keep({key, "=", value, "\r\n"}));
        return;
    }
    Section& found = m_sections[s];
    const std::size_t k = found.keys.Find(key);
    if (k != NameIndex::npos) {
        found.body[k] = Keep({key, "=", value, "\r\n"});
        return;
    }
    // Only lines that are not keys follow keyEnd, so no key index moves.
    EnsureLineEnd(found.keyEnd == 0 ? found.header : found.body[found.keyEnd - 1]);
    const std::string_view line = Keep({key, "=", value, "\r\n"});
    found.body.insert(found.body.begin() + static_cast<std::ptrdiff_t>(found.keyEnd), line);
    // The index names point into kept lines, never into the caller's text.
    if (const auto name = KeyName(Content(line))) found.keys.Add(*name, found.keyEnd);
    ++found.keyEnd;
}

std::string ProfileText::Bytes() const {
    std::size_t size = 0;
    for (std::string_view line : m_preamble) size += line.size();
    for (const Section& s : m_sections) {
        size += s.header.size();
        for (std::string_view line : s.body) size += line.size();
    }
    std::string bytes;
    bytes.reserve(size);
    for (std::string_view line : m_preamble) bytes += line;
    for (const Section& s : m_sections) {
        bytes += s.header;
        for (std::string_view line : s.body) bytes += line;
    }
    return bytes;
}
