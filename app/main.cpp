// Entry point: the command line and the folder of the files, then Main and the event loop
// until the window closes.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "CheckCommand.h"
#include "CommandLine.h"
#include "Console.h"
#include "FileIo.h"
#include "Messages.h"
#include "ScriptChildEntry.h"
#include "Startup.h"
#include "frmMain.h"

#ifdef ZAV_STARTUP_PROBE
#include "StartupProbe.h"
#endif

namespace {

int Finish(const CommandLine& line) {
    ShowConsoleText(line.output, line.toError);
    return line.status;
}

// The folder of the files, or an error on standard error, its reason in problem and false.
// chosenForUser: the folder is the per-user data folder, which the user did not name.
bool ChooseFolder(const CommandLine& line, std::string& folder, bool& chosenForUser, QString& problem) {
    const FolderEnvironment environment = CurrentFolderEnvironment();
    if (line.folder.isEmpty()) {
        folder = DefaultFolder(environment);
        chosenForUser = folder != environment.executableFolder;
        return true;
    }
    chosenForUser = false;
    const std::string argument = line.folder.toStdString();
    const FolderChoice choice = FolderFromArgument(argument, environment);
    if (choice.problem != FolderProblem::None) {
        std::fputs(FolderArgumentText(argument, choice.problem).toLocal8Bit().constData(), stderr);
        problem = FolderArgumentReason(argument, choice.problem);
        return false;
    }
    folder = choice.path;
    return true;
}

QtMessageHandler g_qtMessages = nullptr;

// Qt ends the program on a fatal message, such as a display that is named but cannot be
// reached: after its words, the program ends with status 2 all the same.
void FatalEndsWithStatus2(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    g_qtMessages(type, context, message);
    if (type == QtFatalMsg) std::_Exit(2);
}

int Run(int argc, char** argv) {
    // Everything that needs no window is settled before the window system starts, so that
    // --help, --version and a wrong argument work without a display.
    const QStringList arguments = ProgramArguments(argc, argv);
    const std::vector<char*> given(argv, argv + argc);
    CommandLine line = ParseCommandLine(arguments);
    if (line.exit && !line.qtOption) return Finish(line);
    // The check prints its findings and opens no window.
    if (line.check) return RunCheckCommand(line);
    std::string folder;
    bool chosenForUser = false;
    QString problem;
    if (!line.qtOption && !ChooseFolder(line, folder, chosenForUser, problem)) {
        // Started from a desktop, nobody reads standard error: the reason goes in a box too.
        if (HasDisplay()) {
            g_qtMessages = qInstallMessageHandler(FatalEndsWithStatus2);
            GuardedApplication app(argc, argv);
            SetDesktopIdentity();
            ShowStartProblem(problem);
        }
        return 2;
    }

    GuardedApplication app(argc, argv);
    SetDesktopIdentity();
    if (line.qtOption) {
        // Without the options QApplication took.
        line = ParseCommandLine(ArgumentsLeft(arguments, given, std::vector<char*>(argv, argv + argc)));
        if (line.exit) return Finish(line);
        if (!ChooseFolder(line, folder, chosenForUser, problem)) {
            ShowStartProblem(problem);
            return 2;
        }
    }
    SetProgramFolder(folder);
    std::fputs(FolderNoticeText(folder).toLocal8Bit().constData(), stderr);
#ifdef ZAV_STARTUP_PROBE
    QuitAfterFirstPaint();
#endif
    // Lives for the whole run; the window reads and writes it.
    static SettingsRecord record;
    const std::unique_ptr<frmMain> window = Main(record, chosenForUser);
    if (!window) return 1;  // another instance has this folder open
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything opens a descriptor: a closed standard error would otherwise be the next
    // file or the X connection, and the folder line or a child's words would go into it.
    OpenClosedStandardDescriptors();
    // Started as the scripts' child, the program answers its request and ends here.
    EnterScriptChildIfAsked();
    // The last handler: nothing that is thrown ends the program without a word. An exception
    // from an event's handler is GuardedApplication's; one from the start before the event loop,
    // or from the loop's end, is this one's, with a new application to show the box when the
    // one that was there is gone.
    try {
        return Run(argc, argv);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!QCoreApplication::instance() && HasDisplay()) {
            GuardedApplication app(argc, argv);
            ShowUnexpectedEnd(error);
        } else {
            ShowUnexpectedEnd(error);
        }
        return 1;
    }
}
