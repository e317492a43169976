// Runs the output for each test record in <folder>/<record name>/ and writes expected.json
// beside the files: the record (UTF-8), the values the page must see where a text is script
// on purpose, and whether the output refused the record. For a refused record the two scripts
// are written anyway, unchecked, so that the JavaScript test can show that they do not parse
// there either. Usage: js_fixture_writer <folder>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "ActionScript.h"
#include "ConstScript.h"
#include "FileIo.h"
#include "Output.h"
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

// A record of the contract test: its texts, and the value the page sees for each text that is
// script on purpose (keyed "ZAV_Pet_Name" or "<action number>.<field>").
struct Fixture {
    std::string name;
    SettingsRecord record;
    std::map<std::string, std::string> values;
};

std::string ValueJson(const Fixture& fixture, const std::string& key) {
    const auto found = fixture.values.find(key);
    return found == fixture.values.end() ? std::string() : ", \"value\": " + JsonText(found->second);
}

std::string ExpectedJson(const Fixture& fixture, const std::optional<ScriptProblem>& refused) {
    const SettingsRecord& record = fixture.record;
    std::string json = "{\n  \"settings\": [\n";
    for (const SettingKey& key : kSettingKeys) {
        if (&key != &kSettingKeys.front()) json += ",\n";
        json += "    {\"name\": " + JsonText(key.name) + ", \"form\": " + JsonText(FormName(key.form)) +
                ", \"text\": " + JsonText(FieldText(record, key)) + ValueJson(fixture, std::string(key.name)) + "}";
    }
    json += "\n  ],\n  \"actions\": [\n";
    for (int n = 1; n <= record.ZAV_Pet_Action_Count; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        if (n > 1) json += ",\n";
        json += "    {";
        std::string values;
        for (const ActionKey& key : kActionKeys) {
            if (&key != &kActionKeys.front()) json += ", ";
            json += JsonText(key.field) + ": " + JsonText(entry.*key.member);
            const auto found = fixture.values.find(std::to_string(n) + "." + std::string(key.field));
            if (found == fixture.values.end()) continue;
            values += (values.empty() ? "" : ", ") + JsonText(key.field) + ": " + JsonText(found->second);
        }
        if (!values.empty()) json += ", \"values\": {" + values + "}";
        json += "}";
    }
    json += "\n  ],\n  \"refused\": ";
    json += refused ? "{\"script\": " + JsonText(refused->script) + ", \"line\": " + std::to_string(refused->line) + "}"
                    : std::string("null");
    return json + "\n}\n";
}

// The output as the program runs it. A record it refuses for a line that does not parse gets
// its scripts written unchecked; any other refusal or failure ends the writer.
void WriteFixture(const std::filesystem::path& folder, const Fixture& fixture) {
    const std::filesystem::path dir = folder / fixture.name;
    std::filesystem::create_directories(dir);
    SetProgramFolder(dir.string());
    const EncodedOutput encoded = EncodeOutput(fixture.record, std::nullopt);
    std::optional<ScriptProblem> refused;
    if (const auto* refusal = std::get_if<OutputRefusal>(&encoded)) {
        if (refusal->kind != OutputRefusal::Kind::ScriptSyntax) throw std::runtime_error(fixture.name + ": refused");
        refused = ScriptProblem{refusal->script, refusal->line, refusal->place, refusal->reason};
        WriteConstScript(fixture.record);
        WriteActionScript(fixture.record);
        std::printf("%s: refused, %s line %d\n", fixture.name.c_str(), refusal->script.c_str(), refusal->line);
    } else if (WriteOutput(std::get<OutputFiles>(encoded)).stage != OutputReport::Stage::Done) {
        throw std::runtime_error(fixture.name + ": not written");
    }
    ReplaceFileAtomically(JoinPath(dir.string(), "expected.json"), ExpectedJson(fixture, refused));
}

SettingsRecord WithActions(SettingsRecord record, std::initializer_list<ActionEntry> actions) {
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(actions.size());
    std::size_t i = 0;
    for (const ActionEntry& entry : actions) record.ActionTable[i++] = entry;
    return record;
}

// Texts that are script on purpose, and texts that break their line.
std::vector<Fixture> QuoteFixtures() {
    std::vector<Fixture> fixtures;
    SettingsRecord escaped = WithActions(
        TemplateRecord(), {{"a\\\"b.gif", "<b class=\\\"x\\\">やあ</b>", "1", ""}, {"c:\\\\pets\\\\", "2", "0", "10"}});
    escaped.ZAV_Pet_Name = "ぴよ\\\"吉\\\"";
    escaped.ZAV_Msg_Border = "2px \\\"dotted\\\" red";
    fixtures.push_back({"escaped",
                        escaped,
                        {{"ZAV_Pet_Name", "ぴよ\"吉\""},
                         {"ZAV_Msg_Border", "2px \"dotted\" red"},
                         {"1.Image", "a\"b.gif"},
                         {"1.Message", "<b class=\"x\">やあ</b>"},
                         {"2.Image", "c:\\pets\\"}}});

    SettingsRecord joined = WithActions(TemplateRecord(), {{"p.gif", "\" + ZAV_Pet_Name + \"です", "1", ""}});
    joined.ZAV_Pet_Name = "ぴよ";
    joined.ZAV_Cookie_Count_Msg = "ようこそ\" + ZAV_Pet_Name + \"さん";
    fixtures.push_back({"joined", joined, {{"ZAV_Cookie_Count_Msg", "ようこそぴよさん"}, {"1.Message", "ぴよです"}}});

    // ソ, 表 and 能 end in the byte 5C in CP932; the page decodes them whole.
    SettingsRecord trail = WithActions(TemplateRecord(), {{"表", "ソ", "1", ""}});
    trail.ZAV_Pet_Name = "ソ表能";
    fixtures.push_back({"trail_byte_5c", trail, {}});

    SettingsRecord quote = TemplateRecord();
    quote.ZAV_Pet_Name = "ぴよ\"吉";
    fixtures.push_back({"refused_quote", quote, {}});
    fixtures.push_back(
        {"refused_backslash", WithActions(TemplateRecord(), {{"a.gif", "x", "1", ""}, {"b\\", "y", "1", ""}}), {}});
    fixtures.push_back(
        {"refused_message_quote", WithActions(TemplateRecord(), {{"a.gif", "say \"hi\"", "1", ""}}), {}});
    return fixtures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: js_fixture_writer <folder>\n");
        return 2;
    }
    try {
        WriteFixture(argv[1], {"template", TemplateRecord(), {}});
        WriteFixture(argv[1], {"full_actions", FullActionsRecord(), {}});
        WriteFixture(argv[1], {"tricky", TrickyRecord(), {}});
        for (const Fixture& fixture : QuoteFixtures()) WriteFixture(argv[1], fixture);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "js_fixture_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
