// Folders that a user receives (a zip, a tar, a clone) and that attack the program through what
// stands under the three names rather than through what the scripts say: links out of the folder,
// files of the system, sparse giants, FIFOs and devices. Beside HostileScripts: the start must
// come, alive and within its bound, no file outside the folder may change, and the blame lands
// on the file that earned it.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct HostileFolder {
    const char* name;
    // Plants the attack in folder; outside is a folder beside it that holds the user's own file
    // "bashrc" (a stand-in for ~/.bashrc), which no row may change.
    std::function<void(const std::string& folder, const std::string& outside)> plant;
    // What the start finds of zav_setting.ini: nothing wrong, a file it cannot read (the output
    // then refuses, so as not to overwrite what the file may hold), or none it may create.
    enum class Settings { Fine, Unreadable, NotCreated } settings;
    bool leadsOut;  // one of the three names is a link out of the folder: told, and the output asks
};

// The rows; POSIX only (links, FIFOs, /proc): empty on Windows, whose cases the file layer's own
// tests hold.
const std::vector<HostileFolder>& HostileFolders();

inline void PrintTo(const HostileFolder& folder, std::ostream* out) { *out << folder.name; }

// What the user's own folder beside the site holds, as a test compares it before and after.
inline constexpr const char* kOutsideFileName = "bashrc";
inline constexpr const char* kOutsideFileBytes = "alias ls='ls --color'\n";
