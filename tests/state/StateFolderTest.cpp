/*
 * Exercises SiteState and DraftWriter on real temporary folders: drafts are written, read back,
 * set aside or kept, and generations of replaced output files are begun, committed or dropped. The
 * StateFolderTest fixture lists the site folder before a test and again after it, so a stray write
 * there fails the test that made it. DraftFaultTest adds an injected failure of one file step and
 * checks what remains on disk. Its tests build their SiteState first, inject the fault, act, and
 * clear the fault before reading the results.
 */
#include "StateFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "DraftWriter.h"
#include "FileFault.h"
#include "FileIo.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// A fixed time, 2027-01-03T02:00:00.123 UTC, so that folder names can be compared literally. The
// 123 ms show whether milliseconds survive.
const StateClock::time_point kMorning = StateClock::time_point(1798941600123ms);

// Names come back relative to folder and sorted, so two listings compare equal whatever order the
// file system gives. Contents are not compared: a file rewritten under the same name goes
// unnoticed.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(PathOf(folder))) {
        names.insert(Utf8Of(fs::relative(entry.path(), PathOf(folder))));
    }
    return names;
}

// The limit leaves room for the largest file a test reads back. A missing file gives a text that
// no test writes, so a comparison fails with a readable message instead of an exception.
std::string Read(const std::string& path) {
    return ReadWholeFile(path, kKeptBytes + kDraftLimit).value_or("<missing>");
}

// Drafts made with different names differ in their first field only, which is how tests tell which
// write reached the disk.
Draft SomeDraft(const std::string& folder, const std::string& name) {
    Draft draft;
    draft.folder = folder;
    draft.savedAt = MillisecondsOf(kMorning);
    draft.state.fields = {{"ZAV_Pet_Name", name}};
    draft.state.rows = {{"a.gif", "やあ", "移動する", ""}};
    return draft;
}

// A site folder with its three files, and a state folder apart from it.
class StateFolderTest : public testing::Test {
protected:
    void SetUp() override {
        CreateFolders(m_site.File("site"));
        for (const char* name : {"zav_setting.ini", "zav_const.js", "zav_action.js"}) {
            ReplaceFileAtomically(JoinPath(Site(), name), std::string("old ") + name);
        }
        // Taken after the three files exist; TearDown expects exactly these names again.
        m_siteListing = Listing(Site());
    }
    void TearDown() override {
        // Comes first so that a fault left by a test that ended early reaches neither the listing
        // below nor the next test.
        ClearFileFault();
        // Nothing of the state ever goes into the site folder.
        EXPECT_EQ(m_siteListing, Listing(Site()));
    }

    std::string Site() const { return m_site.File("site"); }
    std::string Base() const { return m_state.File("state"); }

    // Two separate temporary folders. Tests may add siblings of the site folder in m_site, such as
    // "other/site" or "link", without disturbing the listing, which covers "site" alone.
    TempFolder m_site;
    TempFolder m_state;
    std::set<std::string> m_siteListing;
};

TEST_F(StateFolderTest, KeepsEachSiteInAFolderOfItsOwnUnderTheBase) {
    // Both folders are called "site", so their last name alone cannot keep the two states apart.
    CreateFolders(m_site.File("other/site"));

    const SiteState one(Site(), Base());
    const SiteState other(m_site.File("other/site"), Base());

    EXPECT_EQ(Base(), FolderOf(one.Folder()));
    EXPECT_TRUE(fs::path(PathOf(one.Folder())).filename().string().starts_with("site-"));
    EXPECT_NE(one.Folder(), other.Folder());
}

TEST_F(StateFolderTest, OneFolderByAnyOfItsPathsIsOneSite) {
    std::error_code ignored;
    // Creating a link may be refused, for example to an ordinary Windows user; the test is then
    // skipped, not failed.
    fs::create_directory_symlink(PathOf(Site()), PathOf(m_site.File("link")), ignored);
    if (ignored) GTEST_SKIP() << "no symbolic links here";

    EXPECT_EQ(SiteState(Site(), Base()).Folder(), SiteState(m_site.File("link"), Base()).Folder());
    EXPECT_EQ(SiteState(Site(), Base()).Folder(), SiteState(Site() + "/", Base()).Folder());
}

