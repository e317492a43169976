#include "Startup.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <optional>

#include "Controls.h"
#include "Errors.h"
#include "FileIo.h"
#include "FolderLock.h"
#include "MessageBox.h"
#include "Messages.h"
#include "ScriptImport.h"
#include "basINI.h"
#include "frmMain.h"

namespace {

// The start tells the encoding when the file chose it by its byte-order mark (the user chose
// the others, or they are the usual CP932), and always beside repaired values.
bool ShouldTell(const SettingsLoad& load) {
    return !load.notices.empty() || (load.encoding != FileEncoding::Cp932 && load.encoding != FileEncoding::Utf8);
}

// Valid UTF-8 without a mark may as well be CP932 (Windows reads it so); the answer decides
// how the file is read now and saved later, and no answer changes the file by itself.
bool AskReadAsUtf8() {
    return ShowMessage(nullptr, MessageKind::Question, ReadAsUtf8QuestionText(), MessageAnswer::No) ==
           MessageAnswer::Yes;
}

// Holds the folder's lock for as long as the window it belongs to.
class FolderLockKeeper : public QObject {
public:
    FolderLockKeeper(FolderLock lock, QObject* window) : QObject(window), m_lock(std::move(lock)) {}

private:
    FolderLock m_lock;
};

}  // namespace

void SetDesktopIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("zav_setting"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAV_APP_ID));
}

bool HasDisplay() {
#ifdef _WIN32
    return true;
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

void ShowStartProblem(const QString& text) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    ShowMessage(nullptr, MessageKind::Critical, text);
}

std::unique_ptr<frmMain> Main(SettingsRecord& record, bool tellFolder) {
    QStringList problems;
    std::optional<FolderLock> lock;
    try {
        lock = FolderLock::TryLock(ProgramFolder());
        if (!lock) {
            ShowMessage(nullptr, MessageKind::Warning, FolderInUseText());
            return nullptr;
        }
        // Only under the lock: another instance's temporary files would still be in use.
        RemoveStaleTemporaryFiles(ProgramFolder());
    } catch (const FileError& error) {
        problems << FolderPreparationText(error, lock.has_value());
    }
    const bool firstStart = !FileExists(IniFilePath());
    std::optional<FileError> loadFailure;
    bool encodingOnly = false;  // the box tells only the encoding: nothing was wrong
    try {
        // Asked before the template is written, which would make the question moot.
        const ImportOffer offer = OfferedImport();
        const bool fromScripts = offer != ImportOffer::None && ShowMessage(nullptr, MessageKind::Question,
                                                                           ImportQuestionText(offer)) == MessageAnswer::Yes;
        CreateDefaultIni();
        if (fromScripts) {
            ImportResult imported = ImportScriptFiles();
            record = std::move(imported.record);
            if (!imported.findings.empty()) problems << ImportNoticeText(imported.findings);
        } else {
            SettingsLoad load = LoadSettings(record, DecimalSeparator());
            if (load.mayBeUtf8 && AskReadAsUtf8()) load = LoadSettings(record, DecimalSeparator(), FileEncoding::Utf8);
            if (ShouldTell(load)) {
                problems << LoadNoticeText(load);
                encodingOnly = load.notices.empty() && problems.size() == 1;
            }
        }
    } catch (const FileError& error) {
        record = TemplateRecord();
        // Values that were never loaded are never written back, so the folder's state no
        // longer matters: the one problem worth telling is the settings file.
        problems = QStringList{SettingsFileProblemText(error)};
        encodingOnly = false;
        // A file that is there but could not be read still holds the user's values.
        if (error.GetAction() == FileError::Action::Read) loadFailure = error;
    }
    const MessageKind kind = encodingOnly || problems.isEmpty() ? MessageKind::Information : MessageKind::Warning;
    if (tellFolder && firstStart) problems.prepend(FolderIntroText(ProgramFolder()));
    const QString problem = problems.join(QStringLiteral("\n\n"));

    auto window = std::make_unique<frmMain>(record);
    if (lock) new FolderLockKeeper(*std::move(lock), window.get());
    if (loadFailure) window->SetLoadFailure(*loadFailure);
    QApplication::setWindowIcon(window->windowIcon());
    window->show();
    if (!problem.isEmpty()) {
        frmMain* shown = window.get();
        QTimer::singleShot(0, shown, [shown, kind, problem] { ShowMessage(shown, kind, problem); });
    }
    return window;
}
