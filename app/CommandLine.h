// The command line and the folder that holds the three files: `zav_setting [--help]
// [--version] [FOLDER]`. Parsed before the window system starts, so that --help and --version
// work without a display.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// What the command line asks for. When exit is true the program writes output (to standard
// output, or to standard error when toError is set) and ends with status, without a window.
struct CommandLine {
    bool exit = false;
    int status = 0;
    bool toError = false;
    QString output;
    bool qtOption = false;  // the error is only options that QApplication takes (-style, -platform):
                            // parse again what QApplication leaves
    QString folder;         // the FOLDER argument as given; empty when there is none
    bool check = false;     // --check: print the site check's findings, no window
    QString page;           // --page PAGE (with --check only), as given
};

// Which folder serves when the command line names none, as each system chooses it
// (DefaultFolder below).
enum class DefaultFolderRule {
    ExecutableFolder,                      // the executable's folder (Windows)
    WritableExecutableFolderElseUserData,  // that folder while it is writable and no install
                                           // folder, else the per-user data folder (Linux)
};

// The usage that --help prints; appId: the program's id, which names the per-user data folder;
// rule: the folder rule of the system the program runs on.
QString HelpText(const QString& appId, DefaultFolderRule rule);

// Reads the arguments (the program's name first). --help gives the Japanese usage and
// --version "zav_setting 1.00", each with status 0; an unknown option, a second folder or
// --page without --check is an error with status 2.
CommandLine ParseCommandLine(const QStringList& arguments);

// The folder that the environment leaves to choose from.
struct FolderEnvironment {
    std::string executableFolder;  // the folder of the running executable
    std::string currentFolder;     // where a relative FOLDER is taken from
    std::string dataHome;          // $XDG_DATA_HOME, empty when unset
    std::string home;              // the user's home folder
    std::string installFolder;     // the bin folder of the install prefix the program was built for
};

// The environment of this process; call before SetProgramFolder, whose folder it starts from.
FolderEnvironment CurrentFolderEnvironment();

enum class FolderProblem { None, Missing, NotFolder };

struct FolderChoice {
    std::string path;  // absolute, no trailing separator but at the root ("/")
    FolderProblem problem = FolderProblem::None;
};

// The FOLDER argument, relative to environment.currentFolder: Missing when nothing is there
// (or the argument is empty), NotFolder when something else is.
FolderChoice FolderFromArgument(const std::string& argument, const FolderEnvironment& environment);

// Without an argument: the executable's folder when this process may write there and it is not
// a folder that programs are installed into (environment.installFolder, /usr/bin,
// /usr/local/bin, /bin, or anywhere under /opt; root too keeps out of those); otherwise,
// on Linux, the per-user data folder $XDG_DATA_HOME/<program id> (a relative $XDG_DATA_HOME is
// ignored), ~/.local/share/<program id> without it, created (mode 0700) when missing. Windows
// keeps the executable's folder. A folder that cannot be created is still returned: the
// start-up then says that the settings file cannot be made there.
std::string DefaultFolder(const FolderEnvironment& environment);

// The error line for standard error when a FOLDER argument cannot serve (the path as given).
QString FolderArgumentText(const std::string& argument, FolderProblem problem);

// The same reason alone, for a box: "フォルダがありません: PATH".
QString FolderArgumentReason(const std::string& argument, FolderProblem problem);

// The arguments that QApplication left, taken from arguments (aligned with given, the argv
// before QApplication): QApplication only takes pointers out of argv, so each one left finds its
// text by its place in given.
QStringList ArgumentsLeft(const QStringList& arguments, const std::vector<char*>& given,
                          const std::vector<char*>& left);
