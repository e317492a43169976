/*
 * The tests run the file functions on real files in temporary folders and check both what a call
 * reports and what it leaves on disk. Outcome turns a call into a number, so the same comparison
 * works for a call made in place and for one made in a child process, whose exit status carries
 * the number. Table-driven suites pair a struct of inputs with one test body and an array of
 * cases. Many tests also count the folder's entries, which exposes a temporary file left behind.
 * The Windows and POSIX parts are compiled separately, because hidden marks and held files on one
 * side and modes, owners and links on the other need different system calls.
 */
#include "FileIo.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "FileIo_win.h"

#include <chrono>
#include <thread>
#include <vector>
#else
#include <acl/libacl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#ifndef _WIN32
#include "ChildProcess.h"
#endif
#include "CoreTestSupport.h"
#include "Errors.h"

namespace fs = std::filesystem;

namespace {

// What a call did, as a number that also passes through a child's exit status.
constexpr int kReturned = 0;
// The offset of 10 keeps a refusal apart from kReturned even for the kind whose value is 0, which
// becomes 10. The sum has to stay below 256, since an exit status keeps only eight bits.
constexpr int Refused(FileError::Kind kind) { return 10 + static_cast<int>(kind); }

// Calls that return a value are wrapped in a lambda that drops it. Only a FileError becomes a
// number; an exception of another type passes through to the caller.
int Outcome(const std::function<void()>& call) {
    try {
        call();
        return kReturned;
    } catch (const FileError& error) {
        return Refused(error.GetKind());
    }
}

struct JoinCase {
    std::string name;
    std::string folder;
    std::string expected;
};

class JoinPathCases : public ::testing::TestWithParam<JoinCase> {};

// The second argument is a bare file name, so the cases differ in how the folder ends: "/opt/zav"
// gains a separator, while "/opt/zav/" and the root "/" must not gain a second one.
TEST_P(JoinPathCases, UsesExactlyOneSeparator) {
    EXPECT_EQ(JoinPath(GetParam().folder, "zav_setting.ini"), GetParam().expected);
}

// A separator already at the end is kept as it was written: "C:/tools/" keeps its forward slashes
// and gets no backslash. A root consists of its separator, so "C:\" must come through whole.
const JoinCase kJoinCases[] = {
#ifdef _WIN32
    {"DriveRoot", "C:\\", "C:\\zav_setting.ini"},
    {"Folder", "C:\\tools", "C:\\tools\\zav_setting.ini"},
    {"FolderWithSeparator", "C:\\tools\\", "C:\\tools\\zav_setting.ini"},
    {"FolderWithSlash", "C:/tools/", "C:/tools/zav_setting.ini"},
    {"Share", "\\\\server\\share", "\\\\server\\share\\zav_setting.ini"},
    {"JapaneseFolder", "C:\\デスクトップ", "C:\\デスクトップ\\zav_setting.ini"},
#else
    {"Root", "/", "/zav_setting.ini"},
    {"Folder", "/opt/zav", "/opt/zav/zav_setting.ini"},
    {"FolderWithSeparator", "/opt/zav/", "/opt/zav/zav_setting.ini"},
#endif
};

// The last argument generates the test names. GoogleTest requires them to be unique within a suite
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JoinPathCases, ::testing::ValuesIn(kJoinCases), CaseName());

struct FolderCase {
    std::string name;
    std::string path;
    std::string folder;
};

class FolderOfCases : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfCases, IsThePartBeforeTheLastSeparator) { EXPECT_EQ(FolderOf(GetParam().path), GetParam().folder); }

// Two cases have no ordinary part before the separator. For "/zav_setting.ini" the separator is
// itself the folder, so the answer is "/" and not an empty string; a name alone lies in the
// current folder, ".". A drive root likewise keeps its backslash, because "C:" without it means
// the current folder of that drive.
const FolderCase kFolderCases[] = {
    {"FileInAFolder", "/opt/zav/zav_setting.ini", "/opt/zav"},
    {"FileAtTheRoot", "/zav_setting.ini", "/"},
    {"RelativePath", "zav/zav_setting.ini", "zav"},
    {"NameAlone", "zav_setting.ini", "."},
#ifdef _WIN32
    {"DriveRoot", "C:\\zav_setting.ini", "C:\\"},
    {"ForwardSlashOnWindows", "C:\\zav/zav_setting.ini", "C:\\zav"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, FolderOfCases, ::testing::ValuesIn(kFolderCases), CaseName());

// The same shape: a path, and the folder as the program keeps it.
class TrailingSeparatorCases : public ::testing::TestWithParam<FolderCase> {};

TEST_P(TrailingSeparatorCases, GoButTheRootKeepsItsOwn) {
    EXPECT_EQ(WithoutTrailingSeparators(GetParam().path), GetParam().folder);
}

// All separators at the end go, not just one, but a root keeps exactly one: "//" becomes "/". What
// counts as a separator depends on the platform: on Windows "C:\zav\/" loses both characters,
// while on POSIX a backslash is an ordinary character of a name and has to stay.
const FolderCase kTrailingCases[] = {
    {"None", "/opt/zav", "/opt/zav"},
    {"One", "/opt/zav/", "/opt/zav"},
    {"Several", "/opt/zav//", "/opt/zav"},
    {"Root", "/", "/"},
    {"RootTwice", "//", "/"},
    {"Relative", "zav/", "zav"},
#ifdef _WIN32
    {"DriveRoot", "C:\\", "C:\\"},
    {"DriveRootTwice", "C:\\\\", "C:\\"},
    {"BackslashAndSlash", "C:\\zav\\/", "C:\\zav"},
#else
    {"BackslashIsPartOfTheName", "/opt/zav\\", "/opt/zav\\"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, TrailingSeparatorCases, ::testing::ValuesIn(kTrailingCases), CaseName());

TEST(SyncFolder, MissingFolderIsAFileErrorNamingIt) {
    TempFolder folder;

    // The existing folder is tried first, which shows that the error below comes from the folder
    // being missing and not from syncing folders in general.
    EXPECT_EQ(Outcome([&] { SyncFolder(folder.Path()); }), kReturned);
    try {
        SyncFolder(folder.File("missing"));
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), folder.File("missing"));
    }
}

