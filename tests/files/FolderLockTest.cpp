/*
 * Checks that a folder has one holder at a time, whether the second try comes from the same
 * process or a forked one, and that letting go, assigning over or killing the holder frees it. The
 * tests take a lock on a temporary folder and then probe it with IsFree, which tries for a lock of
 * its own. The tests with a second process are built only where there is fork, the one on path
 * forms only on Windows.
 */
#include "FolderLock.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#ifndef _WIN32
#include "ChildProcess.h"
#endif
#include "CoreTestSupport.h"
#include "Errors.h"

namespace fs = std::filesystem;

namespace {

// A lock won by the probe is a temporary that is gone when the function returns, so a true answer
// leaves the folder free and the probe can be repeated.
bool IsFree(const std::string& folder) { return FolderLock::TryLock(folder).has_value(); }

// flock belongs to an open file description: a second lock of the same process conflicts
// with the first as another instance's would.
TEST(FolderLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempFolder folder;
    std::optional<FolderLock> first = FolderLock::TryLock(folder.Path());
    ASSERT_TRUE(first.has_value());

    EXPECT_FALSE(IsFree(folder.Path()));
    first.reset();
    EXPECT_TRUE(IsFree(folder.Path()));
}

TEST(FolderLock, MovedLockKeepsHoldingAndAssignmentLetsTheOldOneGo) {
    TempFolder folder;
    TempFolder other;
    std::optional<FolderLock> first = FolderLock::TryLock(folder.Path());
    std::optional<FolderLock> second = FolderLock::TryLock(other.Path());
    ASSERT_TRUE(first.has_value() && second.has_value());

    std::optional<FolderLock> moved = std::move(first);
    // A moved-from optional still has a value, so this destroys a moved-from FolderLock, which
    // must not free the folder.
    first.reset();
    EXPECT_FALSE(IsFree(folder.Path()));

    *second = std::move(*moved);
    // The same holds after the assignment: the folder now belongs to second, and the lock second
    // had on other is gone.
    moved.reset();
    EXPECT_FALSE(IsFree(folder.Path()));
    EXPECT_TRUE(IsFree(other.Path()));
}

TEST(FolderLock, AddsNothingToTheFolderAndLeavesOthersFree) {
    TempFolder folder;
    TempFolder other;
    PutFile(folder.File("zav_setting.ini"), "x");

    const std::optional<FolderLock> lock = FolderLock::TryLock(folder.Path());

    ASSERT_TRUE(lock.has_value());
    // The one entry is the ini file put there above; a lock file in the folder would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(PathOf(folder.Path())), {}), 1);
    EXPECT_TRUE(IsFree(other.Path()));
}

// Other processes: POSIX (fork).
#ifndef _WIN32
TEST(FolderLock, AnotherProcessIsRefused) {
    TempFolder folder;
    const std::optional<FolderLock> lock = FolderLock::TryLock(folder.Path());
    ASSERT_TRUE(lock.has_value());

    // An empty optional is not equal to 0, so a child that gives no result fails the test as well.
    const std::optional<int> childGotIt = RunInChild([&folder] { return IsFree(folder.Path()) ? 1 : 0; });

    EXPECT_EQ(childGotIt, 0);
}

// A crashed instance holds nothing: the system lets go of the lock when its process ends.
TEST(FolderLock, IsFreeAgainWhenTheHoldingProcessDies) {
    TempFolder folder;
    // The child reports through this pipe, so the parent does not probe the folder before the
    // child has tried to lock it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::optional<FolderLock> lock = FolderLock::TryLock(folder.Path());
        const char held = lock ? 'y' : 'n';
        // _exit keeps the forked copy from returning into the test runner.
        if (write(ready[1], &held, 1) != 1) _exit(1);
        // The child sleeps with the lock held. SIGKILL runs no destructor, so it is the system
        // that has to free the folder.
        pause();
        _exit(0);
    }
    // With the parent's write end closed, a child that dies before it writes makes read return 0
    // instead of waiting for ever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);

    EXPECT_EQ(held, 'y');
    EXPECT_FALSE(IsFree(folder.Path()));
    kill(child, SIGKILL);
    // kill only sends the signal; waitpid returns once the child has ended, so the probe after it
    // does not race with its death.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(IsFree(folder.Path()));
}

#endif

TEST(FolderLock, FolderThatCannotBeOpenedIsAFileError) {
    TempFolder folder;
    PutFile(folder.File("file"), "x");

    // Neither path may come back as an empty optional, which is the answer for a folder that is
    // already held.
    for (const std::string& path : {folder.File("missing"), folder.File("file")}) {
        try {
            FolderLock::TryLock(path);
            ADD_FAILURE() << "no FileError for " << path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.Path(), path);
        }
    }
}

#ifdef _WIN32
// The mutex is named after the folder's full path, letter case aside: every way of writing
// one folder names one lock.
TEST(FolderLock, EveryFormOfTheFolderIsOneLock) {
    TempFolder folder;
    std::string upper = folder.Path();
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const std::optional<FolderLock> lock = FolderLock::TryLock(folder.Path());
    ASSERT_TRUE(lock.has_value());

    for (const std::string& form : {upper, folder.Path() + "\\", JoinPath(folder.File("sub"), "..")}) {
        // The form that goes through sub and back needs sub to exist, so it is created just before
        // that form is tried.
        if (form.find("sub") != std::string::npos) fs::create_directory(PathOf(folder.File("sub")));
        EXPECT_FALSE(IsFree(form)) << form;
    }
}
#endif

}  // namespace
