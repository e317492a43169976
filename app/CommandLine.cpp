/*
 * Turns the program's arguments into a CommandLine and a folder argument into a resolved path,
 * without opening a window. Parsing only records the folder as given; the file system is consulted
 * later, by FolderFromArgument, against a FolderEnvironment collected beforehand. Bad input comes
 * back as values, an ErrorLine or a FolderProblem, which the caller has to test before using the
 * rest. Paths are held as UTF-8 strings and become filesystem paths only through PathOf and
 * TextOf.
 */
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "CommandLine_p.h"
#include "FileIo.h"
#include "Messages.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The options that QApplication takes out of the arguments itself.
const std::array<QString, 16> kQtOptions = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("reverse"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("widgetcount"),
    QStringLiteral("name"),
    QStringLiteral("qmljsdebugger"),
};

CommandLine ErrorLine(const QString& text, bool qtOption = false) {
    CommandLine line;
    line.exit = true;
    line.status = 2;
    line.toError = true;
    line.qtOption = qtOption;
    line.output = CommandLineErrorText(text);
    return line;
}

// Unset and empty variables both give an empty string, so callers need only test empty().
std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

fs::path command_line::PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string command_line::TextOf(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

using command_line::PathOf;
using command_line::TextOf;

QString HelpText(const QString& appId, DefaultFolderRule rule) {
    switch (rule) {
        case DefaultFolderRule::ExecutableFolder: return UsageText(ExecutableFolderLines());
        case DefaultFolderRule::WritableExecutableFolderElseUserData: return UsageText(UserDataFolderLines(appId));
    }
    return {};
}

// The order of the tests sets the precedence: a parse error beats --help, which beats --version,
// and both beat the page and folder checks. So "--help a b" prints the usage, although two folders
// alone are an error.
CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-style" stays one option, as Qt's own options are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption check(QStringLiteral("check"), QString());
    const QCommandLineOption page(QStringLiteral("page"), QString(), QStringLiteral("PAGE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(check);
    parser.addOption(page);

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // No unknown name means a known option was misused, such as --page as the last argument
        // with no value.
        if (unknown.isEmpty()) return ErrorLine(parser.errorText());
        // One foreign name is enough to clear the flag: "-style fusion" sets it, "-style fusion
        // -foo" does not. The message names only the first unknown option.
        const bool qtOwn = std::all_of(unknown.begin(), unknown.end(), [](const QString& name) {
            return std::find(kQtOptions.begin(), kQtOptions.end(), name) != kQtOptions.end();
        });
        const QString name = unknown.first();
        return ErrorLine(UnknownOptionText(name), qtOwn);
    }
    CommandLine line;
    if (parser.isSet(help)) {
        line.exit = true;
        line.output = HelpText(QStringLiteral(ZAV_APP_ID), kDefaultFolderRule);
        return line;
    }
    if (parser.isSet(version)) {
        line.exit = true;
        line.output = VersionText(QStringLiteral(ZAV_VERSION));
        return line;
    }
    line.check = parser.isSet(check);
    if (parser.isSet(page)) {
        if (!line.check) return ErrorLine(PageWithoutCheckText());
        // The last --page wins when it is repeated; "--page=" gives an empty value and is refused.
        line.page = parser.value(page);
        if (line.page.isEmpty()) return ErrorLine(EmptyPageText());
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        return ErrorLine(TooManyFoldersText(positional));
    }
    if (!positional.isEmpty()) {
        line.folder = positional.first();
        // An empty argument names no folder at all; it must not fall back to a default.
        if (line.folder.isEmpty()) return ErrorLine(EmptyFolderText());
    }
    return line;
}

FolderEnvironment CurrentFolderEnvironment() {
    FolderEnvironment environment;
    environment.executableFolder = ProgramFolder();
    std::error_code error;
    // On failure current_path gives an empty path instead of throwing. RunCheckCommand without a
    // FOLDER then ends with Missing.
    environment.currentFolder = TextOf(fs::current_path(error));
    environment.dataHome = Getenv("XDG_DATA_HOME");
    environment.home = Getenv("HOME");
    environment.installFolder = ZAV_INSTALL_BINDIR;
    if (environment.home.empty()) environment.home = UserDatabaseHome();
    return environment;
}

FolderChoice FolderFromArgument(const std::string& argument, const FolderEnvironment& environment) {
    // Without this test, joining an empty argument to the current folder would select the current
    // folder.
    if (argument.empty()) return {argument, FolderProblem::Missing};
    fs::path path = PathOf(argument);
    if (path.is_relative()) path = PathOf(environment.currentFolder) / path;
    std::error_code error;
    // status follows links: a link to a folder is accepted and a dangling one is Missing. A path
    // whose status cannot be determined is not accepted either.
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return {TextOf(path), FolderProblem::Missing};
    if (!fs::is_directory(status)) return {TextOf(path), FolderProblem::NotFolder};
    // "..", "." and symbolic links resolved as the system resolves them.
    fs::path resolved = fs::canonical(path, error);
    // Falls back to tidying the text alone, where ".." drops the name before it even if that name
    // is a link: /a/link/../b becomes /a/b.
    if (error) resolved = path.lexically_normal();
    return {WithoutTrailingSeparators(TextOf(resolved)), FolderProblem::None};
}

QString FolderArgumentText(const std::string& argument, FolderProblem problem) {
    const QString reason = FolderArgumentReason(argument, problem);
    // No problem gives an empty text, not a program line without a reason.
    return reason.isEmpty() ? QString() : ProgramLineText(reason);
}

QString FolderArgumentReason(const std::string& argument, FolderProblem problem) {
    switch (problem) {
        case FolderProblem::Missing: return FolderMissingReason(argument);
        case FolderProblem::NotFolder: return NotAFolderReason(argument);
        case FolderProblem::None: break;
    }
    return {};
}

QStringList ArgumentsLeft(const QStringList& arguments, const std::vector<char*>& given,
                          const std::vector<char*>& left) {
    QStringList texts;
    for (char* argument : left) {
        // Compares addresses, not characters, so equal arguments stay distinct. With "zav_setting
        // -style fusion X" and the first and last pointers left, the indexes are 0 and 3, and the
        // texts come from arguments[0] and arguments[3].
        const auto at = std::find(given.begin(), given.end(), argument);
        const auto index = static_cast<qsizetype>(at - given.begin());
        // A pointer not found in given, or one past the end of arguments, is decoded from its own
        // bytes in the locale's encoding.
        texts.append(at != given.end() && index < arguments.size() ? arguments[index]
                                                                   : QString::fromLocal8Bit(argument));
    }
    return texts;
}