#ifdef _WIN32
constexpr const char* kTestProgram = "files_tests.exe";
#else
// This must equal the file name of the built test program, since the next test looks for that name
// in the folder that ProgramFolder returns.
constexpr const char* kTestProgram = "files_tests";
#endif

TEST(ProgramFolder, HoldsTheRunningProgram) {
    EXPECT_TRUE(fs::exists(PathOf(JoinPath(ProgramFolder(), kTestProgram))));
}

// On POSIX a folder can be opened for reading and fails only later, so success in opening is no
// proof of a file. The error has to name the path and give Read as the action.
TEST(ReadWholeFile, FolderIsAReadError) {
    TempFolder folder;
    fs::create_directory(PathOf(folder.File("zav_setting.ini")));

    try {
        ReadWholeFile(folder.File("zav_setting.ini"), kTestFileLimit);
        FAIL() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Path(), folder.File("zav_setting.ini"));
        EXPECT_EQ(e.GetAction(), FileError::Action::Read) << e.what();
    }
}

TEST(ReadWholeFile, MissingFileIsNoFile) {
    TempFolder folder;

    // Absence is an ordinary result, an empty optional, and not an exception. Callers can
    // therefore tell "no file yet" from a file that exists but cannot be read.
    EXPECT_EQ(ReadWholeFile(folder.File("none"), kTestFileLimit), std::nullopt);
}

// A file over its limit is refused by the size it has, never read whole; one at its limit is read.
TEST(ReadWholeFile, LargerThanItsLimitIsRefusedWithItsSize) {
    TempFolder folder;
    const std::string bytes(200000, 'x');
    ReplaceFileAtomically(folder.File("big.js"), bytes);

    // The limit is inclusive: 200000 bytes pass a limit of 200000, and one less refuses them. The
    // error then carries both numbers, the size found and the limit applied.
    EXPECT_EQ(ReadWholeFile(folder.File("big.js"), 200000), bytes);
    try {
        ReadWholeFile(folder.File("big.js"), 199999);
        FAIL() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.GetKind(), FileError::Kind::TooLarge);
        EXPECT_EQ(e.GetAction(), FileError::Action::Read);
        EXPECT_EQ(e.Path(), folder.File("big.js"));
        EXPECT_EQ(e.Size(), 200000u);
        EXPECT_EQ(e.Limit(), 199999u);
    }
}

#ifndef _WIN32
// The system's own files say they are regular; some never end. Refused by what they are, at once.
TEST(ReadWholeFile, FileOfTheSystemIsRefusedByWhatItIs) {
    for (const char* path : {"/proc/self/pagemap", "/proc/self/status", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        // Which of these files exist depends on the kernel and its settings, so a missing one is
        // passed over. A size check would not stop those in /proc, because they report a size of 0
        // whatever reading them yields.
        if (!fs::exists(path)) continue;
        try {
            ReadWholeFile(path, kTestFileLimit);
            ADD_FAILURE() << path << " was read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.GetKind(), FileError::Kind::NotRegularFile) << path;
            EXPECT_EQ(e.GetForm(), FileError::Form::SystemFile) << path;
        }
    }
}

// A sparse file claims 64 GiB and holds nothing: refused by its size before a byte is read.
TEST(ReadWholeFile, SparseGiantIsRefusedByItsSize) {
    TempFolder folder;
    PutFile(folder.File("zav_setting.ini"), "");
    // Growing a file this way writes no data, so the test needs almost no disk space. The width of
    // std::uintmax_t matters: 64 << 30 is 68719476736, which does not fit in a 32-bit int.
    fs::resize_file(PathOf(folder.File("zav_setting.ini")), std::uintmax_t(64) << 30);

    try {
        ReadWholeFile(folder.File("zav_setting.ini"), 8 << 20);
        FAIL() << "read";
    } catch (const FileError& e) {
        EXPECT_EQ(e.GetKind(), FileError::Kind::TooLarge);
        EXPECT_EQ(e.Size(), std::uint64_t(64) << 30);
    }
}
#endif

TEST(ReplaceFileAtomically, WritesExactlyTheBytes) {
    TempFolder folder;
    // The explicit length of 7 is needed because the text holds a zero byte: without it the string
    // would end after "a". The line break and the bytes that are not valid UTF-8 would show any
    // translation of text on the way to the disk.
    const std::string bytes("a\0b\r\n\x81\x60", 7);

    ReplaceFileAtomically(folder.File("f"), bytes);
    // The first call creates the file and the second replaces it, so both paths are covered. The
    // doubled content, 14 bytes, also tells the second result from the first.
    ReplaceFileAtomically(folder.File("f"), bytes + bytes);

    EXPECT_EQ(ReadWholeFile(folder.File("f"), kTestFileLimit), bytes + bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(PathOf(folder.Path())), {}), 1);
}

TEST(ReplaceFileAtomically, ReplacesTheTargetOfALink) {
    TempFolder folder;
    PutFile(folder.File("target"), "old");
    std::error_code error;
    // The target is a relative name, which the system resolves from the folder of the link and not
    // from the current folder of the process. The link has to be followed in the same way to reach
    // the right file.
    fs::create_symlink("target", PathOf(folder.File("link")), error);
    // Windows lets only some users make symbolic links, and Wine none.
    if (error) GTEST_SKIP() << "no symbolic link can be made here: " << error.message();

    ReplaceFileAtomically(folder.File("link"), "new");

    EXPECT_TRUE(fs::is_symlink(PathOf(folder.File("link"))));
    EXPECT_EQ(ReadWholeFile(folder.File("target"), kTestFileLimit), "new");
}

