#include "CommandLine.h"
#include "CommandLine_p.h"

#include "FileIo.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

using command_line::PathOf;
using command_line::TextOf;

namespace {

bool MayWrite(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

// A folder that the system's packages or an installation put programs into: the files of a
// user never go there, whoever may write it. Compared with links resolved (/bin is often a
// link to /usr/bin).
bool IsInstallFolder(const fs::path& folder, const FolderEnvironment& environment) {
    std::error_code error;
    const auto resolved = [&error](const fs::path& path) {
        return fs::weakly_canonical(path, error).lexically_normal();
    };
    const fs::path self = resolved(folder);
    const fs::path opt = resolved("/opt");
    if (std::mismatch(opt.begin(), opt.end(), self.begin(), self.end()).first == opt.end()) return true;
    std::vector<fs::path> installed = {"/usr/bin", "/usr/local/bin", "/bin"};
    if (!environment.installFolder.empty()) installed.emplace_back(environment.installFolder);
    return std::any_of(installed.begin(), installed.end(),
                       [&](const fs::path& path) { return resolved(path) == self; });
}

// Each missing folder on the way made with mode 0700, as the per-user data folder should be.
void MakePrivateFolders(const fs::path& folder) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

}  // namespace

const DefaultFolderRule kDefaultFolderRule = DefaultFolderRule::WritableExecutableFolderElseUserData;

std::string UserDatabaseHome() {
    const passwd* user = getpwuid(getuid());
    return user ? std::string(user->pw_dir) : std::string();
}

std::string DefaultFolder(const FolderEnvironment& environment) {
    if (!IsInstallFolder(PathOf(environment.executableFolder), environment) && MayWrite(environment.executableFolder)) {
        return environment.executableFolder;
    }
    fs::path base;
    if (!environment.dataHome.empty() && PathOf(environment.dataHome).is_absolute()) {
        base = PathOf(environment.dataHome);
    } else {
        base = PathOf(environment.home) / ".local" / "share";
    }
    const fs::path folder = base / ZAV_APP_ID;
    MakePrivateFolders(folder);
    return WithoutTrailingSeparators(TextOf(folder.lexically_normal()));
}
