// Writes zav_const.js and zav_action.js for each test record into <folder>/<record name>/,
// beside expected.json: the record they were written from (UTF-8), for the JavaScript test.
// Usage: js_fixture_writer <folder>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "ActionScript.h"
#include "ConstScript.h"
#include "FileIo.h"
#include "ScriptRecords.h"

namespace {

std::string JsonText(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string FormName(StoredForm form) {
    switch (form) {
        case StoredForm::Quoted: return "quoted";
        case StoredForm::Decimal: return "decimal";
        case StoredForm::Bare: return "bare";
    }
    return {};
}

std::string ExpectedJson(const SettingsRecord& record) {
    std::string json = "{\n  \"settings\": [\n";
    for (const SettingKey& key : kSettingKeys) {
        if (&key != &kSettingKeys.front()) json += ",\n";
        json += "    {\"name\": " + JsonText(key.name) + ", \"form\": " + JsonText(FormName(key.form)) +
                ", \"text\": " + JsonText(FieldText(record, key)) + "}";
    }
    json += "\n  ],\n  \"actions\": [\n";
    for (int n = 1; n <= record.ZAV_Pet_Action_Count; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        if (n > 1) json += ",\n";
        json += "    {";
        for (const ActionKey& key : kActionKeys) {
            if (&key != &kActionKeys.front()) json += ", ";
            json += JsonText(key.field) + ": " + JsonText(entry.*key.member);
        }
        json += "}";
    }
    return json + "\n  ]\n}\n";
}

void WriteFixture(const std::filesystem::path& folder, const std::string& name, const SettingsRecord& record) {
    const std::filesystem::path dir = folder / name;
    std::filesystem::create_directories(dir);
    SetProgramFolder(dir.string());
    WriteConstScript(record);
    WriteActionScript(record);
    ReplaceFile(JoinPath(dir.string(), "expected.json"), ExpectedJson(record));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: js_fixture_writer <folder>\n");
        return 2;
    }
    try {
        WriteFixture(argv[1], "template", TemplateRecord());
        WriteFixture(argv[1], "full_actions", FullActionsRecord());
        WriteFixture(argv[1], "tricky", TrickyRecord());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "js_fixture_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