// Where a file of the folder leads: a link out of it is told with its target and never written
// through unless the caller says so; a link that stays inside works as the file it names.
struct LinkCase {
    // A target can be absolute, relative or missing. The missing ones matter because replacing
    // through such a link would create a file, so the place it would be created in has to be
    // judged too.
    std::string name;
    std::string target;  // of the link "zav_const.js"; "@" stands for the outside folder
    bool leadsOut;
};

// Two separate temporary folders stand for inside and outside. A skip in SetUp also skips the test
// body, so the body can rely on the link being there.
class LinkCases : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override {
        PutFile(m_outside.File("bashrc"), "mine");
        fs::create_directory(PathOf(m_folder.File("sub")));
        PutFile(m_folder.File("sub/inside.js"), "inside");
        std::string target = GetParam().target;
        // The marks are replaced here because the outside folder's path is known only at run time:
        // "@/bashrc" becomes that path followed by "/bashrc".
        if (target.starts_with("@")) target = m_outside.Path() + target.substr(1);
        // "../bashrc" becomes "../", the outside folder's own name and "/bashrc". This reaches the
        // file only while both temporary folders lie in the same parent folder.
        if (target.starts_with("..")) target = "../" + Utf8Of(PathOf(m_outside.Path()).filename()) + target.substr(2);
        std::error_code error;
        fs::create_symlink(PathOf(target), PathOf(m_path), error);
        if (error) GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
    }

    TempFolder m_folder;
    TempFolder m_outside;
    // Members are initialised in the order of their declaration, so m_path has to come after
    // m_folder, whose path it uses.
    std::string m_path = m_folder.File("zav_const.js");
};

TEST_P(LinkCases, LeadOutOnlyWhereTheTargetIsOutsideTheFolder) {
    const std::optional<std::string> target = LinkTargetOutsideFolder(m_path);
    // The default call comes first, without permission to leave the folder. For a link that stays
    // inside, it writes "new" through the link; for one that leads out, it must refuse and change
    // nothing.
    const int refused = Outcome([this] { ReplaceFileAtomically(m_path, "new"); });

    EXPECT_EQ(target.has_value(), GetParam().leadsOut) << target.value_or("(inside)");
    EXPECT_EQ(refused, GetParam().leadsOut ? Refused(FileError::Kind::LinkLeavesFolder) : kReturned);
    // This check has to come before the call with OutsideLink::Follow, which overwrites this very
    // file in the cases that point at "bashrc".
    EXPECT_EQ(FileBytes(m_outside.File("bashrc")), "mine");
    EXPECT_TRUE(fs::is_symlink(PathOf(m_path)));
    if (target) {
        // Only the outside folder's own name is looked for, so the check does not depend on how
        // the rest of the path is spelled.
        EXPECT_NE(target->find(Utf8Of(PathOf(m_outside.Path()).filename())), std::string::npos) << *target;
        // With the caller's consent the same link is written through. For "@/new_file" this
        // creates the target, and reading through the link then has to find the new bytes.
        ReplaceFileAtomically(m_path, "followed", OutsideLink::Follow);
        EXPECT_EQ(ReadWholeFile(m_path, kTestFileLimit), "followed");
    }
}

// "sub/../sub/inside.js" contains ".." and still ends inside the folder, so a search for ".." in
// the text would judge it wrongly. What counts is where the path ends.
const LinkCase kLinkCases[] = {
    {"SameFolder", "sub/../sub/inside.js", false},
    {"SubFolder", "sub/inside.js", false},
    {"Absolute", "@/bashrc", true},
    {"UpAndOut", "../bashrc", true},
    {"MissingFileOutside", "@/new_file", true},
    {"MissingFileInside", "sub/new.js", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinkCases, ::testing::ValuesIn(kLinkCases), CaseName());

// An ordinary file and a missing one give the same empty answer, so an empty answer does not prove
// that the file exists.
TEST(LinkTargetOutsideFolder, FileThatIsNoLinkIsNone) {
    TempFolder folder;
    PutFile(folder.File("zav_const.js"), "x");

    EXPECT_EQ(LinkTargetOutsideFolder(folder.File("zav_const.js")), std::nullopt);
    EXPECT_EQ(LinkTargetOutsideFolder(folder.File("missing.js")), std::nullopt);
}

// A file cannot take the place of a folder, so the replacement has to fail. The one entry left
// must be the folder itself: a second one would be a temporary file that the failure did not clear
// away.
TEST(ReplaceFileAtomically, FailureLeavesNoTemporaryFile) {
    TempFolder folder;
    fs::create_directory(PathOf(folder.File("dir")));
    PutFile(JoinPath(folder.File("dir"), "inner"), "x");

    EXPECT_THROW(ReplaceFileAtomically(folder.File("dir"), "new"), FileError);

    EXPECT_TRUE(fs::is_directory(PathOf(folder.File("dir"))));
    EXPECT_EQ(std::distance(fs::directory_iterator(PathOf(folder.Path())), {}), 1);
}

TEST(RemoveStaleTemporaryFiles, ManyLeftoversAllGo) {
    TempFolder folder;
    // "abc" and a number from 100 to 149 make exactly six characters after the prefix, the form
    // that the clean-up accepts. Starting at 0 would give names such as "abc0", which are too
    // short to be removed.
    for (int i = 0; i < 50; ++i) PutFile(folder.File(".zav_tmp_abc" + std::to_string(100 + i)), "half");

    RemoveStaleTemporaryFiles(folder.Path());

    EXPECT_TRUE(fs::is_empty(PathOf(folder.Path())));
}

// A folder that cannot be listed is reported, not treated as one without leftovers. The error
// names the folder, as no single file in it is at fault.
TEST(RemoveStaleTemporaryFiles, MissingFolderIsAReadError) {
    TempFolder folder;

    try {
        RemoveStaleTemporaryFiles(folder.File("missing"));
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), folder.File("missing"));
        EXPECT_EQ(error.GetAction(), FileError::Action::Read);
    }
}

