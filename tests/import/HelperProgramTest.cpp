// Which program the scripts' child is: the helper installed beside the program, run only from
// where nobody but its owner can change it, and never from the folder of the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "LimitedChild.h"
#include "ScopedProgramFolder.h"
#include "ScriptChild.h"
#include "ScriptImport.h"
#include "TempFolder.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

// The owner may do everything, group and others may read and enter or run, and nobody but the
// owner may write.
constexpr auto kFolderMode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;

// A program's folder and its helpers' folder as the install lays them out, with a helper that
// may be run.
struct Layout {
    // The modes are set explicitly because new folders get theirs from the umask, which could
    // leave them writable by the group and spoil even the unchanged layout.
    Layout() {
        fs::create_directories(bin);
        fs::create_directories(helpers);
        fs::permissions(bin, kFolderMode);
        // Climbs from the helpers' folder to just below root. This ends only if helpers lies below
        // root, since the parent of the topmost folder is that folder again.
        for (fs::path folder = helpers; folder != root; folder = folder.parent_path())
            fs::permissions(folder, kFolderMode);
        WriteHelper(helper);
    }
    static void WriteHelper(const fs::path& path) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("#!/bin/sh\n", file);
        std::fclose(file);
        fs::permissions(path, kFolderMode);
    }
    // No file is created under the program's name; the path serves to say where the search starts.
    std::string Found() const { return HelperProgramBeside((bin / "zav_setting").string(), kScriptChildName); }

    // Each path is built from one declared before it, so the order of the members matters. All are
    // set before the constructor's body creates the folders.
    TempFolder temp;
    fs::path root = temp.Path();
    fs::path bin = root / "bin";
    // Normalized as text, so that a .. in kHelperFolder is resolved and parent_path climbs the
    // real folders.
    fs::path helpers = (bin / kHelperFolder).lexically_normal();
    fs::path helper = helpers / kScriptChildName;
};

TEST(HelperProgram, IsRunOnlyWhereNobodyButItsOwnerCanChangeIt) {
    struct Case {
        const char* what;
        // Spoils a layout that is otherwise in order, so that each case tests one condition.
        std::function<void(Layout&)> change;
        bool run;
    };
    const Case cases[] = {
        {"as installed", [](Layout&) {}, true},
        {"missing", [](Layout& l) { fs::remove(l.helper); }, false},
        {"not executable", [](Layout& l) { fs::permissions(l.helper, fs::perms::owner_read | fs::perms::owner_write); },
         false},
        {"writable by its group",
         [](Layout& l) { fs::permissions(l.helper, fs::perms::group_write, fs::perm_options::add); }, false},
        {"writable by others",
         [](Layout& l) { fs::permissions(l.helper, fs::perms::others_write, fs::perm_options::add); }, false},
        {"in a folder others may write",
         [](Layout& l) { fs::permissions(l.helpers, fs::perms::others_write, fs::perm_options::add); }, false},
        {"below a folder its group may write",
         [](Layout& l) { fs::permissions(l.helpers.parent_path(), fs::perms::group_write, fs::perm_options::add); },
         false},
        {"a link to a helper elsewhere",
         [](Layout& l) {
             // The moved file keeps its contents and mode, so the refusal is about the link that
             // stands in its place.
             fs::rename(l.helper, l.root / "elsewhere");
             fs::create_symlink(l.root / "elsewhere", l.helper);
         },
         false},
        {"a folder",
         [](Layout& l) {
             fs::remove(l.helper);
             fs::create_directory(l.helper);
             // The folder gets the same mode bits as a real helper, execute included, so the mode
             // alone cannot tell them apart.
             fs::permissions(l.helper, kFolderMode);
         },
         false},
    };
    for (const Case& c : cases) {
        // A fresh layout for each case, so that no change carries over to the next one.
        Layout layout;
        c.change(layout);
        // A refused helper is reported as an empty string, an accepted one by its full path.
        EXPECT_EQ(layout.Found(), c.run ? layout.helper.string() : std::string()) << c.what;
    }
}

TEST(HelperProgram, AnotherUsersHelperIsNotRun) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    Layout layout;
    ASSERT_EQ(::chown(layout.helper.c_str(), 65534, 65534), 0);

    // The mode bits are still those of a helper that may be run; what has changed is whom the file
    // belongs to.
    EXPECT_EQ(layout.Found(), "");
}

#endif

// The files' folder is somebody else's: a helper that stands in it is not run, however the
// folder is named.
TEST(HelperProgram, NoHelperIsRunFromTheFolderOfTheFiles) {
    TempFolder temp;
    const fs::path site = fs::path(temp.Path()) / "site";
    fs::create_directories(site / "tools");
    // The name begins with that of the files' folder but is a folder beside it. Comparing the
    // paths as plain text prefixes would wrongly refuse a helper there.
    fs::create_directories(fs::path(temp.Path()) / "site-tools");
    // Only the folders are created, not the helpers, so the answers below do not depend on a
    // helper file being there.
    const std::string inside = (site / "zav_script_child").string();
    const std::string below = (site / "tools" / "zav_script_child").string();
    const std::string beside = (fs::path(temp.Path()) / "site-tools" / "zav_script_child").string();

    EXPECT_EQ(HelperOutsideFolder(inside, site.string()), "");
    EXPECT_EQ(HelperOutsideFolder(below, site.string()), "");
    EXPECT_EQ(HelperOutsideFolder(below, site.string() + "/"), "");
    EXPECT_EQ(HelperOutsideFolder(beside, site.string()), beside);
    // Where there was no helper to begin with, the answer stays empty.
    EXPECT_EQ(HelperOutsideFolder("", site.string()), "");
#ifndef _WIN32
    // The two names of the folder share no text that shows them to be one, so the link has to be
    // followed, whether it is in the folder's path or in the helper's.
    const fs::path link = fs::path(temp.Path()) / "link";
    fs::create_directory_symlink(site, link);
    EXPECT_EQ(HelperOutsideFolder(inside, link.string()), "") << "the folder named through a link";
    EXPECT_EQ(HelperOutsideFolder((link / "zav_script_child").string(), site.string()), "")
        << "the helper named through a link";
#endif
}

#ifdef ZAV_BUILD_HAS_SCRIPT_CHILD
// Where the build has the helper, the tests' children are the helper, as the program's are.
TEST(HelperProgram, TheScriptsChildIsTheHelperWhereTheBuildHasIt) {
    TempFolder site;
    const ScopedProgramFolder folder(site.Path());

    const std::string program = ScriptChildProgram();
    EXPECT_EQ(fs::path(program).filename().string(), kScriptChildName);
    // The right name alone does not show that the child works, so a script is imported too and its
    // value must arrive in the record.
    const ImportResult imported = ImportScripts("var ZAV_Pet_Name = \"x\";", std::nullopt);
    EXPECT_EQ(imported.record.ZAV_Pet_Name, "x");
}
#endif

}  // namespace
