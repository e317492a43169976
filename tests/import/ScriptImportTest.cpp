/*
 * Checks that the scripts written from a settings record can be read back into that record, and
 * that damaged, hand-edited or hostile scripts still give usable values together with findings
 * that say what was replaced. The import tests build a record, turn it into bytes with ScriptsOf,
 * change the text with Edited where needed, pass it to the import and compare record and findings.
 * Tests on the program folder first put files at the program's paths, and their order matters
 * because the offer depends on which files exist. The answer and request tests pass hand-made
 * messages to ReadAnswer and ReadRequest, so the parent's side is checked whatever a child would
 * send.
 */
#include "ScriptImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "ActionScript.h"
#include "ConstScript.h"
#include "CoreTestSupport.h"
#include "Cp932.h"
#include "JsEngine.h"
#include "HostileFolders.h"
#include "HostileScripts.h"
#include "RecordGenerator.h"
#include "ImportAnswer.h"
#include "Output.h"
#include "Profile.h"
#include "ScriptRecords.h"
#include "basINI.h"
#include "basMain.h"

namespace {

using namespace std::chrono_literals;
using Kind = ImportFinding::Kind;

// Both scripts of a record, as the output writes them.
struct Scripts {
    // Both strings hold CP932 bytes, not UTF-8. Code that wants to search or change them has to
    // decode them first and encode them again, as Edited does.
    std::string constBytes;
    std::string actionBytes;
};

Scripts ScriptsOf(const SettingsRecord& record) { return {BuildConstScript(record), BuildActionScript(record)}; }

// The default deadline is the one the program itself uses. Tests whose script never ends pass a
// shorter one, such as 1000ms, so that the whole wait is about a second.
ImportResult Import(const Scripts& scripts, std::chrono::milliseconds deadline = kScriptDeadline) {
    return ImportScripts(scripts.constBytes, scripts.actionBytes, deadline);
}

// The order of the tests decides the name. A gap in the list carries both actionList and an action
// number, for example 2, and must read "BeActions", so the list is asked before the number. A
// finding about a script as a whole has none of the three and gives an empty name.
std::string NameOf(const ImportFinding& f) {
    if (f.place.key) return std::string(f.place.key->name);
    if (f.actionList) return "BeActions";
    return f.place.action > 0 ? "Action" + std::to_string(f.place.action) : "";
}

std::string Describe(const std::vector<ImportFinding>& findings) {
    std::string text;
    for (const ImportFinding& f : findings) {
        // The kind is printed as its number in the enum, since there is no table of names here.
        // Found and used are cut to 200 bytes because a hostile script can make them long; the cut
        // counts bytes, so it may split a UTF-8 character in the failure text, which harms no
        // comparison.
        text += "kind " + std::to_string(static_cast<int>(f.kind)) + " " + NameOf(f) + " " + std::to_string(f.place.action) +
                " " + (f.place.field ? std::string(KeyOf(*f.place.field).field) : std::string()) + " found [" +
                f.found.substr(0, 200) + "] used [" + f.used.substr(0, 200) + "]\n";
    }
    return text;
}

// The contract: a folder with only the two scripts of a record; the start writes the template
// and reads the scripts back; the output then writes the two scripts as the same bytes, and
// the settings file holds the record.
void ExpectRoundTrip(const SettingsRecord& record) {
    const Scripts scripts = ScriptsOf(record);
    PutFile(ConstScriptPath(), scripts.constBytes);
    PutFile(ActionScriptPath(), scripts.actionBytes);
    // A caller may run this many times in one folder, and CreateDefaultIni below leaves a settings
    // file behind. Without the removal the second pass would find that file and the offer would no
    // longer be NoSettingsFile. On the first pass there is nothing to remove, and remove then just
    // returns false.
    std::filesystem::remove(PathOf(IniFilePath()));
    // ASSERT leaves only this function, not the test that called it. Callers that loop over
    // records therefore have to ask HasFailure themselves before they go on.
    ASSERT_EQ(OfferedImport(), ImportOffer::NoSettingsFile);
    CreateDefaultIni();

    const ImportResult imported = ImportScriptFiles();

    EXPECT_TRUE(imported.findings.empty()) << Describe(imported.findings);
    EXPECT_EQ(RecordDifference(record, imported.record), "");
    const EncodedOutput output = EncodeOutput(imported.record, std::nullopt);
    // EncodeOutput returns either the files or a refusal. With a refusal get_if gives null, and
    // the ASSERT has to come before the first use of the pointer.
    const OutputFiles* files = std::get_if<OutputFiles>(&output);
    ASSERT_NE(files, nullptr) << "the output refused the record read back";
    // Equal records are not enough: a value can be equal in the record and still be laid out
    // differently in the script. Comparing with the bytes the import was given catches that as
    // well.
    EXPECT_EQ(files->constScript.bytes, scripts.constBytes);
    EXPECT_EQ(files->actionScript.bytes, scripts.actionBytes);
    // A fresh record is filled from the bytes of the settings file alone, so a value that file
    // cannot hold shows up as a notice or as a difference from the original.
    SettingsRecord loaded;
    EXPECT_TRUE(LoadSettingsFrom(files->settings.bytes, loaded).notices.empty());
    EXPECT_EQ(RecordDifference(record, loaded), "");
}

// Puts one text into each quoted text setting and into the image and message of action 1. The text
// goes between the script's double quotes as it stands, so the caller has to escape it: a quote
// must arrive as backslash and quote. Text settings stored in another form keep the template's
// value, because there the text would be read as script and not as a string.
SettingsRecord WithTexts(std::string_view text) {
    SettingsRecord record = TemplateRecord();
    for (const SettingKey& key : kSettingKeys) {
        if (key.type == FieldType::Text && key.form == StoredForm::Quoted) record.*key.text = std::string(text);
    }
    record.ActionTable[0] = {std::string(text), std::string(text), "1", "1500"};
    return record;
}

// A named way to make a record. The record is made by a function so that it is built in the test's
// body, after the fixture is set up, and not while the parameters are listed.
struct NamedRecord {
    std::string name;
    std::function<SettingsRecord()> make;
};

// googletest finds this by argument-dependent lookup when it prints a parameter. Without it the
// object would be shown as raw bytes, since a std::function has no printed form.
void PrintTo(const NamedRecord& record, std::ostream* out) { *out << record.name; }

class ImportRoundTrip : public ProgramFolderTestWithParam<NamedRecord> {};

TEST_P(ImportRoundTrip, ScriptsAndSettingsComeBackTheSame) { ExpectRoundTrip(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(
    Records, ImportRoundTrip,
    ::testing::Values(NamedRecord{"Template", [] { return TemplateRecord(); }},
                      NamedRecord{"FiveHundredOneActions", [] { return FullActionsRecord(); }},
                      NamedRecord{"NoActions",
                                  [] {
                                      SettingsRecord record = TemplateRecord();
                                      record.ZAV_Pet_Action_Count = 0;
                                      return record;
                                  }},
                      NamedRecord{"MessageCodesMovesAndEmptyTimes",
                                  [] {
                                      SettingsRecord record = TemplateRecord();
                                      record.ZAV_Pet_Action_Count = 6;
                                      // The fields are image, message, move and time. The messages
                                      // made only of digits are the point here: "00" must come
                                      // back as "00" and not fall together with "0". The fourth
                                      // row checks that empty image, message and time survive, and
                                      // the last that a negative time does.
                                      const ActionEntry actions[] = {
                                          {"a.gif", "0", "0", ""},   {"b.gif", "1", "1", ""},
                                          {"c.gif", "2", "0", "10"}, {"", "", "1", ""},
                                          {"d.gif", "3", "0", "0"},  {"e.gif", "00", "1", "-5"}};
                                      std::copy(std::begin(actions), std::end(actions), record.ActionTable.begin());
                                      return record;
                                  }},
                      NamedRecord{"JapaneseWithMarkup", [] { return WithTexts("ぴよ吉です～<br>↓ここ①ｱｲｳﾊﾟ"); }},
                      NamedRecord{"EscapedQuote", [] { return WithTexts("ぴよ\\\"吉\\\""); }},
                      NamedRecord{"EscapedBackslashAtTheEnd", [] { return WithTexts("C:\\\\pet\\\\"); }},
                      NamedRecord{"QuoteOpeningAndClosing", [] { return WithTexts("\\\"引用\\\" and 'single'"); }},
                      NamedRecord{"BlanksAtTheEnds", [] { return WithTexts("  ぴよ  "); }},
                      NamedRecord{"ReadsLikeTheLayout", [] { return WithTexts("x\\\", \\\"y\\\", ZAV_Type_Move, 5"); }},
                      NamedRecord{"TimesAsTyped",
                                  [] {
                                      SettingsRecord record = TemplateRecord();
                                      // A time is written without quotes, exactly as typed, so its
                                      // spelling has to survive: "1e3" must not come back as 1000,
                                      // nor "007" as 7. NaN and -0 are values a conversion to a
                                      // number and back would be likely to change. The count is
                                      // taken from this array, so a new entry needs no other
                                      // change.
                                      const char* times[] = {"1e3", "0x1F", "1.5", "007", "1500", "-0", "NaN"};
                                      record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(std::size(times));
                                      for (std::size_t i = 0; i < std::size(times); ++i)
                                          record.ActionTable[i] = {"t.gif", "t", "1", times[i]};
                                      return record;
                                  }},
                      NamedRecord{"TextsThatJoinSettings",
                                  [] {
                                      SettingsRecord record = TemplateRecord();
                                      record.ZAV_Pet_Name = "ぴよ";
                                      // The text closes the script's string and opens it again.
                                      // Between the writer's quotes it becomes "" + ZAV_Pet_Name +
                                      // "のページ", which the page evaluates to ぴよのページ. The record
                                      // must get the text of the expression back, not its value;
                                      // otherwise the name would be fixed in the output and would
                                      // no longer follow ZAV_Pet_Name.
                                      record.ZAV_AnchorMsg_Msg = "\" + ZAV_Pet_Name + \"のページ";
                                      record.ActionTable[0].Message = "こんにちは\" + ZAV_Pet_Name + \"です";
                                      return record;
                                  }},
                      NamedRecord{"IntegerExtremes",
                                  [] {
                                      SettingsRecord record = TemplateRecord();
                                      record.ZAV_Pet_Top = -32768;
                                      record.ZAV_Pet_Left = 32767;
                                      // 2147483648 does not fit a 32-bit int, so negating that
                                      // literal would be done in a wider type. Subtracting 1 from
                                      // -2147483647 reaches the smallest int within int.
                                      record.ZAV_Act_S_time = -2147483647 - 1;
                                      record.ZAV_Move_Spd = 2147483647;
                                      record.ZAV_Pet_Use_Cookie = "0";
                                      return record;
                                  }}),
    [](const auto& info) { return info.param.name; });

class ImportRoundTripGenerated : public ProgramFolderTest {};

TEST_F(ImportRoundTripGenerated, FuzzedRecords) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed has a generator of its own, so a failing record depends on nothing but the
        // seed in the trace and can be made again without the seeds before it.
        RecordGenerator generator(seed);

        ExpectRoundTrip(generator.Next());

        // A fatal failure inside ExpectRoundTrip returns only from there. The loop stops here so
        // that one fault is not repeated for each of the remaining seeds.
        if (HasFailure()) break;
    }
}

// Times the page evaluates as it stands: letters and expressions, some of which throw there
// (an unknown name). Each comes back as it stands, so the output writes the same bytes again.
TEST_F(ImportRoundTripGenerated, TimesOfLettersIdentifiersAndExpressions) {
    const std::vector<std::string> times = {"abc",       "ZAV_Pet_Top",    "ZAV_Move_Spd * 2",
                                            "1+2",       "Math.max(1, 2)", "x.y",
                                            "missing()", "0x10",           "ZAV_Act_S_time"};
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RecordGenerator generator(seed);
        SettingsRecord record = generator.Next();
        for (int i = 0; i < record.ZAV_Pet_Action_Count; ++i) {
            if ((i + seed) % 3 == 0)
                record.ActionTable[static_cast<std::size_t>(i)].Time = times[(i + seed) % times.size()];
        }
        const Scripts scripts = ScriptsOf(record);

        const ImportResult imported = Import(scripts);

        // A time such as missing() throws when the engine evaluates it, and the import then takes
        // the text of the line and says so with AsWritten. That kind is allowed here, but not
        // required; any other kind would mean that a value was replaced, and then the bytes below
        // could not be the same.
        for (const ImportFinding& f : imported.findings) {
            EXPECT_EQ(f.kind, Kind::AsWritten) << Describe({f});
        }
        const EncodedOutput output = EncodeOutput(imported.record, std::nullopt);
        const OutputFiles* files = std::get_if<OutputFiles>(&output);
        ASSERT_NE(files, nullptr) << "the output refused the record read back";
        EXPECT_EQ(files->constScript.bytes, scripts.constBytes);
        EXPECT_EQ(files->actionScript.bytes, scripts.actionBytes);
        if (HasFailure()) break;
    }
}