TEST_F(StateFolderTest, ADraftReadsBackAsItWasWritten) {
    SiteState site(Site(), Base());
    const Draft draft = SomeDraft(site.SiteFolder(), "ぽち");

    site.WriteDraft(EncodeDraft(draft));
    const DraftRead read = site.ReadDraft();

    ASSERT_TRUE(read.draft.has_value());
    EXPECT_EQ(draft.state, read.draft->state);
    // Beside the draft, folder.txt names the site folder that the state belongs to, ended by a
    // newline.
    EXPECT_EQ(site.SiteFolder() + "\n", Read(JoinPath(site.Folder(), "folder.txt")));
}

TEST_F(StateFolderTest, NoDraftIsNoProblem) {
    const DraftRead read = SiteState(Site(), Base()).ReadDraft();

    // Three empty optionals together mean "nothing there", which a caller can tell from a damaged
    // draft (problem) and a failed read (failure).
    EXPECT_FALSE(read.draft || read.problem || read.failure);
}

TEST_F(StateFolderTest, ABrokenDraftIsToldAndSetAside) {
    SiteState site(Site(), Base());
    // Only the first 40 bytes are written, as if the rest of the draft had been lost.
    site.WriteDraft(EncodeDraft(SomeDraft(site.SiteFolder(), "x")).substr(0, 40));

    const DraftRead read = site.ReadDraft();
    const std::string aside = site.SetDraftAside(kMorning);

    EXPECT_EQ(DraftProblem::Truncated, read.problem);
    EXPECT_FALSE(FileExists(site.DraftPath()));
    EXPECT_TRUE(FileExists(aside));
    // With the broken file moved away, the next read finds no draft at all, so the same problem is
    // not reported twice.
    EXPECT_FALSE(site.ReadDraft().problem);
}

TEST_F(StateFolderTest, AHugeDraftIsNotReadWhole) {
    SiteState site(Site(), Base());
    site.WriteDraft(std::string(kDraftLimit + 4096, 'x'));

    EXPECT_EQ(DraftProblem::TooLarge, site.ReadDraft().problem);
}

TEST_F(StateFolderTest, AFolderUnderTheDraftsNameIsAFailureNotACrash) {
    SiteState site(Site(), Base());
    // A folder takes the draft's place, so the path exists but cannot be read as a file. ReadDraft
    // must hand this back in failure and not throw.
    CreateFolders(site.DraftPath());

    const DraftRead read = site.ReadDraft();

    ASSERT_TRUE(read.failure.has_value());
    EXPECT_EQ(FileError::Kind::NotRegularFile, read.failure->GetKind());
}

TEST_F(StateFolderTest, AKeptDraftIsAnEarlierStateAndNoLongerTheDraft) {
    SiteState site(Site(), Base());
    const std::string bytes = EncodeDraft(SomeDraft(site.SiteFolder(), "x"));
    site.WriteDraft(bytes);

    site.KeepDraft(kMorning);
    const std::vector<EarlierState> states = site.EarlierStates();

    EXPECT_FALSE(FileExists(site.DraftPath()));
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ(EarlierState::Kind::Draft, states[0].kind);
    EXPECT_EQ(MillisecondsOf(kMorning), states[0].time);
    // The kept copy is compared as raw bytes, so keeping a draft must not decode and encode it
    // again.
    EXPECT_EQ(bytes, Read(JoinPath(states[0].folder, "draft")));
}

TEST_F(StateFolderTest, AGenerationKeepsTheReplacedFilesByteForByte) {
    SiteState site(Site(), Base());
    // Contents that any text handling would damage: CRLF line ends, bytes that are not valid
    // UTF-8, and a NUL. The explicit length 5 counts a, NUL, b, CR and LF; without it the string
    // would end at the NUL.
    const std::vector<SiteState::KeptFile> files = {{"zav_setting.ini", "[SETTING]\r\nZAV_Pet_Name=\"\x82\xa0\"\r\n"},
                                                    {"zav_action.js", std::string("a\0b\r\n", 5)}};

    site.CommitGeneration(site.BeginGeneration(files, kMorning));
    const std::vector<EarlierState> states = site.EarlierStates();

    ASSERT_EQ(1u, states.size());
    EXPECT_EQ(EarlierState::Kind::Output, states[0].kind);
    // The folder's name is the UTC time with hyphens in place of the colons, which Windows does
    // not allow in file names.
    EXPECT_EQ("2027-01-03T02-00-00.123Z", fs::path(PathOf(states[0].folder)).filename().string());
    for (const SiteState::KeptFile& file : files) EXPECT_EQ(file.bytes, Read(JoinPath(states[0].folder, file.name)));
}

