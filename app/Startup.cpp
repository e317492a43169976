#include "Startup.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "Errors.h"
#include "MessageBox.h"
#include "basINI.h"
#include "frmMain.h"

namespace {

// More lines than this would push the box off the screen.
constexpr std::size_t kNoticeLines = 20;

QString FileProblemText(const FileError& error) {
    return QStringLiteral("設定ファイルを用意できませんでした。\n") + QString::fromStdString(error.Path()) +
           QStringLiteral("\n") + QString::fromStdString(error.Reason()) + QStringLiteral("\n\n初期設定の値で開きます。");
}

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
    QString problem;
    try {
        CreateDefaultIni();
        const std::vector<LoadNotice> notices = LoadSettings(record);
        if (!notices.empty()) problem = LoadNoticeText(notices);
    } catch (const FileError& error) {
        record = TemplateRecord();
        problem = FileProblemText(error);
    }

    auto window = std::make_unique<frmMain>(record);
    QApplication::setWindowIcon(window->windowIcon());
    window->show();
    if (!problem.isEmpty()) {
        frmMain* shown = window.get();
        QTimer::singleShot(0, shown, [shown, problem] { ShowMessage(shown, MessageKind::Warning, problem); });
    }
    return window;
}