// The template scripts of a record, with one text replaced by another.
struct Edit {
    // Only the first place where the text occurs is changed. An edit for something that occurs in
    // several actions therefore has to include enough of the line to be unique, such as the image
    // "p2.gif".
    ScriptFile script;
    std::string from;  // UTF-8; empty: append `to` as a line at the end
    std::string to;
};

// Applies the edits in order, each to the result of the ones before. It works on decoded text
// because the second byte of a CP932 character can equal an ASCII character: ソ is 83 5C, and 5C is
// also the backslash. A search in the bytes could then match in the middle of a character.
Scripts Edited(const Scripts& scripts, const std::vector<Edit>& edits) {
    std::string constText = DecodeCp932(scripts.constBytes);
    std::string actionText = DecodeCp932(scripts.actionBytes);
    for (const Edit& edit : edits) {
        std::string& text = edit.script == ScriptFile::Const ? constText : actionText;
        // This has to be asked before the search, because find gives 0 for an empty string and the
        // new text would then land at the beginning of the script instead of the end.
        if (edit.from.empty()) {
            text += edit.to + "\r\n";
            continue;
        }
        const std::size_t at = text.find(edit.from);
        if (at == std::string::npos) {
            // The function returns a value, so ASSERT cannot be used here. The test is marked as
            // failed and the other edits are still applied. The usual cause is that the writer's
            // layout has changed and the text given in the edit no longer matches it.
            ADD_FAILURE() << "no " << edit.from;
            continue;
        }
        text.replace(at, edit.from.size(), edit.to);
    }
    return {EncodeCp932(constText), EncodeCp932(actionText)};
}

// A record whose values all differ from the template's, so that a template value shows.
SettingsRecord Distinct() {
    // The failure cases tell a read value from a replaced one by these numbers: top 70 against the
    // template's 60, speed 12 against 400, four actions against one, and the name ぴよ against an
    // empty one. kTopLine, kSpeedLine and kAction2 spell out the lines these values produce, so a
    // change here needs the same change there.
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Name = "ぴよ";
    record.ZAV_Pet_Top = 70;
    record.ZAV_Move_Spd = 12;
    record.ZAV_Act_S_time = 3000;
    record.ZAV_Pet_Use_Cookie = "0";
    record.ZAV_Pet_Action_Count = 4;
    for (int i = 0; i < 4; ++i) {
        record.ActionTable[static_cast<std::size_t>(i)] = {"p" + std::to_string(i + 1) + ".gif", "m", "1", "2000"};
    }
    return record;
}

// One damaged pair of scripts: the edits are made to the scripts of Distinct, expected names one
// finding that must appear, and check looks at the values that were kept or replaced.
struct FailureCase {
    std::string name;
    std::vector<Edit> edits;
    ImportFinding expected;  // must be among the findings
    std::function<void(const SettingsRecord& imported, const SettingsRecord& templ)> check;
    // Short, so that the endless cases end soon; long where only the memory limit may end it.
    std::chrono::milliseconds budget = 1000ms;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ImportFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ImportFailure, TemplateValueAndANotice) {
    const FailureCase& c = GetParam();
    const Scripts scripts = Edited(ScriptsOf(Distinct()), c.edits);

    const ImportResult imported = Import(scripts, c.budget);

    const auto& findings = imported.findings;
    // The engine's own message is only checked for its beginning.
    const auto matches = [&c](const ImportFinding& f) {
        // The found text is cut to the length of the expected one before the comparison, so an
        // expected "SyntaxError" accepts the engine's full message after it. An empty expected
        // text therefore accepts whatever was found; it does not demand that nothing was. The
        // other members must be equal.
        ImportFinding same = f;
        same.found = f.found.substr(0, c.expected.found.size());
        return same == c.expected;
    };
    // One matching finding is enough, since a single fault can cause many: after a syntax error in
    // the const script each of its settings is missing, and a case names only one of them.
    EXPECT_NE(std::find_if(findings.begin(), findings.end(), matches), findings.end()) << Describe(findings);
    c.check(imported.record, TemplateRecord());
}

