// Where the per-user state lives on Linux and other POSIX systems: the XDG base directory rules.
#include "StateFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "FileIo.h"

std::string DefaultStateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // The rules ignore a relative path: it would depend on the folder the program started in.
    if (state && state[0] == '/') return JoinPath(WithoutTrailingSeparators(state), ZAV_APP_ID);
    const char* home = std::getenv("HOME");
    std::string homeFolder = home && home[0] == '/' ? home : "";
    if (homeFolder.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
            homeFolder = entry->pw_dir;
        }
    }
    if (homeFolder.empty()) return {};
    return JoinPath(JoinPath(JoinPath(WithoutTrailingSeparators(homeFolder), ".local"), "state"), ZAV_APP_ID);
}
