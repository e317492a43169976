// Any bytes as a settings file: the profile rules and LoadSettings must neither crash nor
// trip a sanitizer, and what a save writes must load back as the record that was saved.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Cp932.h"
#include "Errors.h"
#include "Profile.h"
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

void CheckProfile(std::string_view bytes) {
    ProfileText profile{std::string(bytes)};
    Require(profile.Bytes() == bytes, "parsing changed bytes");

    // Names taken from the input reach the odd corners: empty, blanks, brackets, "=".
    const std::size_t cut = bytes.find('\n');
    const std::string_view first = bytes.substr(0, cut == std::string_view::npos ? 0 : cut);
    const std::string key = first.find_first_of("=\r") == std::string_view::npos && !first.empty() ? std::string(first)
                                                                                                  : "k";
    profile.Read("SETTING", key);
    profile.Write("SETTING", key, "\"v\"");
    profile.Write("New", "ZAV_Pet_Top", "1");
    Require(profile.Read("New", "ZAV_Pet_Top") == "1", "new section not read back");
}

// After load -> save -> load, everything but the bare texts is exactly as loaded first;
// the bare ones are what reading makes of them.
SettingsRecord Expected(SettingsRecord record) {
    for (const SettingKey& key : kSettingKeys) {
        if (key.form == StoredForm::Bare) record.*key.text = ReadBackBare(record.*key.text);
    }
    for (int i = 0; i < record.ZAV_Pet_Action_Count; ++i) {
        for (const ActionKey& key : kActionKeys) {
            std::string& text = record.ActionTable[static_cast<std::size_t>(i)].*key.member;
            if (key.form == StoredForm::Bare) text = ReadBackBare(text);
        }
    }
    return record;
}

void CheckLoadSaveLoad(std::string_view bytes) {
    SettingsRecord first;
    LoadSettingsFrom(bytes, first);
    Require(first.ZAV_Pet_Action_Count <= kActionSlots, "count above the slots");

    std::string saved;
    try {
        saved = EncodeSettingsFrom(bytes, first);
    } catch (const EncodeError&) {
        return;  // a text the file cannot hold is refused, not written
    }
    // CP932 bytes that happen to be valid UTF-8 would be read as UTF-8: a known limit of the
    // detection, not of saving.
    if (LooksLikeUtf8(saved)) return;

    SettingsRecord second;
    LoadSettingsFrom(saved, second);
    Require(second == Expected(first), "load -> save -> load changed the record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckProfile(bytes);
    CheckLoadSaveLoad(bytes);
    return 0;
}