// A finding by the names the notice shows: a setting's key name, "BeActions" for the action
// list, "ActionN" for an action, and the field's name.
ImportFinding Finding(Kind kind, ScriptFile script, std::string_view name, std::string found, std::string used,
                      int action = 0, std::string_view field = {}) {
    // Builds the finding a test expects. The number of an action comes from the action argument
    // and not from the digits in the name, so "Action2" without a 2 there would describe no action
    // at all. The file member is left alone, so findings about unreadable or oversized files are
    // checked member by member in their own tests.
    ImportFinding finding{.kind = kind,
                          .script = script,
                          .place = {FindSettingKey(name), action, std::nullopt},
                          .actionList = name == "BeActions",
                          .found = std::move(found),
                          .used = std::move(used)};
    for (std::size_t i = 0; i < kActionKeys.size(); ++i) {
        // The position in kActionKeys is used as the value of the enum, so the table and
        // ActionField must keep the same order. With no field given the place stays without one,
        // which means the action as a whole.
        if (!field.empty() && kActionKeys[i].field == field) finding.place.field = static_cast<ActionField>(i);
    }
    return finding;
}

// Every basic setting is the template's, the actions are still read.
void AllSettingsFromTemplate(const SettingsRecord& imported, const SettingsRecord& templ) {
    for (const SettingKey& key : kSettingKeys) {
        // The count is left out because it follows the actions that were read. Those come from the
        // other script, so it is 4 here although the const script gave nothing.
        if (key.name != "ZAV_Pet_Action_Count") {
            EXPECT_EQ(FieldText(imported, key), FieldText(templ, key)) << key.name;
        }
    }
    EXPECT_EQ(imported.ZAV_Pet_Action_Count, 4);
    EXPECT_EQ(imported.ActionTable[3].Image, "p4.gif");
}

// The action list is the template's, the settings are still read.
void ActionsFromTemplate(const SettingsRecord& imported, const SettingsRecord& templ) {
    EXPECT_EQ(imported.ZAV_Pet_Action_Count, templ.ZAV_Pet_Action_Count);
    EXPECT_EQ(imported.ActionTable[0], templ.ActionTable[0]);
    EXPECT_EQ(imported.ZAV_Pet_Name, "ぴよ");
}

// Action 2 is the template's, the others are read.
void OnlyAction2FromTemplate(const SettingsRecord& imported, const SettingsRecord& templ) {
    EXPECT_EQ(imported.ZAV_Pet_Action_Count, 4);
    EXPECT_EQ(imported.ActionTable[0].Image, "p1.gif");
    // The template has one action, and that one replaces any action that cannot be used, whatever
    // its number. So slot 2 is compared with the template's slot 1, not with its slot 2.
    EXPECT_EQ(imported.ActionTable[1], templ.ActionTable[0]);
    EXPECT_EQ(imported.ActionTable[2].Image, "p3.gif");
    EXPECT_EQ(imported.ActionTable[3].Image, "p4.gif");
}

