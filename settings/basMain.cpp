#include "basMain.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Cp932.h"
#include "Errors.h"
#include "FileIo.h"
#include "Numbers.h"
#include "SettingsText.h"
#include "basINI.h"

namespace {

LoadNotice::Kind KindOf(NumberProblem problem) {
    switch (problem) {
        case NumberProblem::Empty: return LoadNotice::Kind::Empty;
        case NumberProblem::NotNumber: return LoadNotice::Kind::NotNumber;
        case NumberProblem::OutOfRange: return LoadNotice::Kind::OutOfRange;
    }
    // Reached just when problem holds a value that is none of the enumerators.
    return LoadNotice::Kind::NotNumber;
}

// A key's value as the file holds it, before it is made text.
struct FoundValue {
    std::string_view value;
    bool wasCut = false;
};

// Reads the record's keys in one pass over each section, the first line of each name only; the
// notices come in the record's order, whatever the file's.
class Loader {
public:
    Loader(const SettingsText& text, std::vector<LoadNotice>& notices, std::string_view decimalSeparator)
        : m_text(text), m_notices(notices), m_decimalSeparator(decimalSeparator) {}

    void LoadSettings(SettingsRecord& record) {
        std::array<std::optional<FoundValue>, kSettingKeys.size()> found;
        m_text.ForEachKey(kSettingSection, [&](std::string_view name, std::string_view value, bool wasCut) {
            for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
                if (!m_text.SameName(name, kSettingKeys[i].name)) continue;
                if (!found[i]) found[i] = FoundValue{value, wasCut};
                return;
            }
        });
        for (std::size_t i = 0; i < kSettingKeys.size(); ++i) LoadSetting(kSettingKeys[i], found[i], record);
    }

    void LoadActions(SettingsRecord& record) {
        const FieldPlace count = FieldPlace::Setting(SettingKeyNamed("ZAV_Pet_Action_Count"));
        if (record.ZAV_Pet_Action_Count > kActionSlots) {
            Note(count, LoadNotice::Kind::TooManyActions, IntegerToText(record.ZAV_Pet_Action_Count),
                 IntegerToText(kActionSlots));
            record.ZAV_Pet_Action_Count = kActionSlots;
        }
        // A count below 0 gives no action, in the window and on the page: 0 says so.
        if (record.ZAV_Pet_Action_Count < 0) {
            Note(count, LoadNotice::Kind::NegativeCount, IntegerToText(record.ZAV_Pet_Action_Count), "0");
            record.ZAV_Pet_Action_Count = 0;
        }
        const int actions = record.ZAV_Pet_Action_Count;
        // Each action key is read into the record where it stands in the file, the first line of
        // its name only; its notices are put in the record's order afterwards.
        std::vector<bool> seen(static_cast<std::size_t>(actions) * kActionKeys.size());
        const std::size_t before = m_notices.size();
        m_text.ForEachKey(kActionSection, [&](std::string_view name, std::string_view value, bool wasCut) {
            const std::optional<ActionKeyAt> at = ActionKeyOf(name, actions);
            if (!at) return;
            const std::size_t slot = static_cast<std::size_t>(at->n - 1) * kActionKeys.size() + at->field;
            if (seen[slot]) return;
            seen[slot] = true;
            const ActionKey& key = kActionKeys[at->field];
            record.ActionTable[static_cast<std::size_t>(at->n - 1)].*key.member =
                *Text(FoundValue{value, wasCut}, FieldPlace::Action(at->n, FieldOf(key)));
        });
        std::stable_sort(m_notices.begin() + static_cast<std::ptrdiff_t>(before), m_notices.end(),
                         [](const LoadNotice& a, const LoadNotice& b) {
                             return std::pair(a.place.action, a.place.field) < std::pair(b.place.action, b.place.field);
                         });
        // A key the file does not hold is an empty text.
        for (std::size_t slot = 0; slot < seen.size(); ++slot) {
            if (seen[slot]) continue;
            const ActionKey& key = kActionKeys[slot % kActionKeys.size()];
            (record.ActionTable[slot / kActionKeys.size()].*key.member).clear();
        }
    }

private:
    struct ActionKeyAt {
        int n;
        std::size_t field;  // in kActionKeys
    };

    // The action (1 to actions) and field whose key ActionKeyName names so, letter case aside:
    // the number stands as the record writes it, without a sign or a leading zero.
    std::optional<ActionKeyAt> ActionKeyOf(std::string_view name, int actions) const {
        const std::size_t prefix = kActionKeyPrefix.size();
        if (name.size() <= prefix || !m_text.SameName(name.substr(0, prefix), kActionKeyPrefix)) return std::nullopt;
        std::size_t i = prefix;
        if (name[i] < '1' || name[i] > '9') return std::nullopt;
        int n = 0;
        // Four digits are more than any action's number and cannot overflow.
        for (; i < name.size() && i < prefix + 4 && name[i] >= '0' && name[i] <= '9'; ++i) n = n * 10 + (name[i] - '0');
        if (n > actions) return std::nullopt;
        const std::string_view suffix = name.substr(i);
        for (const ActionKey& key : kActionKeys) {
            if (m_text.SameName(suffix, key.suffix)) return ActionKeyAt{n, static_cast<std::size_t>(FieldOf(key))};
        }
        return std::nullopt;
    }