TEST_F(StateFolderTest, AGenerationNotCommittedIsNotListedAndDroppedLeavesNothing) {
    SiteState site(Site(), Base());
    // Between begin and commit a generation is pending: it must stay out of EarlierStates, and
    // dropping it must remove its files and its folder.
    const SiteState::Pending pending = site.BeginGeneration({{"zav_const.js", "x"}}, kMorning);

    EXPECT_TRUE(site.EarlierStates().empty());
    site.DropGeneration(pending);

    EXPECT_EQ((std::set<std::string>{"folder.txt"}), Listing(site.Folder()));
}

TEST_F(StateFolderTest, TwentyOneOutputsKeepTheLastTwenty) {
    SiteState site(Site(), Base());

    // Outputs 0 to 20 are one second apart. The limit of 20 pushes out "0", and the list runs from
    // newest to oldest, so "20" is at the front and "1" at the back.
    for (int i = 0; i < 21; ++i) {
        site.CommitGeneration(site.BeginGeneration({{"zav_const.js", std::to_string(i)}}, kMorning + i * 1s));
    }
    const std::vector<EarlierState> states = site.EarlierStates();

    ASSERT_EQ(20u, states.size());
    EXPECT_EQ("20", Read(JoinPath(states.front().folder, "zav_const.js")));
    EXPECT_EQ("1", Read(JoinPath(states.back().folder, "zav_const.js")));
}

TEST_F(StateFolderTest, TwoOutputsInOneMillisecondAreTwoGenerations) {
    SiteState site(Site(), Base());

    // Equal times would give equal folder names, so the second generation needs a name of its own
    // and must not replace the first.
    site.CommitGeneration(site.BeginGeneration({{"zav_const.js", "a"}}, kMorning));
    site.CommitGeneration(site.BeginGeneration({{"zav_const.js", "b"}}, kMorning));

    EXPECT_EQ(2u, site.EarlierStates().size());
}

TEST_F(StateFolderTest, KeptDraftsDoNotPushOutGenerations) {
    SiteState site(Site(), Base());
    site.CommitGeneration(site.BeginGeneration({{"zav_const.js", "output"}}, kMorning));

    // The output is older than all 25 drafts. Drafts are limited to 20 among themselves, so 20
    // drafts and the one output make 21; a limit shared by both kinds would have dropped the
    // output first.
    for (int i = 1; i <= 25; ++i) {
        site.WriteDraft(EncodeDraft(SomeDraft(site.SiteFolder(), std::to_string(i))));
        site.KeepDraft(kMorning + i * 1s);
    }
    const std::vector<EarlierState> states = site.EarlierStates();

    EXPECT_EQ(21u, states.size());
    EXPECT_EQ(1, std::count_if(states.begin(), states.end(),
                               [](const EarlierState& s) { return s.kind == EarlierState::Kind::Output; }));
}

TEST_F(StateFolderTest, AllKeptStatesStayWithinTheirSize) {
    SiteState site(Site(), Base());
    // A little over a quarter of the limit: three such files fit and a fourth goes over, so three
    // of the six generations remain.
    const std::string large(kKeptBytes / 4 + 1, 'x');

    for (int i = 0; i < 6; ++i) {
        site.CommitGeneration(site.BeginGeneration({{"zav_action.js", large}}, kMorning + i * 1s));
    }

    EXPECT_EQ(3u, site.EarlierStates().size());
    // The 4096 bytes allow for small files beside the kept states, such as folder.txt.
    EXPECT_LE(FolderSize(site.Folder()), kKeptBytes + 4096);
}