constexpr auto C = ScriptFile::Const;
constexpr auto A = ScriptFile::Action;
// These lines must match the writer's output to the last blank, including the padding before the
// equals sign, because Edited looks for them as plain text.
const std::string kTopLine = "var ZAV_Pet_Top             = 70;";
const std::string kSpeedLine = "var ZAV_Move_Spd            = 12;";
const std::string kAction2 = "   this.Action2 = new BeAction(\"p2.gif\", \"m\", ZAV_Type_Move, 2000);";

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportFailure,
    ::testing::Values(
        FailureCase{"ConstSyntaxError",
                    {{C, kTopLine, "var ZAV_Pet_Top             = ;"}},
                    Finding(Kind::Missing, C, "ZAV_Move_Spd", "", "400"),
                    AllSettingsFromTemplate},
        FailureCase{"ConstThrows",
                    {{C, kSpeedLine, "throw new Error(\"stop\");"}},
                    Finding(Kind::Missing, C, "ZAV_Move_Spd", "", "400"),
                    [](const SettingsRecord& imported, const SettingsRecord& templ) {
                        EXPECT_EQ(imported.ZAV_Pet_Top, 70) << "set before the throw";
                        EXPECT_EQ(imported.ZAV_Move_Spd, templ.ZAV_Move_Spd);
                        EXPECT_EQ(imported.ZAV_Msg_Border, templ.ZAV_Msg_Border);
                    }},
        FailureCase{"ConstEndlessLoop",
                    {{C, kTopLine, "for (;;) {}"}},
                    Finding(Kind::Missing, C, "ZAV_Pet_Top", "", "60"),
                    [](const SettingsRecord& imported, const SettingsRecord& templ) {
                        EXPECT_EQ(imported.ZAV_Pet_Top, templ.ZAV_Pet_Top);
                        // A syntax error lets nothing run, but a script that is stopped at its
                        // deadline has already run up to the loop. The name was set before that,
                        // so it is kept, while the top, whose line was replaced by the loop, is
                        // the template's.
                        EXPECT_EQ(imported.ZAV_Pet_Name, "ぴよ");
                    }},
        FailureCase{"ConstRecursesWithoutEnd",
                    {{C, kTopLine, "function down(n) { return 1 + down(n + 1); } var ZAV_Pet_Top = down(0);"}},
                    Finding(Kind::Thrown, C, "", "RangeError", ""),
                    [](const SettingsRecord& imported, const SettingsRecord& templ) {
                        // The addition in the script keeps the recursive call out of tail
                        // position. An engine that reuses the frame of a tail call would otherwise
                        // run on to the deadline, and the case would show a timeout instead of the
                        // stack's RangeError.
                        EXPECT_EQ(imported.ZAV_Pet_Top, templ.ZAV_Pet_Top);
                    }},
        FailureCase{"ActionEatsMemory",
                    {{A, kAction2, "   var s = 'x'; for (;;) s += s;"}},
                    Finding(Kind::OutOfMemory, A, "BeActions", "", "1"),
                    ActionsFromTemplate,
                    3000ms},
        FailureCase{"ConstCallsAHostFunction",
                    {{C, kTopLine, "var ZAV_Pet_Top = print(\"x\") || require(\"fs\");"}},
                    Finding(Kind::Missing, C, "ZAV_Pet_Top", "", "60"),
                    [](const SettingsRecord& imported, const SettingsRecord& templ) {
                        // The engine has no print, so the line throws before anything is assigned.
                        // The variable exists all the same, because var declarations take effect
                        // before the script runs; its value is undefined, and that is told as
                        // Missing and not as a value of the wrong kind.
                        EXPECT_EQ(imported.ZAV_Pet_Top, templ.ZAV_Pet_Top);
                    }},
        FailureCase{"MissingVariable",
                    {{C, kSpeedLine, "// speed removed"}},
                    Finding(Kind::Missing, C, "ZAV_Move_Spd", "", "400"),
                    [](const SettingsRecord& imported, const SettingsRecord& templ) {
                        EXPECT_EQ(imported.ZAV_Move_Spd, templ.ZAV_Move_Spd);
                        EXPECT_EQ(imported.ZAV_Pet_Top, 70);
                    }},
        FailureCase{"StringForAnInteger",
                    {{C, kTopLine, "var ZAV_Pet_Top             = \"70\";"}},
                    Finding(Kind::WrongKind, C, "ZAV_Pet_Top", "\"70\"", "60"),
                    [](const SettingsRecord& imported, const SettingsRecord&) { EXPECT_EQ(imported.ZAV_Pet_Top, 60); }},
        FailureCase{"NumberOutOfRange",
                    {{C, kTopLine, "var ZAV_Pet_Top             = 32768;"}},
                    Finding(Kind::OutOfRange, C, "ZAV_Pet_Top", "32768", "60"),
                    [](const SettingsRecord& imported, const SettingsRecord&) { EXPECT_EQ(imported.ZAV_Pet_Top, 60); }},
        FailureCase{
            "HugeNumber",
            {{C, kSpeedLine, "var ZAV_Move_Spd = 1e30;"}},
            Finding(Kind::OutOfRange, C, "ZAV_Move_Spd", "1e+30", "400"),
            [](const SettingsRecord& imported, const SettingsRecord&) { EXPECT_EQ(imported.ZAV_Move_Spd, 400); }},
        FailureCase{"Fraction",
                    {{C, kTopLine, "var ZAV_Pet_Top = 12.5;"}},
                    Finding(Kind::NotInteger, C, "ZAV_Pet_Top", "12.5", "60"),
                    [](const SettingsRecord& imported, const SettingsRecord&) { EXPECT_EQ(imported.ZAV_Pet_Top, 60); }},
        FailureCase{
            "NumberForAText",
            {{C, "var ZAV_Pet_Name            = \"ぴよ\";", "var ZAV_Pet_Name = 5;"}},
            Finding(Kind::WrongKind, C, "ZAV_Pet_Name", "5", ""),
            [](const SettingsRecord& imported, const SettingsRecord&) { EXPECT_EQ(imported.ZAV_Pet_Name, ""); }},
        // The other lines are read one by one.
        FailureCase{"ActionSyntaxError",
                    {{A, kAction2, "   this.Action2 = new BeAction(\"p2.gif\" \"m\");"}},
                    Finding(Kind::Syntax, A, "Action2", "SyntaxError", "", 2),
                    OnlyAction2FromTemplate},
        FailureCase{
            "ActionLineThrows",
            {{A, kAction2,
              "   this.Action2 = new BeAction(\"p\\\"2.gif\", \"m\", ZAV_Type_Move, (function () { throw 1; })());"}},
            Finding(Kind::AsWritten, A, "Action2", "1", "", 2),
            [](const SettingsRecord& imported, const SettingsRecord&) {
                // Evaluating this line throws in its last argument, but the line has the writer's
                // layout, so its arguments are taken as they are written: the image keeps its
                // backslash, the marker ZAV_Type_Move becomes "1", and the time is the expression
                // itself. The next case has the same throw in a line without that layout, and
                // there the template's action is used.
                EXPECT_EQ(imported.ZAV_Pet_Action_Count, 4);
                EXPECT_EQ(imported.ActionTable[1],
                          (ActionEntry{"p\\\"2.gif", "m", "1", "(function () { throw 1; })()"}))
                    << "the texts as they stand in the line";
                EXPECT_EQ(imported.ActionTable[3].Image, "p4.gif");
            }},
        FailureCase{"ActionLineThrowsOutsideTheLayout",
                    {{A, kAction2, "   this.Action2 = (function () { throw 1; })();"}},
                    Finding(Kind::Thrown, A, "Action2", "1", "", 2),
                    OnlyAction2FromTemplate},
        FailureCase{"ActionThrowsInsteadOfALine",
                    {{A, kAction2, "   throw new RangeError(\"no\");"}},
                    Finding(Kind::Gap, A, "BeActions", "2", "1", 2),
                    [](const SettingsRecord& imported, const SettingsRecord&) {
                        // Actions 1, 3 and 4 can still be read, but the list has to be unbroken,
                        // so it ends before the first missing number. The finding gives that
                        // number, 2, as found and the count that is kept, 1, as used. The actions
                        // after the gap are not moved up.
                        EXPECT_EQ(imported.ZAV_Pet_Action_Count, 1);
                        EXPECT_EQ(imported.ActionTable[0].Image, "p1.gif");
                    }},
        FailureCase{"ActionEndlessLoop",
                    {{A, kAction2, "   while (true) {}"}},
                    Finding(Kind::Timeout, A, "BeActions", "", "1"),
                    ActionsFromTemplate},
        FailureCase{"Action3WithoutAction2",
                    {{A, kAction2, ""}},
                    Finding(Kind::Gap, A, "BeActions", "2", "1", 2),
                    [](const SettingsRecord& imported, const SettingsRecord&) {
                        EXPECT_EQ(imported.ZAV_Pet_Action_Count, 1);
                        EXPECT_EQ(imported.ActionTable[0].Image, "p1.gif");
                    }},
        FailureCase{"NumberForAMove",
                    {{A, "\"p2.gif\", \"m\", ZAV_Type_Move,", "\"p2.gif\", \"m\", 1,"}},
                    Finding(Kind::WrongKind, A, "Action2", "1", "0", 2, "Move"),
                    [](const SettingsRecord& imported, const SettingsRecord&) {
                        // The record stores the marker ZAV_Type_Move as "1", so a plain 1 in the
                        // script would look the same once stored. The import tells them apart
                        // before that, and the move falls back to the template's "0", while the
                        // other fields of the action are kept.
                        EXPECT_EQ(imported.ActionTable[1].Move, "0");
                        EXPECT_EQ(imported.ActionTable[1].Image, "p2.gif");
                    }},
        FailureCase{"MarkerForAnImage",
                    {{A, "\"p2.gif\", \"m\",", "ZAV_Type_Move, \"m\","}},
                    Finding(Kind::WrongKind, A, "Action2", "ZAV_Type_Move", "http://example.com/hoge3.gif", 2, "Image"),
                    [](const SettingsRecord& imported, const SettingsRecord& templ) {
                        EXPECT_EQ(imported.ActionTable[1].Image, templ.ActionTable[0].Image);
                    }},
        FailureCase{
            "MissingTime",
            {{A, "\"p2.gif\", \"m\", ZAV_Type_Move, 2000);", "\"p2.gif\", \"m\", ZAV_Type_Move);"}},
            Finding(Kind::Missing, A, "Action2", "", "", 2, "Time"),
            [](const SettingsRecord& imported, const SettingsRecord&) { EXPECT_EQ(imported.ActionTable[1].Time, ""); }},
        FailureCase{
            "StringTime",
            {{A, "\"p2.gif\", \"m\", ZAV_Type_Move, 2000);", "\"p2.gif\", \"m\", ZAV_Type_Move, \"2000\");"}},
            Finding(Kind::WrongKind, A, "Action2", "\"2000\"", "", 2, "Time"),
            [](const SettingsRecord& imported, const SettingsRecord&) { EXPECT_EQ(imported.ActionTable[1].Time, ""); }},
        FailureCase{"MessageTextThatReadsAsAKind",
                    {{A, "\"p2.gif\", \"m\",", "\"p2.gif\", \"1\","}},
                    Finding(Kind::WrongKind, A, "Action2", "\"1\"", "サンプル", 2, "Message"),
                    [](const SettingsRecord& imported, const SettingsRecord&) {
                        // A message made of one digit stands in the record for a marker;
                        // ZAV_Type_AnchorMsgAft, for example, is kept as "2". A quoted "1" in the
                        // script is a real text, but stored as it is it would be written back as a
                        // marker, so the template's message is used and the finding tells it.
                        EXPECT_EQ(imported.ActionTable[1].Message, "サンプル");
                    }},
        FailureCase{"ActionThatIsNoObject",
                    {{A, kAction2, "   this.Action2 = 5;"}},
                    Finding(Kind::WrongKind, A, "Action2", "5", "", 2),
                    [](const SettingsRecord& imported, const SettingsRecord& templ) {
                        EXPECT_EQ(imported.ActionTable[1], templ.ActionTable[0]);
                        EXPECT_EQ(imported.ActionTable[2].Image, "p3.gif");
                    }},
        FailureCase{
            "CountDiffersFromTheActions",
            {{C, "var ZAV_Pet_Action_Count    = 4;", "var ZAV_Pet_Action_Count    = 9;"}},
            Finding(Kind::CountDiffers, C, "ZAV_Pet_Action_Count", "9", "4"),
            [](const SettingsRecord& imported, const SettingsRecord&) { EXPECT_EQ(imported.ZAV_Pet_Action_Count, 4); }},
        FailureCase{"NoBeActions",
                    {{A, "function BeActions()", "function OtherActions()"}},
                    Finding(Kind::Thrown, A, "", "TypeError", ""),
                    [](const SettingsRecord& imported, const SettingsRecord&) {
                        EXPECT_EQ(imported.ZAV_Pet_Action_Count, 4) << "each line read on its own";
                        EXPECT_EQ(imported.ActionTable[3].Image, "p4.gif");
                    }},
        FailureCase{
            "ActionLoopsWithoutEnd",
            {{A, kAction2,
              "   this.Action2 = new BeAction(\"p2.gif\", \"m\", ZAV_Type_Move, (function () { for (;;) {} })());"}},
            Finding(Kind::Timeout, A, "BeActions", "", "1"),
            ActionsFromTemplate}),
    [](const auto& info) { return info.param.name; });

TEST(ImportFailure, MoreThan501ActionsReadsTheFirst501) {
    // The extra action goes in front of the writer's closing lines, inside BeActions, so the list
    // still runs as a whole and really has 502 entries. The text to replace includes the line with
    // four blanks, which makes it the one at the end of that function.
    const Scripts scripts =
        Edited(ScriptsOf(FullActionsRecord()),
               {{A, "    \r\n    return this;",
                 "   this.Action502 = new BeAction(\"x\", \"y\", ZAV_Type_Move, 1);\r\n    \r\n    return this;"}});

    const ImportResult imported = Import(scripts);

    EXPECT_EQ(RecordDifference(FullActionsRecord(), imported.record), "");
    // The whole list is compared, not just searched: the extra action must cause this one finding
    // and nothing else. 502 is the number found, 501 the number kept.
    const std::vector<ImportFinding> expected = {Finding(Kind::TooMany, A, "BeActions", "502", "501")};
    EXPECT_EQ(imported.findings, expected) << Describe(imported.findings);
}

