/*
 * Builds and reads the core tests' fixture files, and turns the names used in tables of cases into
 * FieldPlace values. Bad input fails the running test through ADD_FAILURE, which does not stop it,
 * so the helpers still return a usable value.
 */
#include "CoreTestSupport.h"

#include <fstream>

#include "Cp932.h"

std::string TestData(const std::string& name) { return FileBytes(TestDataPath(name)); }

void PutFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string FileBytes(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path, kTestFileLimit);
    if (!bytes) ADD_FAILURE() << "missing " << path;
    return bytes.value_or(std::string());
}

std::string Utf16Bytes(std::string_view utf8, bool bigEndian) {
    std::string bytes;
    // Writes one 16-bit unit; callers split larger code points first.
    const auto put = [&](char32_t unit) {
        const char hi = static_cast<char>(unit >> 8);
        const char lo = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char ch = Utf8CharAt(utf8, i);
        // A length of 0 would never advance i, so the loop has to end here.
        if (ch.length == 0) {
            ADD_FAILURE() << "malformed UTF-8 in a fixture";
            return bytes;
        }
        if (ch.code >= 0x10000) {
            // A surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
            put(0xD800 + ((ch.code - 0x10000) >> 10));
            put(0xDC00 + ((ch.code - 0x10000) & 0x3FF));
        } else {
            put(ch.code);
        }
        i += ch.length;
    }
    return bytes;
}

FieldPlace PlaceOf(std::string_view field, int action) {
    if (action == 0) {
        if (const SettingKey* key = FindSettingKey(field)) return FieldPlace::Setting(*key);
    } else {
        for (const ActionKey& key : kActionKeys) {
            if (key.field == field) return FieldPlace::Action(action, FieldOf(key));
        }
    }
    ADD_FAILURE() << "no text named " << field;
    return {};
}

FieldPlace PlaceOfKey(std::string_view key) {
    // Composes each slot's key names and compares them, so "Act3_Image" matches at n = 3. Anything
    // unmatched falls through to the basic settings.
    for (int n = 1; key.starts_with("Act") && n <= kActionSlots; ++n) {
        for (const ActionKey& actionKey : kActionKeys) {
            if (ActionKeyName(n, actionKey) == key) return FieldPlace::Action(n, FieldOf(actionKey));
        }
    }
    return PlaceOf(key);
}

// GoogleTest finds this by argument-dependent lookup.
void PrintTo(const FieldPlace& place, std::ostream* os) {
    if (place.key) *os << place.key->name;
    if (place.action > 0) *os << "action " << place.action;
    if (place.field) *os << " " << KeyOf(*place.field).field;
    if (!place.key && place.action == 0) *os << "(none)";
}
