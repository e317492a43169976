// Any bytes as a settings file, read in every way a start may read it: the profile rules,
// the settings text and LoadSettings must neither crash nor trip a sanitizer; reading and
// writing back keeps every byte; what a save writes loads back as the record that was saved,
// and saving that again gives the same bytes. The same bytes also make a record of texts
// CP932 can hold, which must survive a save and a load in each of the file's encodings.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Cp932.h"
#include "Errors.h"
#include "Profile.h"
#include "SettingsText.h"
#include "basINI.h"
#include "basMain.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

// What reading gives back for a bare value just written: blanks at both ends go, then one
// pair of matching quotes.
std::string ReadBackBare(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

void CheckProfile(std::string_view bytes, TextEncoding encoding) {
    ProfileText profile{std::string(bytes), encoding};
    Require(profile.Bytes() == bytes, "parsing changed bytes");

    // Names taken from the input reach the odd corners: empty, blanks, brackets, "=".
    const std::size_t cut = bytes.find_first_of("\r\n");
    const std::string_view first = bytes.substr(0, cut == std::string_view::npos ? 0 : cut);
    const std::string key = first.find('=') == std::string_view::npos && !first.empty() ? std::string(first) : "k";
    profile.Read("SETTING", key);
    // One pass over a section gives, for the first line of each name, what Read gives.
    std::vector<std::string> names;
    ProfileText::ForEachKeyIn(bytes, encoding, "SETTING", [&](std::string_view name, std::string_view value, bool) {
        for (const std::string& seen : names) {
            if (SameProfileName(seen, name, encoding)) return;
        }
        names.emplace_back(name);
        Require(profile.Read("SETTING", name) == value, "one pass over a section and Read disagree");
    });
    profile.Write("SETTING", key, "\"v\"");
    profile.Write("New", "ZAV_Pet_Top", "1");
    Require(profile.Read("New", "ZAV_Pet_Top") == "1", "new section not read back");
}

void CheckSettingsText(std::string_view bytes, FileEncoding unmarked) {
    SettingsText text{std::string(bytes), unmarked};
    Require(text.Bytes() == bytes, "reading the text changed bytes");
    text.Read("SETTING", "ZAV_Pet_Name");
}

// The record as a load after a save gives it back: bare texts are what reading makes of
// them, a count below 0 is 0, and a CP932 file holds each fold's look-alike.
SettingsRecord Expected(SettingsRecord record, FileEncoding encoding) {
    const auto expect = [encoding](std::string& text, StoredForm form) {
        if (encoding == FileEncoding::Cp932) text = DecodeCp932(*TryEncodeCp932(text));
        if (form == StoredForm::Bare) text = ReadBackBare(text);
    };
    for (const SettingKey& key : kSettingKeys) {
        if (key.type == FieldType::Text) expect(record.*key.text, key.form);
    }
    if (record.ZAV_Pet_Action_Count < 0) record.ZAV_Pet_Action_Count = 0;
    for (int i = 0; i < record.ZAV_Pet_Action_Count; ++i) {
        for (const ActionKey& key : kActionKeys)
            expect(record.ActionTable[static_cast<std::size_t>(i)].*key.member, key.form);
    }
    record.Encoding = encoding;
    return record;
}

// Saves record into file, loads it back and compares; then the same for what was loaded. Once
// a record loads back as it was saved, saving it again changes no byte. (Reading changes a
// bare text with blanks at its ends or quotes around it, and a count below 0, so a record
// can take a save or two to get there.)
void CheckSaveLoad(std::string_view file, const SettingsRecord& record, FileEncoding unmarked, const char* what) {
    std::string saved;
    try {
        saved = EncodeSettingsFrom(file, record);
    } catch (const EncodeError&) {
        return;  // a text the file cannot hold is refused, not written
    }
    SettingsRecord loaded;
    const SettingsLoad load = LoadSettingsFrom(saved, loaded, ".", unmarked);
    Require(loaded == Expected(record, load.encoding), what);

    const std::string again = EncodeSettingsFrom(saved, loaded);
    SettingsRecord reloaded;
    const SettingsLoad reload = LoadSettingsFrom(again, reloaded, ".", unmarked);
    Require(reloaded == Expected(loaded, reload.encoding), "a loaded record saved again loaded as another");
    if (reloaded == loaded) {
        Require(reload.notices.empty(), "a saved file was repaired on loading");
        Require(EncodeSettingsFrom(again, reloaded) == again, "saving an unchanged loaded file changed bytes");
    }
}

// A load reads each section once, line by line: each text it gives is what reading the key by
// its name gives.
void CheckLoadReadsEachKey(std::string_view bytes, FileEncoding unmarked, const SettingsRecord& loaded) {
    const SettingsText text{std::string(bytes), unmarked};
    for (const SettingKey& key : kSettingKeys) {
        if (key.type != FieldType::Text) continue;
        Require(loaded.*key.text == text.Read(kSettingSection, key.name).value_or(""),
                "a setting read in one pass differs");
    }
    for (int n = 1; n <= loaded.ZAV_Pet_Action_Count; ++n) {
        for (const ActionKey& key : kActionKeys) {
            Require(loaded.ActionTable[static_cast<std::size_t>(n - 1)].*key.member ==
                        text.Read(kActionSection, ActionKeyName(n, key)).value_or(""),
                    "an action's text read in one pass differs");
        }
    }
}

void CheckLoadSaveLoad(std::string_view bytes, FileEncoding unmarked) {
    SettingsRecord first;
    LoadSettingsFrom(bytes, first, ".", unmarked);
    Require(first.ZAV_Pet_Action_Count >= 0 && first.ZAV_Pet_Action_Count <= kActionSlots, "count outside the slots");
    CheckLoadReadsEachKey(bytes, unmarked, first);
    CheckSaveLoad(bytes, first, unmarked, "load -> save -> load changed the record");
}

// The input read as the makings of a record.
class Input {
public:
    explicit Input(std::string_view data) : m_data(data) {}

    unsigned Byte() { return m_pos < m_data.size() ? static_cast<unsigned char>(m_data[m_pos++]) : 0; }

    // A text CP932 can hold: input bytes read as CP932 without what cannot be stored (line
    // breaks, bad bytes), sometimes with a character that CP932 stores as its look-alike.
    std::string Text() {
        static constexpr std::string_view kSpecial[] = {"〜", "¥", "‾", "—", "\u0080", "\uF8F1", "～", "\\"};
        const std::size_t length = Byte() % 24;
        const std::string_view piece = m_data.substr(std::min(m_pos, m_data.size()), length);
        m_pos += piece.size();
        std::string text;
        const std::string decoded = DecodeCp932(piece);
        for (std::size_t i = 0; i < decoded.size();) {
            const Utf8Char ch = Utf8CharAt(decoded, i);
            if (ch.code != '\r' && ch.code != '\n' && ch.code != 0xFFFD) text.append(decoded, i, ch.length);
            i += ch.length;
        }
        const unsigned special = Byte();
        if (special < std::size(kSpecial)) text += kSpecial[special];
        return text;
    }

private:
    std::string_view m_data;
    std::size_t m_pos = 0;
};

constexpr FileEncoding kEncodings[] = {FileEncoding::Cp932, FileEncoding::Utf8, FileEncoding::Utf8WithMark,
                                       FileEncoding::Utf16Le, FileEncoding::Utf16Be};

// The first-run template as a file in each encoding, made once.
const std::string& TemplateFile(FileEncoding encoding) {
    static const auto files = [] {
        std::array<std::string, std::size(kEncodings)> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            SettingsRecord record = TemplateRecord();
            record.Encoding = kEncodings[i];
            made[i] = EncodeSettingsFrom("", record);
        }
        return made;
    }();
    return files[static_cast<std::size_t>(std::find(std::begin(kEncodings), std::end(kEncodings), encoding) -
                                          std::begin(kEncodings))];
}