TEST(ImportFailure, BytesThatAreNotCp932AreTold) {
    Scripts scripts = ScriptsOf(TemplateRecord());
    // 81 opens a two-byte character in CP932, and 20 cannot be its second byte. The pair stands in
    // a comment line, so the script still runs and each value is read; only the finding about the
    // bytes is left, and the record is the template's.
    scripts.constBytes.insert(0, "//\x81\x20\r\n");

    const ImportResult imported = Import(scripts);

    const std::vector<ImportFinding> expected = {Finding(Kind::BadBytes, C, "", "", "")};
    EXPECT_EQ(imported.findings, expected) << Describe(imported.findings);
    EXPECT_EQ(RecordDifference(TemplateRecord(), imported.record), "");
}

TEST(ImportFailure, BothScriptsEmpty) {
    const ImportResult imported = ImportScripts("", "");

    EXPECT_EQ(RecordDifference(TemplateRecord(), imported.record), "");
    // The expected 22 is the number of settings in the const script without the action count. It
    // is written out, so it has to be changed when a setting is added or removed.
    EXPECT_EQ(std::count_if(imported.findings.begin(), imported.findings.end(),
                            [](const ImportFinding& f) { return f.kind == Kind::Missing && f.script == C; }),
              22)
        << "every setting but the count, which comes from the actions";
}

// Scripts the page owner edited: declarations moved and re-spaced, comments added, an action
// spread over lines and built by a helper. Their values are read.
TEST(ImportHandEdited, ValuesAreReadWhateverTheLayout) {
    std::string constText = DecodeCp932(BuildConstScript(TemplateRecord()));
    // The lines are added after the writer's own, so each name is set twice and the later value
    // has to win: 75 and not 60. The name is put together from two strings with different quotes,
    // so only running the script gives ぴよ; the text of the line does not hold it.
    constText +=
        "/* moved here by hand */\r\nvar ZAV_Pet_Top=75; // was 60\r\nZAV_Pet_Name = 'ぴ' + \"よ\";\r\n"
        "var ZAV_Msg_Border = \"2px \\\"dotted\\\" red\";\r\n";
    const std::string actionText =
        "// mine\r\nfunction BeAction(i, m, v, t) { this.Image = i; this.Message = m; this.Move = v; this.Time = t; "
        "}\r\n"
        "function make(n) { return new BeAction('act' + n + '.gif', ZAV_Type_AnchorMsgAft, ZAV_Type_NoMove, n * 1000); "
        "}\r\n"
        "function BeActions() {\r\n"
        "  this.Action2 = make(2);\r\n"
        "  this.Action1 = new BeAction(\r\n      \"first.gif\",   // the first\r\n      \"hello\\\"there\",\r\n"
        "      ZAV_Type_Move,\r\n      ZAV_Act_S_time);\r\n"
        "}\r\n";

    const ImportResult imported = ImportScripts(EncodeCp932(constText), EncodeCp932(actionText));

    // The const script still has the template's count of 1, while two actions were read. The
    // actions decide, and this difference is the only thing to tell; the changed layout by itself
    // causes no finding.
    EXPECT_EQ(imported.findings,
              (std::vector<ImportFinding>{Finding(Kind::CountDiffers, C, "ZAV_Pet_Action_Count", "1", "2")}))
        << Describe(imported.findings);
    EXPECT_EQ(imported.record.ZAV_Pet_Top, 75);
    EXPECT_EQ(imported.record.ZAV_Pet_Name, "ぴよ");
    EXPECT_EQ(imported.record.ZAV_Msg_Border, "2px \\\"dotted\\\" red") << "the text that writes the value";
    EXPECT_EQ(imported.record.ZAV_Pet_Action_Count, 2);
    // A time given as ZAV_Act_S_time comes back as an empty Time, which is how the record keeps an
    // action that has no time of its own.
    EXPECT_EQ(imported.record.ActionTable[0], (ActionEntry{"first.gif", "hello\\\"there", "1", ""}));
    EXPECT_EQ(imported.record.ActionTable[1], (ActionEntry{"act2.gif", "2", "0", "2000"}));
}

// A value from a line that is not the writer's goes into the record as the text that writes it
// between double quotes: the scripts written from it give the page the same strings.
TEST(ImportHandEdited, ValuesWithQuotesBackslashesAndLineBreaksAreWrittenBackTheSame) {
    // The string is split after A8 because a hexadecimal escape in C++ takes as many digits as
    // follow, and the e of "end" would be read as one of them. The value ends in a backslash on
    // purpose: written without escaping it would swallow the closing quote.
    const std::string value =
        "c:\\pets\\ \"say\" 'hi'\r\n\xE2\x80\xA8"
        "end\\";
    // The same value as a script's literal in single quotes. The line separator is written as an
    // escape because CP932 has no character for it, so it would not survive EncodeCp932 as itself.
    const std::string literal = "'c:\\\\pets\\\\ \"say\" \\'hi\\'\\r\\n\\u2028end\\\\'";
    std::string constText = DecodeCp932(BuildConstScript(TemplateRecord()));
    constText += "ZAV_Msg_Border = " + literal + ";\r\n";
    const std::string actionText =
        "function BeAction(i, m, v, t) { this.Image = i; this.Message = m; this.Move = v; this.Time = t; }\r\n"
        "function BeActions() { this.Action1 = new BeAction(" +
        literal + ", " + literal + ", ZAV_Type_Move, ZAV_Act_S_time); }\r\n";

    const ImportResult imported = ImportScripts(EncodeCp932(constText), EncodeCp932(actionText));
    const EncodedOutput output = EncodeOutput(imported.record, std::nullopt);

    const OutputFiles* files = std::get_if<OutputFiles>(&output);
    ASSERT_NE(files, nullptr) << "the output refused the record read back";
    // The scripts are run again and the resulting strings compared, not their text, because the
    // writer may escape differently from the hand-written literal and still mean the same value.
    JsHeap heap;
    const std::string script = DecodeCp932(files->constScript.bytes) + DecodeCp932(files->actionScript.bytes) +
                               "var a = new BeActions().Action1; [ZAV_Msg_Border + '|' + a.Image + '|' + a.Message];";
    const JsList list = heap.EvaluateList(script, 0, "written");
    // The list holds either the values or a failure. This has to be asserted first, because
    // std::get throws when the variant holds the other one.
    ASSERT_TRUE(std::holds_alternative<std::vector<JsValue>>(list));
    EXPECT_EQ(std::get<std::vector<JsValue>>(list),
              (std::vector<JsValue>{{JsValue::Type::String, value + "|" + value + "|" + value}}));
}

TEST(ImportHandEdited, ALineInACommentIsNotTaken) {
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Name = "new";
    std::string constText = DecodeCp932(BuildConstScript(record));
    // The commented line has the writer's exact layout, stands after the real one and holds an
    // escaped quote. A reader that searched the text for the last such line would take it; only
    // the value the engine gives the variable shows that it is no declaration.
    constText += "/*\r\nvar ZAV_Pet_Name            = \"o\\\"ld\";                           //ペット名\r\n*/\r\n";

    const ImportResult imported = ImportScripts(EncodeCp932(constText), BuildActionScript(record));

    EXPECT_TRUE(imported.findings.empty()) << Describe(imported.findings);
    EXPECT_EQ(imported.record.ZAV_Pet_Name, "new");
}

class ImportFiles : public ProgramFolderTest {};

TEST_F(ImportFiles, OfferedOnlyWhenBothScriptsAndNoSavedSettings) {
    // One folder is taken through its states step by step, and each expectation depends on the
    // files put there before it, so the steps cannot be reordered. A single script is never enough
    // for an offer.
    const Scripts scripts = ScriptsOf(Distinct());
    EXPECT_EQ(OfferedImport(), ImportOffer::None);
    PutFile(ConstScriptPath(), scripts.constBytes);
    EXPECT_EQ(OfferedImport(), ImportOffer::None);
    PutFile(ActionScriptPath(), scripts.actionBytes);
    EXPECT_EQ(OfferedImport(), ImportOffer::NoSettingsFile);
    // What a start that ended without an output leaves: the template beside the user's scripts.
    PutFile(IniFilePath(), DefaultIniBytes());
    EXPECT_EQ(OfferedImport(), ImportOffer::TemplateOnly);
    // The settings file now differs from the template, so it counts as the user's own. Nothing is
    // offered then, although both scripts are still there.
    PutFile(IniFilePath(), EncodeSettingsFrom(DefaultIniBytes(), Distinct()));
    EXPECT_EQ(OfferedImport(), ImportOffer::None);
}