#ifdef _WIN32
// Windows: the marks a user sets on a file, other programs holding it, and long paths.

DWORD Attributes(const std::string& path) { return GetFileAttributesW(WidePath(path).c_str()); }

// The names in the folder, for a failure's message.
std::string Entries(const TempFolder& folder) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(PathOf(folder.Path())))
        names += Utf8Of(entry.path().filename()) + " ";
    return names;
}

// A count of 1 after a replacement means that only the target is left. The tests print Entries
// beside it, so that a failure shows which name was too many.
std::size_t EntryCount(const TempFolder& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(PathOf(folder.Path())), {}));
}

TEST(ReplaceFileAtomically, KeepsTheHiddenMark) {
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    // The mark belongs to the file and not to its name, so a new file put in its place would be
    // visible unless the mark is carried over to it.
    ASSERT_TRUE(SetFileAttributesW(WidePath(folder.File("f")).c_str(), FILE_ATTRIBUTE_HIDDEN));

    ReplaceFileAtomically(folder.File("f"), "new");

    EXPECT_EQ(ReadWholeFile(folder.File("f"), kTestFileLimit), "new");
    EXPECT_NE(Attributes(folder.File("f")) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(EntryCount(folder), 1u) << Entries(folder);
}

TEST(ReplaceFileAtomically, RefusesAReadOnlyFileNamingIt) {
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    ASSERT_TRUE(SetFileAttributesW(WidePath(folder.File("f")).c_str(), FILE_ATTRIBUTE_READONLY));

    try {
        ReplaceFileAtomically(folder.File("f"), "new");
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.GetKind(), FileError::Kind::ReadOnly);
        EXPECT_EQ(e.Path(), folder.File("f"));
        EXPECT_NE(std::string(e.what()).find(folder.File("f")), std::string::npos) << e.what();
    }

    // The mark comes off before the test ends, because DeleteFile refuses a read-only file and the
    // temporary folder has to be cleared.
    SetFileAttributesW(WidePath(folder.File("f")).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadWholeFile(folder.File("f"), kTestFileLimit), "old");
    EXPECT_EQ(EntryCount(folder), 1u) << Entries(folder);
}

TEST(ReplaceFileAtomically, LeftoversOfOtherSavesDoNotBlockIt) {
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    PutFile(folder.File("f.tmp"), "left over");
    PutFile(folder.File(".zav_tmp_AAAAAA"), "left over");

    ReplaceFileAtomically(folder.File("f"), "new");
    ReplaceFileAtomically(folder.File("f"), "newer");

    EXPECT_EQ(ReadWholeFile(folder.File("f"), kTestFileLimit), "newer");
    // The three entries are "f" and the two leftovers. A replacement neither trips over files of
    // earlier saves nor removes them, and both of its runs clear away their own temporary file.
    EXPECT_EQ(EntryCount(folder), 3u) << Entries(folder);
}

// Opens the file as a scanner or an editor does for a moment: others may read, not replace.
HANDLE HoldOpen(const std::string& path) {
    // Sharing only reading means that, while the handle is open, Windows refuses to delete the
    // file, rename it or rename another over it. The caller owns the handle and has to close it; a
    // failure gives INVALID_HANDLE_VALUE, not null.
    return CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(ReplaceFileAtomically, WaitsForAProgramThatHoldsTheFileForAMoment) {
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    const HANDLE held = HoldOpen(folder.File("f"));
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The handle is checked before this thread starts, because a failed ASSERT returns from the
    // test at once, and destroying a thread that was not joined ends the whole program. From here
    // on the thread is the one that closes the handle.
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CloseHandle(held);
    });

    // The macro catches an exception as well as reporting it, so the join below is reached even
    // when the replacement fails. The call has to keep trying for the 300 milliseconds until the
    // handle is closed.
    EXPECT_NO_THROW(ReplaceFileAtomically(folder.File("f"), "new"));

    release.join();
    EXPECT_EQ(ReadWholeFile(folder.File("f"), kTestFileLimit), "new");
    EXPECT_EQ(EntryCount(folder), 1u) << Entries(folder);
}

TEST(ReplaceFileAtomically, FileHeldForLongFailsAndKeepsTheOldFile) {
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    const HANDLE held = HoldOpen(folder.File("f"));
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    // The handle stays open for the whole call, so waiting cannot help and the call must give up
    // by itself. The error names the file the user knows, not a temporary one, and gives a reason.
    try {
        ReplaceFileAtomically(folder.File("f"), "new");
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Path(), folder.File("f"));
        EXPECT_FALSE(e.Reason().empty());
    }

    // Closing after the try block covers both ways out of it. The file could not be deleted with
    // the folder while the handle was still open.
    CloseHandle(held);
    EXPECT_EQ(ReadWholeFile(folder.File("f"), kTestFileLimit), "old");
    EXPECT_EQ(EntryCount(folder), 1u) << Entries(folder);
}