TEST_F(StateFolderTest, TheNewestStateStaysEvenWhenItAloneIsTooLarge) {
    SiteState site(Site(), Base());

    // One byte over the limit by itself. Trimming must stop at the newest state, or the output
    // just replaced would have no copy.
    site.CommitGeneration(site.BeginGeneration({{"zav_action.js", std::string(kKeptBytes + 1, 'x')}}, kMorning));

    EXPECT_EQ(1u, site.EarlierStates().size());
}

TEST(StateFolderNameTest, GivesItsTimeBack) {
    // The epoch itself, a leap day (2000-02-29) with 999 ms, kMorning, and the last millisecond of
    // 2099.
    for (const std::int64_t ms :
         {std::int64_t{0}, std::int64_t{951782400999}, MillisecondsOf(kMorning), std::int64_t{4102444799999}}) {
        const StateClock::time_point time{std::chrono::milliseconds(ms)};

        EXPECT_EQ(ms, TimeOfStateFolderName(StateFolderName(time))) << StateFolderName(time);
        // A suffix such as "-2" after the time must not change the time read from the name.
        EXPECT_EQ(ms, TimeOfStateFolderName(StateFolderName(time) + "-2"));
    }
    // Near misses: a prefix before the time, colons in place of hyphens, and a letter among the
    // milliseconds. None may be taken for a state.
    for (const char* other : {"draft", "folder.txt", ".incomplete-2027-01-03T03-20-00.123Z", "2027-01-03T03:20:00.123Z",
                              "2027-01-03T03-20-00.12xZ"}) {
        EXPECT_FALSE(TimeOfStateFolderName(other)) << other;
    }
}

#ifndef _WIN32
TEST(DefaultStateFolderTest, FollowsTheXdgRules) {
    const char* savedState = std::getenv("XDG_STATE_HOME");
    // Copied at once, because the setenv calls below may invalidate the pointer that getenv
    // returned. The pointer itself later tells only whether the variable was set.
    const std::string kept = savedState ? savedState : "";
    const char* savedHome = std::getenv("HOME");
    const std::string keptHome = savedHome ? savedHome : "";

    setenv("HOME", "/home/pat", 1);
    setenv("XDG_STATE_HOME", "/var/state/pat/", 1);
    const std::string absolute = DefaultStateFolder();
    // The XDG rules have a relative path ignored, so the result must equal that of the unset
    // variable.
    setenv("XDG_STATE_HOME", "relative/state", 1);
    const std::string relative = DefaultStateFolder();
    unsetenv("XDG_STATE_HOME");
    const std::string unset = DefaultStateFolder();

    // The environment belongs to the whole process, so it is restored before the checks; a
    // variable that was unset is unset again, not left empty.
    savedState ? setenv("XDG_STATE_HOME", kept.c_str(), 1) : unsetenv("XDG_STATE_HOME");
    savedHome ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
    EXPECT_EQ("/var/state/pat/" ZAV_APP_ID, absolute);
    EXPECT_EQ("/home/pat/.local/state/" ZAV_APP_ID, relative);
    EXPECT_EQ("/home/pat/.local/state/" ZAV_APP_ID, unset);
}
#endif

// Injected failures of the system at each step of the replacement.
struct FaultCase {
    const char* name;
    FileStep step;
    FileFault fault;
    // The kind that the thrown FileError must carry for this fault.
    FileError::Kind kind;
};

class DraftFaultTest : public StateFolderTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(DraftFaultTest, LeavesTheLastDraftAndNoTemporaryFile) {
    SiteState site(Site(), Base());
    const std::string before = EncodeDraft(SomeDraft(site.SiteFolder(), "before"));
    site.WriteDraft(before);
    // Taken after a good write, so it holds the draft; any temporary file left by the failed write
    // shows as an extra name.
    const std::set<std::string> listing = Listing(site.Folder());

    InjectFileFault(GetParam().step, GetParam().fault);
    try {
        site.WriteDraft(EncodeDraft(SomeDraft(site.SiteFolder(), "after")));
        ADD_FAILURE() << "the write did not fail";
    } catch (const FileError& error) {
        EXPECT_EQ(GetParam().kind, error.GetKind());
    }
    ClearFileFault();

    EXPECT_EQ(before, Read(site.DraftPath()));
    EXPECT_EQ(listing, Listing(site.Folder()));
}