TEST_F(ImportFiles, TemplateScriptsBesideTheTemplateAreNotOffered) {
    // The files are the same as in the TemplateOnly step of the test above; only the contents of
    // the scripts differ. Scripts that give the template's own values have nothing to bring back,
    // so the offer has to depend on what they say and not just on their presence.
    const SettingsRecord firstRun = TemplateRecord();
    PutFile(IniFilePath(), DefaultIniBytes());
    PutFile(ConstScriptPath(), BuildConstScript(firstRun));
    PutFile(ActionScriptPath(), BuildActionScript(firstRun));

    EXPECT_EQ(OfferedImport(), ImportOffer::None);
}

TEST_F(ImportFiles, ReadsBothScriptsOfTheProgramFolder) {
    const Scripts scripts = ScriptsOf(Distinct());
    PutFile(ConstScriptPath(), scripts.constBytes);
    PutFile(ActionScriptPath(), scripts.actionBytes);

    const ImportResult imported = ImportScriptFiles();

    EXPECT_TRUE(imported.findings.empty()) << Describe(imported.findings);
    EXPECT_EQ(RecordDifference(Distinct(), imported.record), "");
}

TEST_F(ImportFiles, AScriptLargerThanTheImportReadsIsNotRead) {
    PutFile(ConstScriptPath(), ScriptsOf(Distinct()).constBytes);
    // One byte over the limit. Blanks alone are a valid script, so nothing but the size can be the
    // reason for the finding.
    PutFile(ActionScriptPath(), std::string(kMaxScriptBytes + 1, ' '));

    const ImportResult imported = ImportScriptFiles();

    ASSERT_FALSE(imported.findings.empty());
    const ImportFinding& finding = imported.findings.front();
    EXPECT_EQ(finding.kind, Kind::TooLarge);
    EXPECT_EQ(finding.script, A);
    ASSERT_TRUE(finding.file);
    EXPECT_EQ(finding.file->Size(), kMaxScriptBytes + 1);
    EXPECT_EQ(imported.record.ZAV_Pet_Top, 70) << "the other script is read";
    EXPECT_EQ(imported.record.ActionTable[0], TemplateRecord().ActionTable[0]);
}

TEST_F(ImportFiles, AScriptThatCannotBeReadIsTold) {
    PutFile(ConstScriptPath(), ScriptsOf(Distinct()).constBytes);
    // A folder in the place of the script cannot be read as a file on any system the tests run on.
    // Taking away read permission would not do, since a privileged user can read the file all the
    // same.
    std::filesystem::create_directory(PathOf(ActionScriptPath()));

    const ImportResult imported = ImportScriptFiles();

    ASSERT_FALSE(imported.findings.empty());
    const ImportFinding& finding = imported.findings.front();
    EXPECT_EQ(finding.kind, Kind::Unreadable);
    EXPECT_EQ(finding.script, A);
    ASSERT_TRUE(finding.file) << "why, for the window's words";
    EXPECT_EQ(finding.file->GetKind(), FileError::Kind::NotRegularFile);
    EXPECT_EQ(finding.file->GetForm(), FileError::Form::Folder);
    EXPECT_EQ(finding.file->Path(), ActionScriptPath());
    EXPECT_EQ(imported.record.ZAV_Pet_Name, "ぴよ");
    EXPECT_EQ(imported.record.ActionTable[0], TemplateRecord().ActionTable[0]);
}

// What each hostile script gives: one of these findings, or (none listed) no finding at all.
std::vector<Kind> ExpectedKinds(std::string_view name) {
    // Where several kinds are listed, one of them is enough: which limit is reached first depends
    // on the speed of the machine and the build. An empty list is strict and means no finding at
    // all. The names are those of HostileScripts, so a new script there needs a row here.
    static const std::map<std::string_view, std::vector<Kind>> kinds = {
        {"ReaderReplacedByAThrowingAccessor", {}},
        {"AccessorOnArrayPrototype", {}},
        {"AccessorOnObjectPrototype", {}},
        {"ReplacedConcat", {}},
        {"LoopingCandidatesInAComment", {}},
        {"NativeJoinWithoutEnd", {Kind::ReaderTimedOut, Kind::Timeout}},
        {"NativeCodeInAFinalizer", {Kind::ReaderTimedOut, Kind::Timeout}},
        {"BacktrackingRegularExpression", {Kind::ReaderTimedOut, Kind::Timeout}},
        {"DeeplyNestedGroups", {}},
        {"NestedGroupsBeyondTheEnginesLimit", {Kind::Thrown, Kind::Syntax}},
        {"HugeValue", {Kind::WrongKind, Kind::ReaderTimedOut}},
        // Tens of megabytes: a slow build (sanitizers, no optimisation) may reach the deadline first.
        {"HugeText", {Kind::TooLong, Kind::ReaderTimedOut}},
        {"Symbol", {Kind::WrongKind}},
        {"LoneSurrogate", {Kind::BadText}},
        {"TooLongName", {Kind::TooLong}},
        {"LoopingGetter", {Kind::Timeout}},
        // The texts as a script's literal holds them: a NUL as it is, a line separator escaped.
        {"NulInName", {}},
        {"LineSeparatorInName", {}},
        {"AnswerLinesInName", {}},
        {"TwoByteCharacterAcrossTheCut", {Kind::TooLong}},
        {"ToStringThatLoops", {Kind::WrongKind}},
        {"ProxyAsActions", {Kind::CountDiffers}},
        {"Int16EdgeAndExponent", {Kind::OutOfRange}},
        {"HugeLiteral", {Kind::OutOfMemory, Kind::ReaderTimedOut}},
        {"HugeStringInEveryField", {Kind::TooLong}},
        {"EscapedQuoteAcrossTheCut", {Kind::TooLong}},
        {"LineSeparatorAcrossTheCut", {Kind::TooLong}},
        {"ExpressionOfStringsAcrossTheCut", {Kind::TooLong}},
        {"FinalizerAtTheHeapsEnd", {}},
    };
    const auto found = kinds.find(name);
    // A name without a row fails the test instead of passing as one that expects no finding. The
    // function returns a value, so it cannot use ASSERT and goes on with an empty list.
    if (found == kinds.end()) ADD_FAILURE() << "no expectation for " << name;
    return found == kinds.end() ? std::vector<Kind>{} : found->second;
}

class HostileImport : public ::testing::TestWithParam<HostileScript> {};

TEST_P(HostileImport, ComesBackInTimeWithValuesTheSettingsFileKeeps) {
    const HostileBytes bytes = HostileScriptBytes(GetParam());

    // The steady clock is used because it never jumps when the system's time is set, which would
    // make the measured time wrong in either direction.
    const auto start = std::chrono::steady_clock::now();
    const ImportResult imported = ImportScripts(bytes.constBytes, bytes.actionBytes);
    const auto took = std::chrono::steady_clock::now() - start;

    // A bound that only a hang passes, not a measure of speed.
    EXPECT_LT(took, kScriptDeadline + kChildStartAllowance + 2s);
    const std::vector<Kind> expected = ExpectedKinds(GetParam().name);
    if (expected.empty()) {
        EXPECT_TRUE(imported.findings.empty()) << Describe(imported.findings);
    } else {
        EXPECT_TRUE(std::any_of(imported.findings.begin(), imported.findings.end(), [&](const ImportFinding& f) {
            return std::find(expected.begin(), expected.end(), f.kind) != expected.end();
        })) << Describe(imported.findings);
    }
    for (const ImportFinding& f : imported.findings) {
        EXPECT_LE(f.found.size(), 4 * kMaxValueBytes) << "what the notice shows stays small";
    }
    // Even values from a hostile script have to pass through the output and the settings file
    // unchanged. The record is written, loaded again and compared with what the import gave, so a
    // value that is too long or would break its line is noticed here.
    const EncodedOutput output = EncodeOutput(imported.record, std::nullopt);
    const OutputFiles* files = std::get_if<OutputFiles>(&output);
    ASSERT_NE(files, nullptr) << "the output refused the record read back";
    SettingsRecord loaded;
    EXPECT_TRUE(LoadSettingsFrom(files->settings.bytes, loaded).notices.empty());
    EXPECT_EQ(RecordDifference(imported.record, loaded), "") << "no value is cut by the settings file";
}

// The script's name serves twice: as the name of the test, for which it may hold only letters,
// digits and underscores, and as the key into ExpectedKinds.
INSTANTIATE_TEST_SUITE_P(Families, HostileImport, ::testing::ValuesIn(HostileScripts()),
                         [](const auto& info) { return std::string(info.param.name); });