    // The key's text, or nullopt when it is missing; unreadable bytes are noted.
    std::optional<std::string> Text(const std::optional<FoundValue>& found, const FieldPlace& place) {
        if (!found) return std::nullopt;
        bool hadInvalid = false;
        std::string text = m_text.Text(found->value, &hadInvalid);
        if (hadInvalid) Note(place, LoadNotice::Kind::UnreadableBytes, text, text);
        // Another program wrote more than the file gives back: the next output would save the cut.
        if (found->wasCut) Note(place, LoadNotice::Kind::Cut, text, text);
        return text;
    }

    void LoadSetting(const SettingKey& key, const std::optional<FoundValue>& found, SettingsRecord& record) {
        const FieldPlace place = FieldPlace::Setting(key);
        std::optional<std::string> text = Text(found, place);
        if (key.type == FieldType::Text) {
            record.*key.text = std::move(text).value_or(std::string());
            return;
        }
        const std::optional<NumberProblem> problem =
            SetIntegerFieldFromText(record, key, text.value_or(std::string()), m_decimalSeparator);
        if (!problem) return;
        // A hand-edited or damaged file: the template's value keeps the program usable.
        Note(place, text ? KindOf(*problem) : LoadNotice::Kind::Missing, text.value_or(std::string()),
             key.templateValue);
        SetIntegerFieldFromText(record, key, key.templateValue);
    }

    void Note(const FieldPlace& place, LoadNotice::Kind kind, std::string_view found, std::string_view used) {
        m_notices.push_back(LoadNotice{place, kind, std::string(found), std::string(used)});
    }

    const SettingsText& m_text;
    std::vector<LoadNotice>& m_notices;
    std::string_view m_decimalSeparator;
};

void WriteRecord(SettingsText& text, const SettingsRecord& record) {
    // The count is checked before the first write and before the loop below uses it as the bound
    // for ActionTable.
    CheckActionCount(record);
    for (const SettingKey& key : kSettingKeys) {
        text.Write(kSettingSection, key.name, StoredValue(FieldText(record, key), key.form), FieldPlace::Setting(key));
    }
    // One string serves all the action values, so its storage can be reused from key to key.
    std::string value;
    for (int n = 1; n <= record.ZAV_Pet_Action_Count; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        for (const ActionKey& key : kActionKeys) {
            StoredValueInto(value, entry.*key.member, key.form);
            text.Write(kActionSection, ActionKeyName(n, key), value, FieldPlace::Action(n, FieldOf(key)));
        }
    }
}

std::string CurrentFileBytes() { return ReadSettingsFile().value_or(std::string()); }

SettingsLoad LoadText(const SettingsText& text, bool mayBeUtf8, SettingsRecord& record,
                      std::string_view decimalSeparator) {
    SettingsLoad load;
    load.encoding = text.Encoding();
    load.mayBeUtf8 = mayBeUtf8 && text.Encoding() == FileEncoding::Cp932;
    Loader loader(text, load.notices, decimalSeparator);
    loader.LoadSettings(record);
    loader.LoadActions(record);
    record.Encoding = text.Encoding();
    return load;
}

SettingsLoad LoadBytes(std::string bytes, SettingsRecord& record, std::string_view decimalSeparator,
                       FileEncoding unmarked) {
    // This must come before the bytes are moved into the SettingsText, which leaves them
    // unspecified.
    const bool mayBeUtf8 = MayBeUtf8(bytes);
    return LoadText(SettingsText(std::move(bytes), unmarked), mayBeUtf8, record, decimalSeparator);
}

std::string EncodeBytes(std::string bytes, const SettingsRecord& record) {
    // record.Encoding counts only for bytes without a byte-order mark. A mark in the file wins.
    SettingsText text(std::move(bytes), record.Encoding);
    WriteRecord(text, record);
    return text.Bytes();
}

}  // namespace

SettingsLoad LoadSettingsFrom(std::string_view fileBytes, SettingsRecord& record, std::string_view decimalSeparator,
                              FileEncoding unmarked) {
    return LoadBytes(std::string(fileBytes), record, decimalSeparator, unmarked);
}

std::string EncodeSettingsFrom(std::string_view fileBytes, const SettingsRecord& record) {
    return EncodeBytes(std::string(fileBytes), record);
}

SettingsLoad LoadSettings(SettingsRecord& record, std::string_view decimalSeparator, FileEncoding unmarked) {
    return LoadBytes(CurrentFileBytes(), record, decimalSeparator, unmarked);
}

std::string EncodeSettingsFile(const SettingsRecord& record) { return EncodeBytes(CurrentFileBytes(), record); }

void SaveSettings(const SettingsRecord& record) { ReplaceFileAtomically(IniFilePath(), EncodeSettingsFile(record)); }

// Going through the encoded template keeps the record and the first-run file from differing: both
// come from DefaultIniBytes.
SettingsRecord TemplateRecord() {
    SettingsRecord record;
    LoadSettingsFrom(DefaultIniBytes(), record);
    return record;
}
