#include "Output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#endif

#include "ActionScript.h"
#include "ConstScript.h"
#include "CoreTestSupport.h"
#include "ScriptRecords.h"

namespace {

const std::string kNames[] = {"zav_setting.ini", "zav_const.js", "zav_action.js"};

class Output : public ProgramFolderTest {
protected:
    std::string File(int i) const { return m_folder.File(kNames[i]); }

    void PutOldFiles() {
        for (int i = 0; i < 3; ++i) PutFile(File(i), "old " + kNames[i] + "\r\n");
    }

    void ExpectOldFiles(int except = -1) {
        for (int i = 0; i < 3; ++i) {
            if (i == except) continue;
            EXPECT_EQ(FileBytes(File(i)), "old " + kNames[i] + "\r\n") << kNames[i];
        }
    }

    OutputFiles Encode(const SettingsRecord& record) {
        EncodedOutput encoded = EncodeOutput(record, std::nullopt);
        if (auto* refusal = std::get_if<OutputRefusal>(&encoded)) {
            ADD_FAILURE() << "refused: " << static_cast<int>(refusal->kind) << " "
                          << ::testing::PrintToString(refusal->place);
            return {};
        }
        return std::get<OutputFiles>(encoded);
    }

    OutputRefusal Refuse(const SettingsRecord& record, const std::optional<FileError>& loadFailure = std::nullopt) {
        EncodedOutput encoded = EncodeOutput(record, loadFailure);
        if (!std::holds_alternative<OutputRefusal>(encoded)) {
            ADD_FAILURE() << "not refused";
            return OutputRefusal{};
        }
        return std::get<OutputRefusal>(encoded);
    }
};

TEST_F(Output, EncodeWritesNothingAndWriteReplacesInOrder) {
    const SettingsRecord record = FullActionsRecord();

    const OutputFiles files = Encode(record);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(FileExists(File(i))) << kNames[i];
    const OutputReport report = WriteOutput(files);

    EXPECT_EQ(report.stage, OutputReport::Stage::Done);
    EXPECT_EQ(report.failure, std::nullopt);
    EXPECT_EQ(report.written, (std::vector<std::string>{File(0), File(1), File(2)}));
    EXPECT_EQ(files.settings.path, File(0));
    EXPECT_EQ(files.constScript.path, File(1));
    EXPECT_EQ(files.actionScript.path, File(2));
    SettingsRecord loaded;
    EXPECT_TRUE(LoadSettings(loaded).notices.empty());
    EXPECT_EQ(loaded, record);
    EXPECT_EQ(FileBytes(File(1)), files.constScript.bytes);
    EXPECT_EQ(FileBytes(File(2)), files.actionScript.bytes);
}

// Deep nesting in a text recurses in the engine's compiler: its own limits stop it, the stack
// of the thread the check runs on (the main thread's is 2 MiB on Windows) does not.
TEST_F(Output, DeeplyNestedTextsAreCheckedWithoutRunningOutOfStack) {
    SettingsRecord record = TemplateRecord();
    // As deep as a text the settings file gives back whole (1,024 bytes) can nest.
    record.ZAV_Pet_Name = "\" + /" + std::string(505, '(') + "a" + std::string(505, ')') + "/ + \"";
    record.ActionTable[0].Time = std::string(511, '(') + "1" + std::string(511, ')');

    const OutputFiles files = Encode(record);

    EXPECT_NE(files.constScript.bytes.find("((((a"), std::string::npos);
}

// The start-up could not read the file: the record holds the template's values, which
// must never replace what the file holds, however readable it is by now.
TEST_F(Output, FailedLoadRefusesBeforeReadingAnything) {
    PutOldFiles();
    const FileError failure(File(0), "Permission denied", FileError::Action::Read);

    const OutputRefusal refusal = Refuse(TemplateRecord(), failure);

    EXPECT_EQ(refusal.kind, OutputRefusal::Kind::LoadFailed);
    ASSERT_TRUE(refusal.file);
    EXPECT_EQ(refusal.file->Path(), File(0));
    EXPECT_EQ(refusal.file->Reason(), "Permission denied");
    ExpectOldFiles();
}

struct RefusalCase {
    std::string name;
    std::function<void(SettingsRecord&)> change;
    OutputRefusal::Kind kind;
    std::string field;  // a basic setting's key, or the field of the action
    int action;
    std::string text;  // the character, or the field's text for a line that does not parse
    int line;          // the line that does not parse; TooLong: the bytes the text takes
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

const RefusalCase kRefusalCases[] = {
    {"CharacterCp932CannotHold", [](SettingsRecord& r) { r.ZAV_Pet_Name = "ぴよ😀"; }, OutputRefusal::Kind::Unencodable,
     "ZAV_Pet_Name", 0, "😀", 0},
    {"LineBreakInAnAction", [](SettingsRecord& r) { r.ActionTable[1].Message = "a\nb"; },
     OutputRefusal::Kind::LineBreak, "Message", 2, "\n", 0},
    {"QuoteInTheName", [](SettingsRecord& r) { r.ZAV_Pet_Name = "ぴよ\"吉"; }, OutputRefusal::Kind::ScriptSyntax,
     "ZAV_Pet_Name", 0, "ぴよ\"吉", 3},
    {"BackslashEndingAnImage", [](SettingsRecord& r) { r.ActionTable[2].Image = "c:\\pets\\"; },
     OutputRefusal::Kind::ScriptSyntax, "Image", 3, "c:\\pets\\", 21},
    {"MoreActionsThanSlots", [](SettingsRecord& r) { r.ZAV_Pet_Action_Count = kActionSlots + 1; },
     OutputRefusal::Kind::TooManyActions, "", 0, "", 0},
    // 600 characters of two bytes each: 1,200 bytes, of which a read gives back 1,024.
    {"MessageLongerThanTheFileGivesBack", [](SettingsRecord& r) { r.ActionTable[2].Message = Repeat("あ", 600); },
     OutputRefusal::Kind::TooLong, "Message", 3, "", 1200},
    {"SettingLongerThanTheFileGivesBack", [](SettingsRecord& r) { r.ZAV_Cookie_Count_Msg = std::string(1025, 'x'); },
     OutputRefusal::Kind::TooLong, "ZAV_Cookie_Count_Msg", 0, "", 1025},
};

class OutputRefusals : public ProgramFolderTestWithParam<RefusalCase> {};

TEST_P(OutputRefusals, NothingIsWritten) {
    const RefusalCase& c = GetParam();
    for (const std::string& name : kNames) PutFile(m_folder.File(name), "old\r\n");
    SettingsRecord record = FullActionsRecord();
    c.change(record);

    EncodedOutput encoded = EncodeOutput(record, std::nullopt);

    ASSERT_TRUE(std::holds_alternative<OutputRefusal>(encoded));
    const OutputRefusal& refusal = std::get<OutputRefusal>(encoded);
    EXPECT_EQ(refusal.kind, c.kind);
    EXPECT_EQ(refusal.place, c.field.empty() ? FieldPlace{} : PlaceOf(c.field, c.action));
    EXPECT_EQ(refusal.text, c.text);
    if (c.kind != OutputRefusal::Kind::TooLong) {
        EXPECT_EQ(refusal.line, c.line);
    }
    if (c.kind == OutputRefusal::Kind::TooManyActions) {
        EXPECT_EQ(refusal.count, kActionSlots + 1);
    }
    if (c.kind == OutputRefusal::Kind::TooLong) {
        EXPECT_EQ(refusal.count, c.line);
        EXPECT_EQ(refusal.line, 0);
    }
    if (c.kind == OutputRefusal::Kind::ScriptSyntax) {
        EXPECT_EQ(refusal.script, c.action ? "zav_action.js" : "zav_const.js");
    }
    for (const std::string& name : kNames) EXPECT_EQ(FileBytes(m_folder.File(name)), "old\r\n") << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputRefusals, ::testing::ValuesIn(kRefusalCases), CaseName());

// The page's run is the last check: a throw asks, with the files the yes writes; a run without
// end refuses; plain texts start no run and give the files. Nothing is written by any.
TEST_F(Output, PrepareEndsInOneOutcome) {
    using namespace std::chrono_literals;
    PutOldFiles();
    SettingsRecord plain = FullActionsRecord();
    SettingsRecord throws = plain;
    throws.ActionTable[2].Time = "abc";
    SettingsRecord endless = plain;
    endless.ActionTable[0].Time = "(function(){for(;;){}})()";

    const PreparedOutput files = PrepareOutput(plain, std::nullopt, 1000ms);
    const PreparedOutput question = PrepareOutput(throws, std::nullopt, 1000ms);
    const PreparedOutput refusal = PrepareOutput(endless, std::nullopt, 1000ms);

    ASSERT_TRUE(std::holds_alternative<OutputFiles>(files));
    EXPECT_EQ(std::get<OutputFiles>(files).actionScript.bytes, Encode(plain).actionScript.bytes);
    ASSERT_TRUE(std::holds_alternative<OutputQuestion>(question));
    const OutputQuestion& asked = std::get<OutputQuestion>(question);
    EXPECT_EQ(asked.problem.kind, PageRunProblem::Kind::Throws);
    EXPECT_EQ(asked.problem.place.action, 3);
    EXPECT_EQ(asked.problem.place.field, ActionField::Time);
    EXPECT_EQ(asked.files.settings.bytes, Encode(throws).settings.bytes);
    EXPECT_EQ(asked.files.actionScript.bytes, Encode(throws).actionScript.bytes);
    ASSERT_TRUE(std::holds_alternative<OutputRefusal>(refusal));
    EXPECT_EQ(std::get<OutputRefusal>(refusal).kind, OutputRefusal::Kind::PageRun);
    EXPECT_EQ(std::get<OutputRefusal>(refusal).pageRun, PageRunProblem::Kind::TimedOut);
    ExpectOldFiles();
}

TEST_F(Output, UnreadableSettingsFileIsRefused) {
    std::filesystem::create_directory(PathOf(File(0)));

    const OutputRefusal refusal = Refuse(TemplateRecord());

    EXPECT_EQ(refusal.kind, OutputRefusal::Kind::Unreadable);
    ASSERT_TRUE(refusal.file);
    EXPECT_EQ(refusal.file->Path(), File(0));
    EXPECT_EQ(refusal.file->GetAction(), FileError::Action::Read);
}

// Mode 0444 on any one of the three (root included) stops the output before the first write.
TEST_F(Output, ReadOnlyFileStopsEveryWrite) {
    const OutputFiles files = Encode(TemplateRecord());
    for (int readOnly = 0; readOnly < 3; ++readOnly) {
        PutOldFiles();
        std::filesystem::permissions(PathOf(File(readOnly)), std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::group_read |
                                                                 std::filesystem::perms::others_read);

        const OutputReport report = WriteOutput(files);

        EXPECT_EQ(report.stage, OutputReport::Stage::Check) << kNames[readOnly];
        EXPECT_TRUE(report.written.empty()) << kNames[readOnly];
        ASSERT_TRUE(report.failure);
        EXPECT_EQ(report.failure->Path(), File(readOnly));
        EXPECT_EQ(report.failure->GetKind(), FileError::Kind::ReadOnly);
        ExpectOldFiles();
        std::filesystem::permissions(PathOf(File(readOnly)), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

TEST_F(Output, FailedReplacementNamesWhatWasWritten) {
    PutOldFiles();
    OutputFiles files = Encode(TemplateRecord());
    files.actionScript.path = m_folder.File("missing/zav_action.js");

    const OutputReport report = WriteOutput(files);

    EXPECT_EQ(report.stage, OutputReport::Stage::Replace);
    EXPECT_EQ(report.written, (std::vector<std::string>{File(0), File(1)}));
    ASSERT_TRUE(report.failure);
    EXPECT_EQ(report.failure->Path(), files.actionScript.path);
    EXPECT_EQ(FileBytes(File(1)), files.constScript.bytes);
    EXPECT_EQ(FileBytes(File(2)), "old zav_action.js\r\n");
}

// Scripts that are not what the settings would write, found before the first output.
TEST_F(Output, ScriptsTheSettingsWouldNotWriteAreNamedWithTheirActions) {
    const SettingsRecord record = TemplateRecord();
    EXPECT_TRUE(ForeignScripts(record).empty());  // none there

    PutFile(File(1), BuildConstScript(record));
    PutFile(File(2), BuildActionScript(record));
    EXPECT_TRUE(ForeignScripts(record).empty());  // what the settings write

    SettingsRecord nine = record;
    nine.ZAV_Pet_Action_Count = 9;
    PutFile(File(2), BuildActionScript(nine) + "//    this.Action10 = new BeAction(\"x\", \"\", 0, 0);\r\n");
    EXPECT_EQ(ForeignScripts(record), (std::vector<ForeignScript>{{File(2), 9}}));

    PutFile(File(1), "var ZAV_Pet_Name = \"hand-edited\";\r\n");
    EXPECT_EQ(ForeignScripts(record), (std::vector<ForeignScript>{{File(1), 0}, {File(2), 9}}));
}

// The files an output replaces are kept first, as they were, in the state folder alone.
TEST_F(Output, ReplacedFilesAreKeptAsOneGeneration) {
    PutOldFiles();
    TempFolder state;
    SiteState site(m_folder.Path(), state.Path());

    const OutputReport report = WriteOutput(Encode(TemplateRecord()), OutsideLink::Refuse, &site);

    EXPECT_EQ(report.stage, OutputReport::Stage::Done);
    EXPECT_TRUE(report.kept);
    const std::vector<EarlierState> states = site.EarlierStates();
    ASSERT_EQ(states.size(), 1u);
    for (const std::string& name : kNames) {
        EXPECT_EQ(FileBytes(JoinPath(states[0].folder, name)), "old " + name + "\r\n") << name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf(m_folder.Path())), {}), 3);
}

TEST_F(Output, FailedOutputKeepsNoGeneration) {
    PutOldFiles();
    TempFolder state;
    SiteState site(m_folder.Path(), state.Path());
    OutputFiles files = Encode(TemplateRecord());
    files.actionScript.path = m_folder.File("missing/zav_action.js");

    const OutputReport report = WriteOutput(files, OutsideLink::Refuse, &site);

    EXPECT_EQ(report.stage, OutputReport::Stage::Replace);
    EXPECT_FALSE(report.kept);
    EXPECT_TRUE(site.EarlierStates().empty());
    for (const std::string& name : ListFolder(site.Folder()).value_or(std::vector<std::string>{})) {
        EXPECT_EQ(name, "folder.txt");
    }
}

TEST_F(Output, FilesThatCannotBeKeptAreNotReplaced) {
    PutOldFiles();
    TempFolder state;
    PutFile(state.File("blocked"), "a file where the state folder's folders would go");
    SiteState site(m_folder.Path(), state.File("blocked"));

    const OutputReport report = WriteOutput(Encode(TemplateRecord()), OutsideLink::Refuse, &site);

    EXPECT_EQ(report.stage, OutputReport::Stage::Keep);
    EXPECT_TRUE(report.written.empty());
    ExpectOldFiles();
}

#ifndef _WIN32
// A folder the user may write into but not open (mode 0300): every file is replaced, and
// only making the folder durable fails. That is a failure to report, not "done". Root opens
// any folder, so as root the write runs as the user nobody.
TEST_F(Output, FolderThatCannotBeSyncedIsReported) {
    const bool asRoot = geteuid() == 0;
    const std::optional<UserIds> nobody = NobodyIds();
    if (asRoot && !nobody) GTEST_SKIP() << "no user nobody to drop to";
    const std::string folder = m_folder.File("pets");
    std::filesystem::create_directory(folder);
    SetProgramFolder(folder);
    const OutputFiles files = Encode(TemplateRecord());
    chmod(m_folder.Path().c_str(), 0711);
    if (asRoot) {
        ASSERT_EQ(chown(folder.c_str(), nobody->uid, nobody->gid), 0);
    }
    chmod(folder.c_str(), 0300);

    const std::optional<int> result = RunInChild([&files, &folder, asRoot] {
        if (asRoot && !BecomeNobody()) return 127;
        const OutputReport report = WriteOutput(files, OutsideLink::Follow);
        if (report.stage != OutputReport::Stage::Sync) return 1;
        if (report.written.size() != 3) return 2;
        return report.failure && report.failure->Path() == folder ? 0 : 3;
    });

    chmod(folder.c_str(), 0755);
    EXPECT_EQ(result, std::optional<int>(0)) << "127: could not drop to the user nobody";
    for (const OutputFile& file : files.InOrder()) EXPECT_EQ(FileBytes(file.path), file.bytes);
}

// A settings file linked into another folder is renamed there, so that folder is the one made
// durable: here it may be written into but not opened (mode 0300), and that is reported.
TEST_F(Output, FolderOfALinkedFileIsTheOneSynced) {
    const bool asRoot = geteuid() == 0;
    const std::optional<UserIds> nobody = NobodyIds();
    if (asRoot && !nobody) GTEST_SKIP() << "no user nobody to drop to";
    const std::string elsewhere = m_folder.File("elsewhere");
    const std::string pets = m_folder.File("pets");
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_directory(pets);
    PutFile(elsewhere + "/zav_setting.ini", "");
    std::filesystem::create_symlink(elsewhere + "/zav_setting.ini", pets + "/zav_setting.ini");
    SetProgramFolder(pets);
    const OutputFiles files = Encode(TemplateRecord());
    chmod(m_folder.Path().c_str(), 0711);
    if (asRoot) {
        for (const std::string& folder : {elsewhere, pets, elsewhere + "/zav_setting.ini"}) {
            ASSERT_EQ(lchown(folder.c_str(), nobody->uid, nobody->gid), 0);
        }
    }
    chmod(elsewhere.c_str(), 0300);

    const std::optional<int> result = RunInChild([&files, &elsewhere, asRoot] {
        if (asRoot && !BecomeNobody()) return 127;
        const OutputReport report = WriteOutput(files, OutsideLink::Follow);
        if (report.stage != OutputReport::Stage::Sync) return 1;
        return report.failure && report.failure->Path() == elsewhere ? 0 : 2;
    });

    chmod(elsewhere.c_str(), 0755);
    EXPECT_EQ(result, std::optional<int>(0)) << "127: could not drop to the user nobody";
    EXPECT_EQ(FileBytes(elsewhere + "/zav_setting.ini"), files.settings.bytes);
    EXPECT_TRUE(std::filesystem::is_symlink(pets + "/zav_setting.ini"));
}

// A folder the user may not write into (mode 0555, the files the user's own): the check
// before the first replacement refuses and nothing is written. Root writes anyway, so as root
// it runs as nobody.
TEST_F(Output, ReadOnlyFolderKeepsTheOldFiles) {
    const bool asRoot = geteuid() == 0;
    const std::optional<UserIds> nobody = NobodyIds();
    if (asRoot && !nobody) GTEST_SKIP() << "no user nobody to drop to";
    const OutputFiles files = Encode(TemplateRecord());
    PutOldFiles();
    chmod(m_folder.Path().c_str(), 0555);
    for (int i = 0; asRoot && i < 3; ++i) ASSERT_EQ(chown(File(i).c_str(), nobody->uid, nobody->gid), 0);

    const std::optional<int> result = RunInChild([&files, asRoot] {
        if (asRoot && !BecomeNobody()) return 127;
        const OutputReport report = WriteOutput(files);
        if (report.stage != OutputReport::Stage::Check) return 1;
        if (!report.failure || report.failure->GetKind() != FileError::Kind::NoPermission) return 3;
        return report.written.empty() && report.failure->Path() == files.settings.path ? 0 : 2;
    });

    chmod(m_folder.Path().c_str(), 0755);
    EXPECT_EQ(result, std::optional<int>(0)) << "127: could not drop to the user nobody";
    ExpectOldFiles();
}
#endif

}  // namespace