TEST(ReplaceFileAtomically, PathsOfMoreThan260Characters) {
    TempFolder folder;
    std::string deep = folder.Path();
    std::vector<std::string> made;
    // Each level adds 41 characters, a separator and forty letters. From a folder path of 50
    // characters, seven levels give 337, and the loop stops at the first length of 300 or more.
    // CreateDirectoryW makes one level at a time, so each parent exists before its child.
    while (deep.size() < 300) {
        deep = JoinPath(deep, std::string(40, 'd'));
        ASSERT_TRUE(CreateDirectoryW(WidePath(deep).c_str(), nullptr)) << GetLastError();
        made.push_back(deep);
    }
    const std::string file = JoinPath(deep, "zav_setting.ini");

    ReplaceFileAtomically(file, "old");
    ReplaceFileAtomically(file, "new");

    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(ReadWholeFile(file, kTestFileLimit), "new");
    // Removed here: the folder's own clean-up goes through functions limited to 260 characters.
    EXPECT_TRUE(DeleteFileW(WidePath(file).c_str()));
    // RemoveDirectoryW removes only empty folders, so the deepest one goes first and the list is
    // walked backwards.
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(WidePath(*it).c_str());
}
#endif

// POSIX: modes, owners, ACLs, odd files, links and the temporary files of earlier runs.
#ifndef _WIN32
TEST(ReplaceFileAtomically, KeepsThePermissions) {
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    // This is mode 0640. It differs from 0600, which mkstemp gives a new file, and from 0644, the
    // usual result under a umask of 022, so finding it afterwards shows that the mode was carried
    // over.
    fs::permissions(folder.File("f"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ReplaceFileAtomically(folder.File("f"), "new");

    EXPECT_EQ(fs::status(folder.File("f")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplaceFileAtomically, ReadOnlyFolderKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder.File("f");
    PutFile(path, "old");
    const auto replace = [&path] { return Outcome([&path] { ReplaceFileAtomically(path, "new"); }); };
    // The value is optional because a child may end without giving a result. Comparing an empty
    // optional with a number is simply unequal, so that case fails the test too.
    std::optional<int> outcome;
    if (geteuid() == 0) {
        // Root writes into any folder: the replacement runs as nobody, who owns the file but
        // may not write into root's folder.
        if (!NobodyIds()) GTEST_SKIP() << "no user nobody to drop to";
        ASSERT_EQ(chown(path.c_str(), NobodyIds()->uid, NobodyIds()->gid), 0);
        fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
        // The change of user happens in a child because the test process has to stay root for the
        // remaining tests. The 200 reports that the change failed; it matches no expected outcome,
        // so it cannot pass for a refusal.
        outcome = RunInChild([&replace] { return BecomeNobody() ? replace() : 200; });
    } else {
        fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        outcome = replace();
        // Write permission comes back before the temporary folder is removed, since a normal user
        // cannot delete entries from a folder without it.
        fs::permissions(folder.Path(), fs::perms::owner_all);
    }

    // The folder, not the file, is what this user may not write.
    EXPECT_EQ(outcome, Refused(FileError::Kind::NoPermission));
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

// Names that are no regular file: opening one to read could wait for ever (a FIFO with no
// writer), so every call runs in a child with a time limit and a hang fails the test.
struct OddFileCase {
    std::string name;
    // The function creates the entry at the given path. It returns void because the ASSERT macros
    // may be used only in functions that do.
    std::function<void(const std::string& path)> make;
};

class OddFileCases : public ::testing::TestWithParam<OddFileCase> {
protected:
    // A failed ASSERT inside make leaves only that function, but GoogleTest does not run the test
    // body after a fatal failure in SetUp, so the body never works on a half-made entry.
    void SetUp() override { GetParam().make(m_path); }

    TempFolder m_folder;
    std::string m_path = m_folder.File("zav_setting.ini");
};

TEST_P(OddFileCases, IsNeitherReadNorReplaced) {
    const std::string path = m_path;
    struct stat before {};
    // lstat describes the entry itself and does not follow a link. In the case "LinkToFifo" it
    // therefore sees the link, and the later comparison shows whether the link was replaced.
    ASSERT_EQ(lstat(path.c_str(), &before), 0);

    const auto read =
        RunInChild([&path] { return Outcome([&path] { ReadWholeFile(path, kTestFileLimit); }); }, std::chrono::seconds(5));
    const auto check =
        RunInChild([&path] { return Outcome([&path] { CheckReplaceable(path); }); }, std::chrono::seconds(5));
    const auto replace = RunInChild([&path] { return Outcome([&path] { ReplaceFileAtomically(path, "new"); }); },
                                    std::chrono::seconds(5));

    EXPECT_EQ(read, Refused(FileError::Kind::NotRegularFile)) << "nullopt: it hung or crashed";
    EXPECT_EQ(check, Refused(FileError::Kind::NotRegularFile));
    EXPECT_EQ(replace, Refused(FileError::Kind::NotRegularFile));
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    // The comparison adds 1 when it is true: "LinkToFifo" has two entries, the link and the FIFO
    // behind it, and the other cases have one.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), {}), 1 + (GetParam().name == "LinkToFifo"));
}

void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }

// GoogleTest finds this function by argument-dependent lookup, so it has to be in the namespace of
// the type. Without it, a failure would print the bytes of the struct instead of the case's name.
void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }

const OddFileCase kOddFileCases[] = {
    {"Fifo", MakeFifo},
    {"LinkToFifo",
     [](const std::string& path) {
         MakeFifo(path + ".fifo");
         fs::create_symlink(path + ".fifo", path);
     }},
    {"Folder", [](const std::string& path) { fs::create_directory(path); }},
    {"Socket",
     [](const std::string& path) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The path has to be shorter than the array, not equal to it, to leave room for a final
         // zero. copy does not write one; it comes from the zero-initialised address.
         ASSERT_LT(path.size(), sizeof address.sun_path);
         path.copy(address.sun_path, path.size());
         ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         // bind creates the entry in the folder, and closing the descriptor does not remove it.
         // The socket file is thus still there for the test with nobody listening.
         close(fd);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, OddFileCases, ::testing::ValuesIn(kOddFileCases), CaseName());

// A file without any write bit is refused as Windows refuses it, also to root; the old
// bytes stay.
struct ReadOnlyCase {
    std::string name;
    fs::perms mode;
};

class ReadOnlyCases : public ::testing::TestWithParam<ReadOnlyCase> {};

// The kernel lets root write whatever the mode says, so an attempt to write cannot detect the mark
// for root. The refusal has to come from the mode bits themselves.
TEST_P(ReadOnlyCases, AreRefusedNamingTheFile) {
    TempFolder folder;
    const std::string path = folder.File("zav_action.js");
    PutFile(path, "old");
    fs::permissions(path, GetParam().mode);

    try {
        ReplaceFileAtomically(path, "new");
        ADD_FAILURE() << "replaced a read-only file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetKind(), FileError::Kind::ReadOnly);
        EXPECT_EQ(error.Path(), path);
    }

    // The check alone must agree with the replacement, so that a caller can learn of the refusal
    // before it starts to write.
    EXPECT_EQ(Outcome([&path] { CheckReplaceable(path); }), Refused(FileError::Kind::ReadOnly));
    // Mode 0 also forbids reading, so the file has to be opened up before a normal user can
    // compare its bytes.
    fs::permissions(path, fs::perms::owner_all);
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

const ReadOnlyCase kReadOnlyCases[] = {
    {"EveryoneRead", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
    {"OwnerReadOnly", fs::perms::owner_read},
    {"ReadAndExecute", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec},
    {"NoPermissionAtAll", fs::perms::none},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyCases, ::testing::ValuesIn(kReadOnlyCases), CaseName());

TEST(CheckReplaceable, WritableAndMissingFilesPass) {
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    // Mode 0200 has no read bit: to pass the check, a file has to be writable and need not be
    // readable. A missing file passes as well, since nothing stands in the way of creating it.
    fs::permissions(folder.File("f"), fs::perms::owner_write);

    EXPECT_EQ(Outcome([&] { CheckReplaceable(folder.File("f")); }), kReturned);
    EXPECT_EQ(Outcome([&] { CheckReplaceable(folder.File("missing")); }), kReturned);
}

// A file without write permission for this user: its owner may lift the read-only mark; any
// other user is told that the file is not theirs to write.
TEST(CheckReplaceable, FileTheUserMayNotWriteIsReadOnlyOnlyToItsOwner) {
    if (geteuid() != 0 || !NobodyIds()) GTEST_SKIP() << "needs root to drop to nobody";
    struct Case {
        const char* name;
        // False leaves the file with root, who runs the test and created it; true hands it to
        // nobody, the user who then tries to replace it.
        bool nobodysFile;
        fs::perms mode;
        FileError::Kind kind;
    };
    const fs::perms r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // The third case has mode 0466. POSIX checks one class of bits only, and for the owner that is
    // the owner's, so nobody may not write the file although group and others may. As its owner,
    // nobody could change the mode, hence ReadOnly and not NoPermission.
    const Case cases[] = {
        {"another user's file", false, r | fs::perms::owner_write, FileError::Kind::NoPermission},
        {"another user's file without a write bit", false, r, FileError::Kind::NoPermission},
        {"own file, others may write", true, r | fs::perms::group_write | fs::perms::others_write,
         FileError::Kind::ReadOnly},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.File("zav_const.js");
        PutFile(path, "old");
        fs::permissions(path, c.mode);
        // The folder belongs to nobody in every case, so creating and renaming files there is
        // allowed and the refusal can come only from the file.
        ASSERT_EQ(chown(folder.Path().c_str(), NobodyIds()->uid, NobodyIds()->gid), 0);
        if (c.nobodysFile) {
            ASSERT_EQ(chown(path.c_str(), NobodyIds()->uid, NobodyIds()->gid), 0);
        }

        const auto outcome = RunInChild([&path] {
            if (!BecomeNobody()) return 200;
            return Outcome([&path] { ReplaceFileAtomically(path, "new"); });
        });

        EXPECT_EQ(outcome, Refused(c.kind)) << c.name;
        EXPECT_EQ(FileBytes(path), "old") << c.name;
    }
}

// Symbolic links that never reach a file are an error, never replaced by a regular file.
struct LinkLoopCase {
    std::string name;
    // The first link in the list is the one the test opens, so a chain has to begin with its entry
    // point.
    std::vector<std::pair<std::string, std::string>> links;  // name, target
};

class LinkLoopCases : public ::testing::TestWithParam<LinkLoopCase> {};

TEST_P(LinkLoopCases, AreReportedAndKept) {
    TempFolder folder;
    // A symbolic link may name something that does not exist yet, which is what allows a circle to
    // be built one link at a time.
    for (const auto& [name, target] : GetParam().links) fs::create_symlink(target, folder.File(name));
    const std::string path = folder.File(GetParam().links.front().first);

    EXPECT_EQ(Outcome([&path] { ReadWholeFile(path, kTestFileLimit); }), Refused(FileError::Kind::LinkLoop));
    EXPECT_EQ(Outcome([&path] { CheckReplaceable(path); }), Refused(FileError::Kind::LinkLoop));
    EXPECT_EQ(Outcome([&path] { ReplaceFileAtomically(path, "new"); }), Refused(FileError::Kind::LinkLoop));

    for (const auto& [name, target] : GetParam().links) {
        EXPECT_TRUE(fs::is_symlink(folder.File(name))) << name;
        // read_symlink returns the stored text without resolving it, so even "./zav_setting.ini"
        // has to come back unchanged, with its "./".
        EXPECT_EQ(fs::read_symlink(folder.File(name)), target) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), GetParam().links.size());
}

// A chain of count links, link0 -> link1 -> ... -> the last link -> "file".
std::vector<std::pair<std::string, std::string>> LinkChain(int count, const std::string& end) {
    std::vector<std::pair<std::string, std::string>> links;
    for (int i = 0; i < count; ++i) {
        // With a count of 3 and the end "file", the pairs are link0 to link1, link1 to link2 and
        // link2 to "file". Only the last link gets the end; a count of 0 gives an empty list.
        links.emplace_back("link" + std::to_string(i), i + 1 < count ? "link" + std::to_string(i + 1) : end);
    }
    return links;
}

void PrintTo(const LinkLoopCase& c, std::ostream* os) { *os << c.name; }

// Linux follows at most 40 links while it resolves one path, so a chain of 41 fails like a circle
// although it does come to an end.
const LinkLoopCase kLinkLoopCases[] = {
    {"PointsAtItself", {{"zav_setting.ini", "zav_setting.ini"}}},
    {"PointsAtItselfByFullName", {{"zav_setting.ini", "./zav_setting.ini"}}},
    {"TwoLinksInACircle", {{"zav_setting.ini", "other"}, {"other", "zav_setting.ini"}}},
    {"ChainLongerThanTheSystemFollows", LinkChain(41, "file")},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinkLoopCases, ::testing::ValuesIn(kLinkLoopCases), CaseName());

TEST(ReplaceFileAtomically, FollowsTheLongestChainTheSystemFollows) {
    TempFolder folder;
    PutFile(folder.File("file"), "old");
    // One link fewer than in the loop case above: together they fix the boundary, where 40 links
    // are followed and 41 are refused. Code that resolves links itself has to stop at the same
    // count as the system.
    for (const auto& [name, target] : LinkChain(40, "file")) fs::create_symlink(target, folder.File(name));

    ReplaceFileAtomically(folder.File("link0"), "new");

    EXPECT_EQ(FileBytes(folder.File("file")), "new");
    // symlink_status looks at the entry without following it, so this shows that "file" itself is
    // still a regular file. The loop below shows that none of the links on the way was replaced.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.File("file"))));
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(fs::is_symlink(folder.File("link" + std::to_string(i)))) << i;
}

// What the user set on a file stays on it after a replacement.
class ReplaceKeeps : public ::testing::Test {
protected:
    void SetUp() override { PutFile(m_path, "old"); }

    TempFolder m_folder;
    std::string m_path = m_folder.File("zav_setting.ini");
};

// Failures come back as text in brackets instead of stopping the test, so a comparison that fails
// shows the reason. The result is copied into a string before acl_free releases the memory that
// the library allocated.
std::string AclText(const std::string& path) {
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!acl) return "(no ACL: " + std::string(std::strerror(errno)) + ")";
    char* text = acl_to_any_text(acl, nullptr, ',', 0);
    std::string result = text ? text : "(none)";
    acl_free(text);
    acl_free(acl);
    return result;
}

TEST_F(ReplaceKeeps, AclOfANamedUserWithoutWideningTheGroup) {
    // The group may only read; the mask allows read and write for the named user.
    acl_t acl = acl_from_text("u::rw-,u:nobody:rw-,g::r--,m::rw-,o::---");
    // With a mask in the ACL, the group bits of the file's mode show the mask and not the group's
    // own entry. Here stat shows 0660 although the group may only read, so a replacement that
    // copied just the mode would give the group write access.
    ASSERT_NE(acl, nullptr);
    const int set = acl_set_file(m_path.c_str(), ACL_TYPE_ACCESS, acl);
    // errno is saved at once because acl_free may change it before the checks below look at it.
    const int code = errno;
    acl_free(acl);
    if (set != 0 && (code == ENOTSUP || code == EOPNOTSUPP)) GTEST_SKIP() << "this file system has no POSIX ACLs";
    ASSERT_EQ(set, 0) << std::strerror(code);
    const std::string before = AclText(m_path);

    ReplaceFileAtomically(m_path, "new");

    EXPECT_EQ(AclText(m_path), before);
    EXPECT_NE(AclText(m_path).find("group::r--"), std::string::npos) << AclText(m_path);
    EXPECT_EQ(FileBytes(m_path), "new");
}

TEST_F(ReplaceKeeps, ExtendedAttributes) {
    const std::string value = "ぴよ\0吉";
    if (setxattr(m_path.c_str(), "user.zav.note", value.data(), value.size(), 0) != 0) {
        if (errno == ENOTSUP) GTEST_SKIP() << "this file system has no user extended attributes";
        FAIL() << std::strerror(errno);
    }

    ReplaceFileAtomically(m_path, "new");

    std::string read(64, '\0');
    // getxattr returns the number of bytes and adds no final zero. The result is checked before
    // the cast, since -1 as a std::size_t would be an enormous length, and the buffer is then cut
    // to the bytes received.
    const ssize_t n = getxattr(m_path.c_str(), "user.zav.note", read.data(), read.size());
    ASSERT_GE(n, 0) << std::strerror(errno);
    read.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(read, value);
}

TEST_F(ReplaceKeeps, AnotherUsersOwnershipWhenRunAsRoot) {
    if (geteuid() != 0 || !NobodyIds()) GTEST_SKIP() << "only root may give a file to another user";
    ASSERT_EQ(chown(m_path.c_str(), NobodyIds()->uid, NobodyIds()->gid), 0);
    // A file that root creates belongs to root, so keeping nobody's ownership takes a separate
    // step. The mode is checked with it, including the set-user-ID, set-group-ID and sticky bits
    // that the mask 07777 covers.
    fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ReplaceFileAtomically(m_path, "new");

    struct stat st {};
    ASSERT_EQ(stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, NobodyIds()->uid);
    EXPECT_EQ(st.st_gid, NobodyIds()->gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FileBytes(m_path), "new");
}

// A normal user replaces a file in a folder it may write. What that user cannot give the new
// file is refused before anything is written, never dropped without a word.
struct NormalUserCase {
    std::string name;
    bool ownedByRoot;               // else by nobody
    bool rootsGroup;                // else nogroup
    const char* securityAttribute;  // set by root, which only root may write; or nullptr
    // The two expectations are separate because the check does not foresee every refusal: for the
    // security attribute it returns normally and the replacement still refuses.
    int checked;                    // what CheckReplaceable says before any write
    int expected;                   // what ReplaceFileAtomically does
};

class NormalUserCases : public ::testing::TestWithParam<NormalUserCase> {};

TEST_P(NormalUserCases, KeepOrRefuse) {
    if (geteuid() != 0 || !NobodyIds()) GTEST_SKIP() << "needs root to set the files up and drop to nobody";
    const NormalUserCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("zav_setting.ini");
    PutFile(path, "old");
    ASSERT_EQ(chown(folder.Path().c_str(), NobodyIds()->uid, NobodyIds()->gid), 0);
    const uid_t owner = c.ownedByRoot ? 0 : NobodyIds()->uid;
    const gid_t group = c.rootsGroup ? 0 : NobodyIds()->gid;
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);
    // Mode 0666 lets nobody write even root's file, and the folder is nobody's own. A refusal
    // therefore concerns what a new file could not keep: a normal user cannot give a file to
    // another user, nor to a group that the user is not in.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    if (c.securityAttribute && setxattr(path.c_str(), c.securityAttribute, "x", 1, 0) != 0) {
        GTEST_SKIP() << "cannot set " << c.securityAttribute << ": " << std::strerror(errno);
    }

    const auto asNobody = [](const std::function<void()>& call) {
        return RunInChild([&call] { return BecomeNobody() ? Outcome(call) : 200; });
    };

    // The check runs before the replacement, which may put a new file in place. Each runs in a
    // child of its own, so this process remains root.
    const auto checked = asNobody([&path] { CheckReplaceable(path); });
    const auto replaced = asNobody([&path] { ReplaceFileAtomically(path, "new"); });

    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(replaced, c.expected);
    // The expected bytes follow from what the call reported and not from the table. Even an
    // unexpected outcome thus has to be consistent: "new" after success, "old" after any refusal.
    EXPECT_EQ(FileBytes(path), replaced == kReturned ? "new" : "old");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

void PrintTo(const NormalUserCase& c, std::ostream* os) { *os << c.name; }

const NormalUserCase kNormalUserCases[] = {
    {"OwnFileAndGroup", false, false, nullptr, kReturned, kReturned},
    {"GroupTheUserIsNotIn", false, true, nullptr, Refused(FileError::Kind::OwnerNotKept),
     Refused(FileError::Kind::OwnerNotKept)},
    {"AnotherUsersWritableFile", true, true, nullptr, Refused(FileError::Kind::OwnerNotKept),
     Refused(FileError::Kind::OwnerNotKept)},
    // Only the copy itself finds out; the old file stays all the same.
    {"AttributeOnlyRootMayWrite", false, false, "security.zav_test", kReturned,
     Refused(FileError::Kind::AttributesNotKept)},
};

INSTANTIATE_TEST_SUITE_P(Cases, NormalUserCases, ::testing::ValuesIn(kNormalUserCases), CaseName());

// Only the program's own leftovers go: exactly ".zav_tmp_" and six letters or digits, regular
// files, never through a link.
struct StaleCase {
    std::string name;
    std::string file;
    // The type of the entry is separate from its name, because a name of the right form is not
    // enough: a folder or a link with that name has to stay.
    enum { Regular, Folder, LinkToFile } type;
    bool removed;
};

class StaleTemporaryCases : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleTemporaryCases, RemovesOnlyTheProgramsOwn) {
    TempFolder folder;
    TempFolder elsewhere;
    const StaleCase& c = GetParam();
    PutFile(folder.File("zav_setting.ini"), "settings");
    // The link case points at this file in another folder. Its bytes are checked at the end, which
    // would show a clean-up that followed the link and deleted or changed the target.
    PutFile(elsewhere.File("kept"), "kept");
    switch (c.type) {
        case StaleCase::Regular: PutFile(folder.File(c.file), "half"); break;
        case StaleCase::Folder: fs::create_directory(folder.File(c.file)); break;
        case StaleCase::LinkToFile: fs::create_symlink(elsewhere.File("kept"), folder.File(c.file)); break;
    }

    RemoveStaleTemporaryFiles(folder.Path());

    // symlink_status asks about the entry itself, so a link counts as present whatever its target
    // is. fs::exists on the path alone would follow the link.
    EXPECT_EQ(fs::exists(fs::symlink_status(folder.File(c.file))), !c.removed);
    EXPECT_EQ(FileBytes(folder.File("zav_setting.ini")), "settings");
    EXPECT_EQ(FileBytes(elsewhere.File("kept")), "kept");
}

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

// The names vary one property at a time around ".zav_tmp_Ab3xZ9": five or seven characters after
// the prefix, a hyphen among the six, or no dot in front. The last two cases keep the exact name
// and change only the type of the entry.
const StaleCase kStaleCases[] = {
    {"Leftover", ".zav_tmp_Ab3xZ9", StaleCase::Regular, true},
    {"LeftoverDigits", ".zav_tmp_000000", StaleCase::Regular, true},
    {"FiveCharacters", ".zav_tmp_Ab3xZ", StaleCase::Regular, false},
    {"SevenCharacters", ".zav_tmp_Ab3xZ9q", StaleCase::Regular, false},
    {"OtherCharacter", ".zav_tmp_Ab3-Z9", StaleCase::Regular, false},
    {"WithoutTheDot", "zav_tmp_Ab3xZ9", StaleCase::Regular, false},
    {"UsersOwnFile", ".zav_tmp_notes.txt", StaleCase::Regular, false},
    {"Folder", ".zav_tmp_Ab3xZ9", StaleCase::Folder, false},
    {"LinkToAFile", ".zav_tmp_Ab3xZ9", StaleCase::LinkToFile, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StaleTemporaryCases, ::testing::ValuesIn(kStaleCases), CaseName());

#endif

}  // namespace