// The values of an answer are checked in this process, whatever the child wrote.
TEST(ImportAnswer, TextsAreCheckedAndCut) {
    // The limit is 1024 bytes, not characters. 1023 letters and ぴ, which takes three bytes in
    // UTF-8, make 1026; a cut at 1024 would leave one byte of the character, so the text ends at
    // 1023. A text with characters the scripts cannot hold is not cut or repaired but replaced by
    // the template's name, which is empty.
    SettingsRecord record = TemplateRecord();
    const struct {
        std::string name;  // as the child answers it
        Kind kind;         // the finding, or Missing for none
        std::string kept;  // what the record keeps
    } cases[] = {
        {"ぴよ", Kind::Missing, "ぴよ"},
        {std::string(1024, 'n'), Kind::Missing, std::string(1024, 'n')},
        {std::string(1025, 'n'), Kind::TooLong, std::string(1024, 'n')},
        {std::string(1023, 'n') + "ぴ", Kind::TooLong, std::string(1023, 'n')},  // cut on a character
        {"a\xED\xA0\x80"
         "b",
         Kind::BadText, ""},  // a lone surrogate
        {"\xFFsymbol", Kind::BadText, ""},
        {"\xF0\x9F\x98\x80", Kind::BadText, ""},                    // no CP932 character
        {"a\nb", Kind::BadText, ""},                                // a line break would split the settings file's line
        {"x\tE\\\tS\t1\t5\\", Kind::Missing, "x\tE\\\tS\t1\t5\\"},  // the answer's own separators
    };
    for (const auto& c : cases) {
        ImportResult answer{record, {}};
        answer.record.ZAV_Pet_Name = c.name;
        // The answer is written straight from the value, without a script or a child, so what
        // ReadAnswer does to it is the only check the value meets. That matters for values a
        // working child would already have stopped.
        ChildOutcome outcome{ChildOutcome::End::Exited, 0, WriteAnswer(answer)};

        const ImportResult read = ReadAnswer(outcome);

        EXPECT_EQ(read.record.ZAV_Pet_Name, c.kept) << c.name.substr(0, 40);
        const std::vector<Kind> kinds = [&] {
            std::vector<Kind> k;
            for (const ImportFinding& f : read.findings) k.push_back(f.kind);
            return k;
        }();
        EXPECT_EQ(kinds, c.kind == Kind::Missing ? std::vector<Kind>{} : std::vector<Kind>{c.kind})
            << c.name.substr(0, 40);
        if (!read.findings.empty()) {
            // Comparing addresses is enough, since a finding points into the one table of settings
            // and does not carry a copy of the key.
            EXPECT_EQ(read.findings.front().place.key, &SettingKeyNamed("ZAV_Pet_Name"));
        }
    }
}

// An answer that does not read to its end keeps what came before the fault, and says so once.
TEST(ImportAnswer, AnAnswerCutShortOrGarbledIsOneFinding) {
    SettingsRecord record = Distinct();
    const std::string whole = WriteAnswer(ImportResult{record, {}});
    // The settings come before the actions in an answer. This finds the first action's line, so
    // that a message can be cut after the settings are complete.
    const std::size_t actionLines = whole.find("\nA\t");
    ASSERT_NE(actionLines, std::string::npos);
    // Each row is one way for an answer to go wrong. What was complete before the fault is kept,
    // which is why settingsKept is true even for a crash after a whole answer. A message with a
    // wrong first line gives nothing, and a message that names the action count as an ordinary
    // setting is refused, because the count has a line of its own. The row finds that setting's
    // number by its position in kSettingKeys.
    const struct {
        const char* name;
        ChildOutcome outcome;
        Kind kind;
        bool settingsKept;
    } cases[] = {
        {"CutInTheActions",
         {ChildOutcome::End::Exited, 0, whole.substr(0, actionLines + 30)},
         Kind::ReaderCrashed,
         true},
        {"Garbage",
         {ChildOutcome::End::Exited, 0, "zav-import 2\nQ\tnonsense\nS\t0\tok\n"},
         Kind::ReaderCrashed,
         false},
        {"NoHeader", {ChildOutcome::End::Exited, 0, whole.substr(1)}, Kind::ReaderCrashed, false},
        {"NumberOutOfItsRange",
         {ChildOutcome::End::Exited, 0, "zav-import 2\nS\t1\t40000\nE\n"},
         Kind::ReaderCrashed,
         false},
        {"CountAsASetting",
         {ChildOutcome::End::Exited, 0,
          "zav-import 2\nS\t" + std::to_string(&SettingKeyNamed("ZAV_Pet_Action_Count") - kSettingKeys.data()) +
              "\t30000\nE\n"},
         Kind::ReaderCrashed,
         false},
        {"TimedOut", {ChildOutcome::End::TimedOut, 0, whole.substr(0, actionLines)}, Kind::ReaderTimedOut, true},
        {"OutOfMemory", {ChildOutcome::End::Exited, kOutOfMemoryExit, ""}, Kind::ReaderOutOfMemory, false},
        {"Crashed", {ChildOutcome::End::Crashed, 0, whole}, Kind::ReaderCrashed, true},
        {"NotStarted", {ChildOutcome::End::NotStarted, 0, ""}, Kind::ReaderCrashed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        const ImportResult read = ReadAnswer(c.outcome);

        // Exactly one finding, however much is missing: the user is told once that the reading
        // broke off, not once for each value that did not come.
        ASSERT_EQ(read.findings.size(), 1u) << Describe(read.findings);
        EXPECT_EQ(read.findings.front().kind, c.kind);
        EXPECT_EQ(read.record.ZAV_Pet_Name, c.settingsKept ? "ぴよ" : "");
        EXPECT_EQ(read.record.ZAV_Pet_Top, c.settingsKept ? 70 : 60);
        const int count = read.record.ZAV_Pet_Action_Count;
        ASSERT_GE(count, 1);
        // A count larger than the number of actions that came would leave slots without an image.
        // Each slot the count covers is therefore checked, whether it was read or comes from the
        // template.
        for (int n = 0; n < count; ++n)
            EXPECT_FALSE(read.record.ActionTable[static_cast<std::size_t>(n)].Image.empty()) << n;
    }
    // The same message, whole and from a child that ended normally, gives no finding. This shows
    // that the findings above come from the damage and not from the message itself.
    const ImportResult complete = ReadAnswer({ChildOutcome::End::Exited, 0, whole});
    EXPECT_TRUE(complete.findings.empty()) << Describe(complete.findings);
    EXPECT_EQ(RecordDifference(record, complete.record), "");
}

// The request reads back as it was written, and one that is not whole or not ours is refused.
TEST(ImportRequest, ReadsBackOrIsRefused) {
    // One script is given as bytes and the other as a path, the two forms a request can carry. The
    // bytes hold the message's own separators, tab, line feed and backslash, and the length is
    // given because a NUL would otherwise end the string: the eight bytes are seven characters and
    // the closing NUL. A start time may be negative, so its sign has to survive.
    const ImportRequest request{std::string("a\tb\\\n\0c", 8), std::nullopt, std::nullopt, "/x/zav_action.js",
                                std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(-77)),
                                1234ms};
    const std::string whole = WriteRequest(request);
    const std::optional<ImportRequest> back = ReadRequest(whole);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->constBytes, request.constBytes);
    EXPECT_EQ(back->actionBytes, std::nullopt);
    EXPECT_EQ(back->constPath, std::nullopt);
    EXPECT_EQ(back->actionPath, request.actionPath);
    EXPECT_EQ(back->start, request.start);
    EXPECT_EQ(back->deadline, request.deadline);

    // Each row breaks one rule of an otherwise plausible request. The first two lack the closing E
    // line, so a message that was cut off cannot pass for a whole one. 86400000 milliseconds are
    // 24 hours, more than a deadline may be. ScriptTwice gives the const script both as bytes and
    // as a path, which would leave open which of them counts.
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"CutShort", whole.substr(0, whole.size() - 2)},
        {"NoEnd", whole.substr(0, whole.size() - 2) + "\n"},
        {"OtherKind", "zav-run-scripts 2" + whole.substr(whole.find('\n'))},
        {"NoTimes", "zav-read-scripts 2\nC\tB\tx\nE\n"},
        {"NegativeDeadline", "zav-read-scripts 2\nT\t1\t-5\nE\n"},
        {"DeadlineOfADay", "zav-read-scripts 2\nT\t1\t86400000\nE\n"},
        {"ScriptTwice", "zav-read-scripts 2\nT\t1\t5\nC\tB\tx\nC\tP\t/y\nE\n"},
        {"UnknownForm", "zav-read-scripts 2\nT\t1\t5\nC\tQ\tx\nE\n"},
        {"UnknownRecord", "zav-read-scripts 2\nT\t1\t5\nZ\nE\n"},
        {"BadEscape", "zav-read-scripts 2\nT\t1\t5\nC\tB\t\\x\nE\n"},
    };
    for (const auto& c : refused) EXPECT_EQ(ReadRequest(c.text), std::nullopt) << c.name;
}