void CheckRecordRoundTrip(std::string_view bytes) {
    Input input(bytes);
    SettingsRecord record;
    record.Encoding = kEncodings[input.Byte() % std::size(kEncodings)];
    for (const SettingKey& key : kSettingKeys) {
        if (key.type == FieldType::Text) {
            record.*key.text = input.Text();
        } else {
            const auto value =
                static_cast<std::int32_t>(input.Byte() << 24 | input.Byte() << 16 | input.Byte() << 8 | input.Byte());
            SetIntegerField(record, key, key.type == FieldType::Int16 ? static_cast<std::int16_t>(value) : value);
        }
    }
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(static_cast<int>(input.Byte() % 12) - 2);
    for (int i = 0; i < record.ZAV_Pet_Action_Count; ++i) {
        for (const ActionKey& key : kActionKeys)
            record.ActionTable[static_cast<std::size_t>(i)].*key.member = input.Text();
    }
    // Into no file, and into the template in the record's encoding.
    const FileEncoding unmarked = record.Encoding == FileEncoding::Utf8 ? FileEncoding::Utf8 : FileEncoding::Cp932;
    CheckSaveLoad("", record, unmarked, "record -> save -> load changed the record");
    CheckSaveLoad(TemplateFile(record.Encoding), record, unmarked,
                  "record -> save over the template -> load changed the record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckProfile(bytes, TextEncoding::Cp932);
    CheckProfile(bytes, TextEncoding::Utf8);
    // A file without a byte-order mark is read as the user answers at start: either way, where
    // the answer makes a difference.
    CheckSettingsText(bytes, FileEncoding::Cp932);
    CheckLoadSaveLoad(bytes, FileEncoding::Cp932);
    if (MarkedEncoding(bytes) == FileEncoding::Cp932 && !IsAscii(bytes)) {
        CheckSettingsText(bytes, FileEncoding::Utf8);
        CheckLoadSaveLoad(bytes, FileEncoding::Utf8);
    }
    CheckRecordRoundTrip(bytes);
    return 0;
}