TEST_P(DraftFaultTest, KeepsNoGenerationOfAFailedKeep) {
    SiteState site(Site(), Base());

    InjectFileFault(GetParam().step, GetParam().fault);
    // With two files, a failure must also clear away whatever was already made for the generation.
    EXPECT_THROW(site.BeginGeneration({{"zav_const.js", "x"}, {"zav_action.js", "y"}}, kMorning), FileError);
    ClearFileFault();

    EXPECT_TRUE(site.EarlierStates().empty());
    // Whether folder.txt exists is left open; any other name is a remnant of the failed
    // generation.
    for (const std::string& name : Listing(site.Folder())) EXPECT_EQ("folder.txt", name);
}

TEST_P(DraftFaultTest, TheWriterTellsTheFailureAndWritesOnceItPasses) {
    SiteState site(Site(), Base());
    // Atomic because the callback may run on another thread than the test's. It is declared before
    // writer and so outlives it.
    std::atomic<int> failures{0};
    DraftWriter writer(site, [&failures](const FileError&) { ++failures; });
    const std::string after = EncodeDraft(SomeDraft(site.SiteFolder(), "after"));

    InjectFileFault(GetParam().step, GetParam().fault);
    writer.Write(EncodeDraft(SomeDraft(site.SiteFolder(), "during")));
    // Waits until the failing write has been tried. Without it the fault could be cleared too
    // early, or the later write could take the place of this one, and no failure would be counted.
    writer.Flush();
    ClearFileFault();
    writer.Write(after);
    writer.Flush();

    EXPECT_EQ(1, failures.load());
    EXPECT_EQ(after, Read(site.DraftPath()));
}

constexpr FileError::Kind kFullDisk = FileError::Kind::DiskFull;

// Three faults at each of three steps, nine cases in all. The lambda makes each case's name part
// of the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, DraftFaultTest,
    testing::Values(FaultCase{"NoSpaceAtWrite", FileStep::Write, FileFault::NoSpace, kFullDisk},
                    FaultCase{"NoSpaceAtFlush", FileStep::Flush, FileFault::NoSpace, kFullDisk},
                    FaultCase{"NoSpaceAtRename", FileStep::Rename, FileFault::NoSpace, kFullDisk},
                    FaultCase{"ReadOnlyAtWrite", FileStep::Write, FileFault::ReadOnlyFileSystem,
                              FileError::Kind::ReadOnlyFileSystem},
                    FaultCase{"ReadOnlyAtFlush", FileStep::Flush, FileFault::ReadOnlyFileSystem,
                              FileError::Kind::ReadOnlyFileSystem},
                    FaultCase{"ReadOnlyAtRename", FileStep::Rename, FileFault::ReadOnlyFileSystem,
                              FileError::Kind::ReadOnlyFileSystem},
                    FaultCase{"IoErrorAtWrite", FileStep::Write, FileFault::InputOutput, FileError::Kind::System},
                    FaultCase{"IoErrorAtFlush", FileStep::Flush, FileFault::InputOutput, FileError::Kind::System},
                    FaultCase{"IoErrorAtRename", FileStep::Rename, FileFault::InputOutput, FileError::Kind::System}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(StateFolderTest, TheWriterWritesTheLastOfManyWrites) {
    SiteState site(Site(), Base());
    DraftWriter writer(site, nullptr);

    // Writes may overtake one another before they reach the disk; only the last, "49", has to be
    // there after Flush.
    for (int i = 0; i < 50; ++i) writer.Write(EncodeDraft(SomeDraft(site.SiteFolder(), std::to_string(i))));
    writer.Flush();

    ASSERT_TRUE(site.ReadDraft().draft.has_value());
    EXPECT_EQ("49", site.ReadDraft().draft->state.fields[0].second);
}

TEST_F(StateFolderTest, TheWriterRemovesAfterWhatCameBefore) {
    SiteState site(Site(), Base());
    {
        // The inner scope ends the writer without a Flush, so its destructor must see both
        // requests through, in order. A removal done before the write would leave the draft
        // behind.
        DraftWriter writer(site, nullptr);
        writer.Write(EncodeDraft(SomeDraft(site.SiteFolder(), "x")));
        writer.Remove();
    }

    EXPECT_FALSE(FileExists(site.DraftPath()));
}

}  // namespace
