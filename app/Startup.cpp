#include "Startup.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <optional>

#include "Controls.h"
#include "Errors.h"
#include "FileErrorText.h"
#include "FileIo.h"
#include "FolderLock.h"
#include "MessageBox.h"
#include "ScriptImport.h"
#include "ScriptImportText.h"
#include "basINI.h"
#include "frmMain.h"

namespace {

// More lines than this would push the box off the screen.
constexpr std::size_t kNoticeLines = 20;

QString FileProblemText(const FileError& error) {
    return QStringLiteral("設定ファイルを用意できませんでした。\n") + QString::fromStdString(error.Path()) +
           QStringLiteral("\n") + FileErrorReasonText(error) + QStringLiteral("\n\n初期設定の値で開きます。");
}

QString FolderProblemText(const FileError& error, bool locked) {
    QString text = QStringLiteral("フォルダーを使う準備ができませんでした。\n") + QString::fromStdString(error.Path()) +
                   QStringLiteral("\n") + FileErrorReasonText(error);
    if (!locked) text += QStringLiteral("\n\n同じフォルダーを別の ZAV Setting が開いていても気付けません。");
    return text;
}

// Holds the folder's lock for as long as the window it belongs to.
class FolderLockKeeper : public QObject {
public:
    FolderLockKeeper(FolderLock lock, QObject* window) : QObject(window), m_lock(std::move(lock)) {}

private:
    FolderLock m_lock;
};

}  // namespace

QString LoadNoticeText(const std::vector<LoadNotice>& notices) {
    QString text = QStringLiteral("設定ファイル zav_setting.ini に読み込めない値がありました。\n"
                                  "次の値に置き換えて開きます。\n");
    for (std::size_t i = 0; i < notices.size() && i < kNoticeLines; ++i) {
        const LoadNotice& notice = notices[i];
        text += QStringLiteral("\n") + QString::fromStdString(notice.key) + QStringLiteral(": ") +
                QString::fromStdString(notice.found) + QStringLiteral(" → ") + QString::fromStdString(notice.used);
    }
    if (notices.size() > kNoticeLines) {
        text += QStringLiteral("\nほか %1 件").arg(notices.size() - kNoticeLines);
    }
    return text;
}

std::unique_ptr<frmMain> Main(SettingsRecord& record) {
    QStringList problems;
    std::optional<FolderLock> lock;
    try {
        lock = FolderLock::TryLock(ProgramFolder());
        if (!lock) {
            ShowMessage(nullptr, MessageKind::Warning,
                        QStringLiteral("このフォルダーの設定はすでに別の ZAV Setting で開かれています。"));
            return nullptr;
        }
        // Only under the lock: another instance's temporary files would still be in use.
        RemoveStaleTemporaryFiles(ProgramFolder());
    } catch (const FileError& error) {
        problems << FolderProblemText(error, lock.has_value());
    }
    std::optional<FileError> loadFailure;
    try {
        // Asked before the template is written, which would make the question moot.
        const bool fromScripts = ScriptsWithoutSettings() &&
                                 ShowMessage(nullptr, MessageKind::Question, ImportQuestionText()) == MessageAnswer::Yes;
        CreateDefaultIni();
        if (fromScripts) {
            ImportResult imported = ImportScriptFiles();
            record = std::move(imported.record);
            if (!imported.findings.empty()) problems << ImportNoticeText(imported.findings);
        } else {
            const std::vector<LoadNotice> notices = LoadSettings(record, DecimalSeparator());
            if (!notices.empty()) problems << LoadNoticeText(notices);
        }
    } catch (const FileError& error) {
        record = TemplateRecord();
        // Values that were never loaded are never written back, so the folder's state no
        // longer matters: the one problem worth telling is the settings file.
        problems = QStringList{FileProblemText(error)};
        // A file that is there but could not be read still holds the user's values.
        if (error.GetAction() == FileError::Action::Read) loadFailure = error;
    }
    const QString problem = problems.join(QStringLiteral("\n\n"));

    auto window = std::make_unique<frmMain>(record);
    if (lock) new FolderLockKeeper(*std::move(lock), window.get());
    if (loadFailure) window->SetLoadFailure(*loadFailure);
    QApplication::setWindowIcon(window->windowIcon());
    window->show();
    if (!problem.isEmpty()) {
        frmMain* shown = window.get();
        QTimer::singleShot(0, shown, [shown, problem] { ShowMessage(shown, MessageKind::Warning, problem); });
    }
    return window;
}
