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

// More lines than this would push the box off the screen.
constexpr std::size_t kNoticeLines = 20;

QString EncodingName(FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Cp932: return QStringLiteral("CP932");
        case FileEncoding::Utf8: return QStringLiteral("BOM なしの UTF-8");
        case FileEncoding::Utf8WithMark: return QStringLiteral("BOM 付きの UTF-8");
        case FileEncoding::Utf16Le: return QStringLiteral("BOM 付きの UTF-16 LE");
        case FileEncoding::Utf16Be: return QStringLiteral("BOM 付きの UTF-16 BE");
    }
    return {};
}

// "key: found → used", with what was wrong where the found text does not say it.
QString NoticeLine(const LoadNotice& notice, FileEncoding encoding) {
    const QString key = QString::fromStdString(notice.key);
    const QString found = QString::fromStdString(notice.found);
    const QString used = QString::fromStdString(notice.used);
    switch (notice.kind) {
        case LoadNotice::Kind::Missing: return QStringLiteral("%1: （なし） → %2").arg(key, used);
        case LoadNotice::Kind::Empty: return QStringLiteral("%1: （空） → %2").arg(key, used);
        case LoadNotice::Kind::NotNumber: return QStringLiteral("%1: %2 → %3（数値ではありません）").arg(key, found, used);
        case LoadNotice::Kind::OutOfRange: return QStringLiteral("%1: %2 → %3（範囲外の数値です）").arg(key, found, used);
        case LoadNotice::Kind::UnreadableBytes:
            return QStringLiteral("%1: %2 として読めないバイト → %3").arg(key, EncodingName(encoding), used);
        case LoadNotice::Kind::TooManyActions:
            return QStringLiteral("%1: %2 → %3（アクションは %3 個までです）").arg(key, found, used);
        case LoadNotice::Kind::NegativeCount:
            return QStringLiteral("%1: %2 → %3（負の数はアクションなしと同じです）").arg(key, found, used);
    }
    return key;
}

// The start tells the encoding when the file chose it by its byte-order mark (the user chose
// the others, or they are the usual CP932), and always beside repaired values.
bool ShouldTell(const SettingsLoad& load) {
    return !load.notices.empty() || (load.encoding != FileEncoding::Cp932 && load.encoding != FileEncoding::Utf8);
}

// Valid UTF-8 without a mark may as well be CP932 (Windows reads it so); the answer decides
// how the file is read now and saved later, and no answer changes the file by itself.
bool AskReadAsUtf8() {
    return ShowMessage(nullptr, MessageKind::Question,
                       QStringLiteral("このファイルは UTF-8 で保存されている可能性があります。UTF-8 として読み込みますか？"),
                       MessageAnswer::No) == MessageAnswer::Yes;
}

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

QString FolderIntroText(const std::string& folder) {
    return QStringLiteral("設定ファイル zav_setting.ini と、スクリプト出力で書き出す zav_const.js・zav_action.js は、"
                          "次のフォルダーに置きます。\n") +
           QString::fromStdString(folder);
}

// Holds the folder's lock for as long as the window it belongs to.
class FolderLockKeeper : public QObject {
public:
    FolderLockKeeper(FolderLock lock, QObject* window) : QObject(window), m_lock(std::move(lock)) {}

private:
    FolderLock m_lock;
};

}  // namespace

QString LoadNoticeText(const SettingsLoad& load) {
    QString text = QStringLiteral("設定ファイル zav_setting.ini を %1 で読み込みました。保存も同じ文字コードで行います。")
                       .arg(EncodingName(load.encoding));
    if (load.notices.empty()) return text;
    text += QStringLiteral("\n読み込めない値がありました。次の値に置き換えて開きます。\n");
    for (std::size_t i = 0; i < load.notices.size() && i < kNoticeLines; ++i) {
        text += QStringLiteral("\n") + NoticeLine(load.notices[i], load.encoding);
    }
    if (load.notices.size() > kNoticeLines) {
        text += QStringLiteral("\nほか %1 件").arg(load.notices.size() - kNoticeLines);
    }
    return text;
}

void SetDesktopIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("zav_setting"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAV_APP_ID));
}

std::unique_ptr<frmMain> Main(SettingsRecord& record, bool tellFolder) {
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
        problems = QStringList{FileProblemText(error)};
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
