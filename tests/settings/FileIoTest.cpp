/*
 * Checks path joining, whole-file reads and file replacement on real files and folders. Tests that
 * touch the disk work in a TempFolder, put a file, folder or link in place, make one call, then
 * look at the result through ReadWholeFile or std::filesystem. A read has two separate failure
 * outcomes: a missing file gives an empty optional, while a folder in the file's place throws
 * FileError. For a replacement, both the content and what is left lying in the folder count.
 */
#include "FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Errors.h"
#include "CoreTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct JoinCase {
    std::string name;
    std::string folder;
    std::string expected;
};

class JoinPathCases : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathCases, UsesExactlyOneSeparator) {
    EXPECT_EQ(JoinPath(GetParam().folder, "zav_setting.ini"), GetParam().expected);
}

const JoinCase kJoinCases[] = {
#ifdef _WIN32
    {"DriveRoot", "C:\\", "C:\\zav_setting.ini"},
    {"WindowsFolder", "C:\\tools", "C:\\tools\\zav_setting.ini"},
#endif
    {"Root", "/", "/zav_setting.ini"},
    {"Folder", "/opt/zav", "/opt/zav/zav_setting.ini"},
    {"FolderWithSeparator", "/opt/zav/", "/opt/zav/zav_setting.ini"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JoinPathCases, ::testing::ValuesIn(kJoinCases), CaseName());

TEST(ProgramFolder, HoldsTheRunningProgram) {
    // Passes only while the test executable is named settings_tests and lies directly in
    // ProgramFolder(); renaming the build target breaks it.
    EXPECT_TRUE(fs::exists(JoinPath(ProgramFolder(), "settings_tests")));
}

TEST(ReadWholeFile, FolderIsAReadError) {
    TempFolder folder;
    // A folder under the file's name exists but has no bytes to read, and this holds for root too,
    // unlike a file without read permission.
    fs::create_directory(folder.File("zav_setting.ini"));

    try {
        ReadWholeFile(folder.File("zav_setting.ini"));
        FAIL() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Path(), folder.File("zav_setting.ini"));
        EXPECT_NE(std::string(e.what()).find("を読み込めませんでした"), std::string::npos) << e.what();
    }
}

TEST(ReadWholeFile, MissingFileIsNoFile) {
    TempFolder folder;

    EXPECT_EQ(ReadWholeFile(folder.File("none")), std::nullopt);
}

TEST(ReplaceFile, WritesExactlyTheBytes) {
    TempFolder folder;
    // The explicit length 7 keeps the bytes after the embedded zero; built from the bare literal,
    // the string would end after "a".
    const std::string bytes("a\0b\r\n\x81\x60", 7);

    ReplaceFile(folder.File("f"), bytes);
    // The second call meets an existing file and must leave 14 bytes, neither 7 nor an appended
    // 21.
    ReplaceFile(folder.File("f"), bytes + bytes);

    EXPECT_EQ(ReadWholeFile(folder.File("f")), bytes + bytes);
    // One entry means that only f itself remains, with no helper file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

TEST(ReplaceFile, KeepsThePermissions) {
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    // Mode 0640 differs from the 0644 and 0600 that new files commonly get, so permissions not
    // carried over from the old file show up.
    fs::permissions(folder.File("f"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ReplaceFile(folder.File("f"), "new");

    EXPECT_EQ(fs::status(folder.File("f")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplaceFile, ReplacesTheTargetOfALink) {
    TempFolder folder;
    PutFile(folder.File("target"), "old");
    // The link's text is relative and resolves against the link's own folder, not the working
    // directory.
    fs::create_symlink("target", folder.File("link"));

    ReplaceFile(folder.File("link"), "new");

    // Renaming a new file onto the link's path would turn the link into a plain file and leave
    // target at "old".
    EXPECT_TRUE(fs::is_symlink(folder.File("link")));
    EXPECT_EQ(ReadWholeFile(folder.File("target")), "new");
}

TEST(ReplaceFile, FailureLeavesNoTemporaryFile) {
    TempFolder folder;
    fs::create_directory(folder.File("dir"));
    PutFile(folder.File("dir/inner"), "x");

    EXPECT_THROW(ReplaceFile(folder.File("dir"), "new"), FileError);

    EXPECT_TRUE(fs::is_directory(folder.File("dir")));
    // The iterator does not descend, so dir counts as the one entry and dir/inner is not counted.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

TEST(ReplaceFile, ReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root can write into a read-only folder";
    TempFolder folder;
    PutFile(folder.File("f"), "old");
    // Without write permission on the folder no entry can be added or renamed, yet f itself stays
    // writable: writing in place would succeed here, and the expected FileError would not come.
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_THROW(ReplaceFile(folder.File("f"), "new"), FileError);

    // Write permission returns before the TempFolder goes out of scope, since entries cannot be
    // removed from a folder without it.
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(folder.File("f")), "old");
}

}  // namespace
