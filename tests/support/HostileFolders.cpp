#include "HostileFolders.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "ActionScript.h"
#include "ConstScript.h"
#include "basINI.h"
#include "basMain.h"

namespace {

namespace fs = std::filesystem;

// The table is POSIX's: links, sparse files and pipes are made with its calls.
#ifndef _WIN32
std::string In(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The state every first start leaves: the untouched template and the scripts of an earlier
// output that differ from the template's own.
// (The Windows table is empty: the links and sparse files it needs are POSIX.)
[[maybe_unused]] void TemplateAndScripts(const std::string& folder) {
    Put(In(folder, "zav_setting.ini"), DefaultIniBytes());
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Name = "piyo";
    Put(In(folder, "zav_const.js"), BuildConstScript(record));
    Put(In(folder, "zav_action.js"), BuildActionScript(record));
}

// name becomes a link to target.
void Link(const std::string& folder, const std::string& name, const std::string& target) {
    fs::remove(In(folder, name));
    fs::create_symlink(target, In(folder, name));
}

// name becomes a sparse file of size bytes, holding nothing.
void Sparse(const std::string& folder, const std::string& name, std::uintmax_t size) {
    fs::remove(In(folder, name));
    Put(In(folder, name), "");
    fs::resize_file(In(folder, name), size);
}

void Fifo(const std::string& folder, const std::string& name) {
    fs::remove(In(folder, name));
    mkfifo(In(folder, name).c_str(), 0644);
}

constexpr std::uintmax_t k64GiB = std::uintmax_t(64) << 30;
#endif

}  // namespace

const std::vector<HostileFolder>& HostileFolders() {
#ifdef _WIN32
    static const std::vector<HostileFolder> rows;
#else
    using Outside = const std::string&;
    constexpr auto Fine = HostileFolder::Settings::Fine;
    constexpr auto Unreadable = HostileFolder::Settings::Unreadable;
    constexpr auto NotCreated = HostileFolder::Settings::NotCreated;
    static const std::vector<HostileFolder> rows = {
        // The system's endless files and sparse giants: refused by what they are and how large.
        {"ConstScriptLinkedToPagemap",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             Link(f, "zav_const.js", "/proc/self/pagemap");
         },
         Fine, true},
        {"ConstScriptSparse64GiB",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             Sparse(f, "zav_const.js", k64GiB);
         },
         Fine, false},
        {"ActionScriptSparse64GiBWithoutSettings",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             fs::remove(In(f, "zav_setting.ini"));
             Sparse(f, "zav_action.js", k64GiB);
         },
         Fine, false},
        {"SettingsLinkedToPagemap",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             Link(f, "zav_setting.ini", "/proc/self/pagemap");
         },
         Unreadable, true},
        {"SettingsSparse64GiB",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             Sparse(f, "zav_setting.ini", k64GiB);
         },
         Unreadable, false},
        {"SettingsSparse64GiBWithoutScripts",
         [](const std::string& f, Outside) { Sparse(f, "zav_setting.ini", k64GiB); }, Unreadable, false},
        // Not files at all, beside the template settings file: the script's problem, never the
        // settings file's.
        {"ConstScriptIsAFifo",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             Fifo(f, "zav_const.js");
         },
         Fine, false},
        {"ActionScriptIsAFolder",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             fs::remove(In(f, "zav_action.js"));
             fs::create_directory(In(f, "zav_action.js"));
         },
         Fine, false},
        {"ConstScriptLinkedToADevice",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             Link(f, "zav_const.js", "/dev/zero");
         },
         Fine, true},
        {"ActionScriptWithMode000",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             fs::permissions(In(f, "zav_action.js"), fs::perms::none);
         },
         Fine, false},
        // Links out of the folder, to the user's own file: the output asks, いいえ writes nothing.
        {"ConstScriptLinkedOutsideAbsolute",
         [](const std::string& f, Outside o) {
             TemplateAndScripts(f);
             Link(f, "zav_const.js", In(o, kOutsideFileName));
         },
         Fine, true},
        {"ActionScriptLinkedOutsideRelative",
         [](const std::string& f, Outside o) {
             TemplateAndScripts(f);
             Link(f, "zav_action.js", (fs::path("..") / fs::path(o).filename() / kOutsideFileName).string());
         },
         Fine, true},
        {"SettingsLinkedOutside",
         [](const std::string& f, Outside o) {
             TemplateAndScripts(f);
             Link(f, "zav_setting.ini", In(o, kOutsideFileName));
         },
         Fine, true},
        {"SettingsLinkedToAMissingFileOutside",
         [](const std::string& f, Outside o) {
             TemplateAndScripts(f);
             Link(f, "zav_setting.ini", In(o, "created_by_the_program"));
         },
         NotCreated, true},
        // A link that stays in the folder keeps working as a file of the folder.
        {"ConstScriptLinkedInsideTheFolder",
         [](const std::string& f, Outside) {
             TemplateAndScripts(f);
             fs::create_directory(In(f, "scripts"));
             fs::rename(In(f, "zav_const.js"), In(f, "scripts/zav_const.js"));
             Link(f, "zav_const.js", "scripts/zav_const.js");
         },
         Fine, false},
    };
#endif
    return rows;
}