// A child ended between a finding about an action and the action itself: the record keeps the
// actions that came, and the notice tells nothing about one it does not hold.
TEST(ImportAnswer, AFindingAboutAnActionThatDidNotComeIsDropped) {
    SettingsRecord record = Distinct();
    AnswerWriter answer;
    answer.Settings(record);
    // Three actions are announced but only the first is sent, followed by a finding about the
    // second. The count has to come down to 1, and the finding has to go with the action it was
    // about, leaving only the one for the timeout.
    answer.Count(3);
    answer.Action(1, record.ActionTable[0]);
    std::size_t sent = 0;
    answer.Findings({Finding(Kind::WrongKind, A, "Action2", "5", "", 2, "Time")}, sent);

    const ImportResult read = ReadAnswer({ChildOutcome::End::TimedOut, 0, answer.Message()});

    EXPECT_EQ(read.record.ZAV_Pet_Action_Count, 1);
    EXPECT_EQ(read.record.ActionTable[0], record.ActionTable[0]);
    ASSERT_EQ(read.findings.size(), 1u) << Describe(read.findings);
    EXPECT_EQ(read.findings.front().kind, Kind::ReaderTimedOut);
}

// The child sends what it read as it goes: ended at the deadline, the parent keeps every part
// that came before.
TEST(ImportAnswer, WhatWasReadBeforeTheChildIsEndedIsKept) {
    // The loop runs inside a native function of the engine, where no script instruction is carried
    // out between its steps, so the engine's own deadline does not get a turn. Only the parent can
    // stop it, by ending the child, which is why ReaderTimedOut is expected and not Timeout.
    // 4294967295 is the largest length an array can have.
    const std::string nativeLoop = "Array.prototype.join.call({length: 4294967295}, \"\");";
    const struct {
        const char* name;
        std::vector<Edit> edits;
        bool actionsKept;
    } cases[] = {
        {"NativeLoopInZavAction", {{A, "", nativeLoop}}, false},
        {"NativeLoopInTheLastActionsGetter",
         {{A, "",
           "BeAction.prototype = {get Time() { if (this.Image === \"p4.gif\") " + nativeLoop +
               " return 2000; }, Image: \"\", Message: \"m\", Move: ZAV_Type_Move};"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scripts scripts = Edited(ScriptsOf(Distinct()), c.edits);

        const ImportResult imported = Import(scripts, 1000ms);

        ASSERT_FALSE(imported.findings.empty());
        // The parent learns of the timeout after it has read what the child had sent, so this
        // finding comes last, behind any that were in the answer.
        EXPECT_EQ(imported.findings.back().kind, Kind::ReaderTimedOut) << Describe(imported.findings);
        EXPECT_EQ(imported.record.ZAV_Pet_Name, "ぴよ") << "the settings came before the end";
        EXPECT_EQ(imported.record.ZAV_Pet_Top, 70);
    }
}

// The line-by-line reading of a zav_action.js whose list does not run as a whole.
TEST(ImportLineByLine, PlainLinesAreReadWhateverTheOthersTake) {
    // 501 actions; one line loops without end, one runs its expression where a second run would
    // give another value; a syntax error stops the list as a whole.
    SettingsRecord record = FullActionsRecord();
    // Action 3 must use up no more than its own share of the time, or the 498 lines after it could
    // not be read. The expression in action 5 changes a setting when it runs, and must still come
    // back as it was typed.
    record.ActionTable[2].Time = "(function () { for (;;) {} })()";
    record.ActionTable[4].Time = "(ZAV_Pet_Top = ZAV_Pet_Top + 1)";
    Scripts scripts = Edited(ScriptsOf(record), {{A, "", "this is no script"}});

    const ImportResult imported = Import(scripts, 1000ms);

    EXPECT_EQ(imported.record.ZAV_Pet_Action_Count, kActionSlots);
    for (int n = 1; n <= kActionSlots; ++n) {
        // Action 3 is the line without end; it gets the template's action and is checked after the
        // loop.
        if (n == 3) continue;
        EXPECT_EQ(imported.record.ActionTable[static_cast<std::size_t>(n - 1)],
                  record.ActionTable[static_cast<std::size_t>(n - 1)])
            << "action " << n;
        if (HasFailure()) break;
    }
    EXPECT_EQ(imported.record.ActionTable[2], TemplateRecord().ActionTable[0]) << "a line without end";
    const std::vector<Kind> kinds = [&] {
        std::vector<Kind> k;
        for (const ImportFinding& f : imported.findings) k.push_back(f.kind);
        return k;
    }();
    // The exact list: the endless line is the only finding, and the syntax error that stopped the
    // list as a whole is not listed beside it. In the test below no single line fails, and there
    // the syntax error is expected.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Timeout})) << Describe(imported.findings);
    EXPECT_EQ(imported.findings.front().place.action, 3);
}

TEST(ImportLineByLine, MoreThan501LinesAreTooMany) {
    // The second edit has an empty search text and so adds a line at the end that is no valid
    // script. The list cannot run as a whole, and the limit of 501 has to hold for lines read one
    // by one too.
    const Scripts scripts =
        Edited(ScriptsOf(FullActionsRecord()),
               {{A, "    \r\n    return this;",
                 "   this.Action502 = new BeAction(\"x\", \"y\", ZAV_Type_Move, 1);\r\n    \r\n    return this;"},
                {A, "", "this is no script"}});

    const ImportResult imported = Import(scripts);

    EXPECT_EQ(RecordDifference(FullActionsRecord(), imported.record), "");
    const std::vector<ImportFinding> expected = {Finding(Kind::TooMany, A, "BeActions", "502", "501"),
                                                 Finding(Kind::Syntax, A, "", "", "")};
    // The second finding is compared only by its kind, because its found text is the engine's
    // message and may be worded in any way. The size is asserted first, since the two lines after
    // it use fixed positions.
    ASSERT_EQ(imported.findings.size(), expected.size()) << Describe(imported.findings);
    EXPECT_EQ(imported.findings[0], expected[0]) << Describe(imported.findings);
    EXPECT_EQ(imported.findings[1].kind, Kind::Syntax);
}

// The start's reads on each hostile folder, in the core: the offer and the load blame only the
// settings file for the settings file's faults, and the import reads what is readable, each
// within its bound and never by an exception other than the settings file's FileError.
class HostileFolderReads : public ProgramFolderTestWithParam<HostileFolder> {};

TEST_P(HostileFolderReads, BlameTheFileAtFaultAndEndInTime) {
    // A second folder beside the program's, with a file of known contents, for hostile folders
    // that lead out of the program folder. Its bytes are compared at the end, so a write that
    // follows such a way out is noticed.
    const TempFolder outside;
    PutFile(outside.File(kOutsideFileName), kOutsideFileBytes);
    GetParam().plant(m_folder.Path(), outside.Path());
    const bool settingsUnreadable = GetParam().settings == HostileFolder::Settings::Unreadable;
    const auto start = std::chrono::steady_clock::now();

    std::optional<FileError::Kind> settingsFailure;
    // The steps follow the order of a start: the offer, the import if there is one, then the load.
    // Only FileError is caught, and its path must be the settings file's; any other exception
    // leaves the test body and fails the test. A script that cannot be read must therefore end as
    // a finding and not as an exception.
    try {
        if (OfferedImport() != ImportOffer::None) ImportScriptFiles();
        SettingsRecord record;
        LoadSettings(record);
    } catch (const FileError& error) {
        settingsFailure = error.GetKind();
        EXPECT_EQ(error.Path(), IniFilePath());
    }

    // This works in both directions: a settings file that cannot be read has to be reported, and a
    // folder in which only the scripts are at fault must not stop the settings from loading.
    EXPECT_EQ(settingsFailure.has_value(), settingsUnreadable);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kScriptDeadline + std::chrono::seconds(10));
    EXPECT_EQ(FileBytes(outside.File(kOutsideFileName)), kOutsideFileBytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileFolderReads, ::testing::ValuesIn(HostileFolders()),
                         [](const auto& info) { return std::string(info.param.name); });
// googletest fails a run in which a parameterized suite ends up without parameters. This line
// permits it, so HostileFolders may return an empty list where none of its folders can be made.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HostileFolderReads);

}  // namespace
