#include "basINI.h"

#include <algorithm>
#include <initializer_list>

#include "Cp932.h"
#include "Errors.h"
#include "FileIo.h"
#include "SettingsRecord.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text as the profile holds it: CP932 bytes, or UTF-8 that the file can still hold when
// it is stored. ASCII without line breaks, the names and most values, needs no conversion.
std::string_view InProfileEncoding(const ProfileText& profile, std::string_view text, const std::string& field,
                                   int action, std::string& converted) {
    if (IsAscii(text) && text.find_first_of("\r\n") == std::string_view::npos) return text;
    converted = EncodeCp932Line(text, field, action);
    return profile.Encoding() == TextEncoding::Cp932 ? std::string_view(converted) : text;
}

void AppendLine(std::string& text, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) text += part;
    text += "\r\n";
}

}  // namespace

std::string IniFilePath() { return JoinPath(ProgramFolder(), kIniFileName); }

ProfileText ParseIniBytes(std::string bytes) {
    if (!LooksLikeUtf8(bytes)) return ProfileText(std::move(bytes), TextEncoding::Cp932);
    if (std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.erase(0, kByteOrderMark.size());
    }
    return ProfileText(std::move(bytes), TextEncoding::Utf8);
}

std::optional<std::string> ReadIniValue(const ProfileText& profile, std::string_view section,
                                        std::string_view key, bool* hadInvalid) {
    if (hadInvalid) *hadInvalid = false;
    std::optional<std::string_view> value;
    if (profile.Encoding() == TextEncoding::Utf8) {
        value = profile.Read(section, key);
        if (!value) return std::nullopt;
        std::string text = SanitizeUtf8(*value);
        if (hadInvalid) *hadInvalid = text != *value;
        return text;
    }
    if (IsAscii(section) && IsAscii(key)) {
        value = profile.Read(section, key);
    } else {
        // A name CP932 cannot hold cannot stand in a CP932 file.
        const std::optional<std::string> narrowSection = TryEncodeCp932(section);
        const std::optional<std::string> narrowKey = TryEncodeCp932(key);
        if (!narrowSection || !narrowKey) return std::nullopt;
        value = profile.Read(*narrowSection, *narrowKey);
    }
    if (!value) return std::nullopt;
    return DecodeCp932(*value, hadInvalid);
}

void WriteIniValue(ProfileText& profile, std::string_view section, std::string_view key,
                   std::string_view value, const std::string& field, int action) {
    std::string s, k, v;
    profile.Write(InProfileEncoding(profile, section, field, action, s), InProfileEncoding(profile, key, field, action, k),
                  InProfileEncoding(profile, value, field, action, v));
}

std::string IniFileBytes(const ProfileText& profile) {
    std::string bytes = profile.Bytes();
    if (profile.Encoding() == TextEncoding::Cp932) return bytes;
    UnencodableChar bad{};
    std::optional<std::string> narrow = TryEncodeCp932(bytes, &bad);
    if (narrow) return *std::move(narrow);
    const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bad.offset), '\n');
    const std::string where = std::string(kIniFileName) + " " + std::to_string(line) + " 行目";
    throw EncodeError(where, 0, bad.character, where + "に CP932 で保存できない文字「" + bad.character + "」があります。");
}

std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue) {
    std::optional<std::string> bytes = ReadWholeFile(IniFilePath());
    if (!bytes) return defaultValue;
    return ReadIniValue(ParseIniBytes(*std::move(bytes)), section, key).value_or(defaultValue);
}

void WriteIni(const std::string& section, const std::string& key, const std::string& value) {
    const std::string path = IniFilePath();
    ProfileText profile = ParseIniBytes(ReadWholeFile(path).value_or(std::string()));
    WriteIniValue(profile, section, key, value, key);
    ReplaceFile(path, IniFileBytes(profile));
}

std::string DefaultIniBytes() {
    std::string text;
    AppendLine(text, {"[", kSettingSection, "]"});
    for (const SettingKey& key : kSettingKeys) {
        AppendLine(text, {key.name, "=", StoredValue(key.templateValue, key.form)});
    }
    AppendLine(text, {});
    AppendLine(text, {"[", kActionSection, "]"});
    for (const ActionKey& key : kActionKeys) {
        AppendLine(text, {ActionKeyName(1, key), "=", StoredValue(key.templateValue, key.form)});
    }
    return EncodeCp932(text, std::string(kIniFileName));
}

void CreateDefaultIni() {
    const std::string path = IniFilePath();
    if (FileExists(path)) return;
    ReplaceFile(path, DefaultIniBytes());
}
