// The site check in the window: 点検 beside the main window and up to date, a double-click that
// shows the place, the tooltips with their pictures, help and colour, 背景色's colour dialog,
// and ページで確認.
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QComboBox>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <filesystem>

#include "ActionListModel.h"
#include "ActionListView.h"
#include "CheckWindow.h"
#include "ChildQtestMain.h"
#include "CommandsTestSupport.h"
#include "MessageBox.h"
#include "Messages.h"
#include "SiteCheckRunner.h"
#include "SiteCheckTips.h"
#include "TempFolder.h"

namespace {

// Copies one file from the test data folder "site/" to a full target path. An existing target is
// overwritten, and a missing fixture throws, because these filesystem calls take no error code.
void CopyFixture(const std::string& name, const std::string& to) {
    std::filesystem::create_directories(PathOf(to).parent_path());
    std::filesystem::copy_file(PathOf(TestDataPath("site/" + name)), PathOf(to),
                               std::filesystem::copy_options::overwrite_existing);
}

// A site whose default image differs from its file only in case.
SettingsRecord SiteRecord() {
    // Only the default image is at odds with the disk: the tests copy pet.gif to img/pet.gif,
    // which row index 1 spells correctly, and walk.png to the place the other two names use. With
    // both files copied, the check is expected to give exactly one finding.
    SettingsRecord record = SampleRecord(2);
    record.ZAV_Pet_Default_Image = "img/Pet.GIF";
    record.ZAV_Pet_DD_Image = "walk.png";
    record.ZAV_Cookie_Name = "my_counter";
    record.ActionTable[0].Image = "walk.png";
    record.ActionTable[1].Image = "img/pet.gif";
    return record;
}

// CheckNow starts the check, then the macro keeps the event loop running until Pending turns
// false, for at most 20 seconds. Findings read before that may be those of an earlier state.
void WaitForCheck(frmMain& window) {
    window.SiteCheck()->CheckNow();
    QTRY_VERIFY_WITH_TIMEOUT(!window.SiteCheck()->Pending(), 20000);
}

// The check window's rows as "place|kind".
QStringList Rows(const CheckWindow& check) {
    // The rows keep the order of the tree, so comparing the whole list tests the order of the
    // findings as well as their text.
    QStringList rows;
    for (int i = 0; i < check.lstFindings->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = check.lstFindings->topLevelItem(i);
        rows << item->text(0) + u'|' + item->text(1);
    }
    return rows;
}

// The image a tooltip shows, decoded from its data URL.
QImage TooltipImage(const QString& html) {
    // The capture ends at the first character outside the base64 alphabet, such as the quote that
    // closes the attribute. Only a PNG data URL matches, whatever format the picture file has.
    const QRegularExpression data(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)"));
    const QRegularExpressionMatch match = data.match(html);
    // Without a match the result is a null image of size 0 x 0, so the size comparisons in the
    // callers fail instead of reading a missing capture.
    if (!match.hasMatch()) return {};
    return QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
}

// Every widget of the main window in its focus chain, from the name box round.
QList<QWidget*> FocusChain(frmMain& window) {
    QList<QWidget*> chain;
    QWidget* start = window.txtZAV_Pet_Name;
    QWidget* at = start;
    do {
        // The chain also holds widgets that Tab can't reach, so both conditions are needed: a
        // descendant of the window, and a focus policy that includes Tab. The walk ends back at
        // the name box, or once 200 widgets are collected.
        if (window.isAncestorOf(at) && at->focusPolicy() & Qt::TabFocus) chain << at;
        at = at->nextInFocusChain();
    } while (at != start && chain.size() < 200);
    return chain;
}

// Replaces any earlier content. Without the Text flag the bytes reach the disk unchanged on every
// system, and the file is closed when the function returns.
void PutFileText(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs then on the next modal dialog of type Dialog, as soon as it is shown. The timer that
// waits for it belongs to the caller, who ends it with the test.
template <typename Dialog>
std::unique_ptr<QTimer> OnNextDialog(std::function<void(Dialog*)> then) {
    // A modal dialog blocks the code that opens it while its own event loop runs. A timer still
    // fires inside that loop, so it has to be started before the call that opens the dialog.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    // The lambda needs a plain pointer, since ownership moves to the caller with the return.
    // Destroying the timer also ends the connection, so the lambda can't run afterwards.
    QTimer* waiting = timer.get();
    QObject::connect(waiting, &QTimer::timeout, [waiting, then] {
        // The cast gives null both when no modal widget is up and when it is of another type. In
        // either case the timer goes on polling every 20 ms.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before the callback, so that a callback that runs events can't be entered a
            // second time.
            waiting->stop();
            then(dialog);
        }
    });
    waiting->start();
    return timer;
}

}  // namespace

// Qt Test runs the private slots as tests, with initTestCase before the others. openUrl is a
// public slot, which keeps it from being run as a test while it can still be called by name.
class SiteCheckTest : public QObject {
    Q_OBJECT

public:
    // Filled by openUrl in place of a real browser, and cleared at the start of the test that
    // reads it.
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this slot through the string "openUrl", so a new name or signature
    // here must be matched where the handler is set.
    void openUrl(const QUrl& url) { opened << url; }

private slots:
    // The dialogs are Qt's own on every system, so that the test can answer them.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
    void f7OpensTheWindowBesideAndKeepsTheMainWindow();
    void findingsFollowTheBoxesAndTheList();
    void doubleClickShowsTheBoxOrTheRow();
    void tooltipShowsGifAndPngWithTheirSize();
    void tooltipOfACellShowsItsPictureAndFindings();
    void largePicturesAreScaledTo128();
    void backgroundColourShowsItsSwatch();
    void colourDialogWritesHex();
    void everyBoxHasItsHelp();
    void checkInPageAsksOnceAndOpensTheBrowser();
};

void SiteCheckTest::f7OpensTheWindowBesideAndKeepsTheMainWindow() {
    WindowUnderTest ui(SiteRecord());
    CopyFixture("pet.gif", ui.File("img/pet.gif"));
    CopyFixture("walk.png", ui.File("walk.png"));
    // Taken before F7, so that the comparisons below show that opening the check window neither
    // moved the main window nor changed its Tab order.
    const QList<QWidget*> chainBefore = FocusChain(*ui.window);
    const QRect geometryBefore = ui.window->geometry();

    QTest::keyClick(ui.window.get(), Qt::Key_F7);

    CheckWindow* check = ui.window->CheckWindowShown();
    QVERIFY(check);
    QTRY_VERIFY(check->isVisible());
    QVERIFY(!check->isModal());
    QVERIFY(ui.window->isEnabled());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    const QRect area = ui.window->screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, so the whole window has to fit, not just
    // its content.
    QVERIFY2(area.contains(check->frameGeometry()), "the check window leaves the screen's free area");
    QCOMPARE(ui.window->geometry(), geometryBefore);
    QCOMPARE(FocusChain(*ui.window), chainBefore);
    WaitForCheck(*ui.window);
    QTRY_VERIFY(Rows(*check).contains(QStringLiteral("デフォルト時 画像|大文字と小文字")));
}

void SiteCheckTest::findingsFollowTheBoxesAndTheList() {
    WindowUnderTest ui(SiteRecord());
    CopyFixture("pet.gif", ui.File("img/pet.gif"));
    CopyFixture("walk.png", ui.File("walk.png"));
    ui.window->ShowCheckWindow();
    CheckWindow* check = ui.window->CheckWindowShown();
    WaitForCheck(*ui.window);
    QCOMPARE(Rows(*check), QStringList{QStringLiteral("デフォルト時 画像|大文字と小文字")});

    // The text is typed as key events, as a user would do it. The correct spelling should remove
    // the one finding there was.
    ui.window->txtZAV_Pet_Default_Image->clear();
    QTest::keyClicks(ui.window->txtZAV_Pet_Default_Image, QStringLiteral("img/pet.gif"));
    ui.window->txtZAV_Msg_Width->setText(QStringLiteral("120"));
    // The expected finding names row 2 for the 2 passed here, which is the row that ActionTable
    // holds at index 1.
    SetRowText(*ui.window->lsvAction, 2, 0, QStringLiteral("nothing.gif"));

    // Nothing calls CheckNow after the edits, so this passes only if the edits themselves lead to
    // a new check. The comparison also demands that the case finding is gone and that the box
    // comes before the row.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*check),
                              (QStringList{QStringLiteral("メッセージ枠 横幅|CSS の値"),
                                           QStringLiteral("アクション 2 行目の画像|ファイルがない")}),
                              20000);
}

void SiteCheckTest::doubleClickShowsTheBoxOrTheRow() {
    SettingsRecord record = SiteRecord();
    // Together with the case difference from SiteRecord this makes three findings: index 0 the
    // default image, index 1 the width, index 2 the action row.
    record.ZAV_Msg_Width = "120";
    record.ActionTable[1].Image = "nothing.gif";
    WindowUnderTest ui(record);
    CopyFixture("pet.gif", ui.File("img/pet.gif"));
    CopyFixture("walk.png", ui.File("walk.png"));
    ui.window->ShowCheckWindow();
    CheckWindow* check = ui.window->CheckWindowShown();
    WaitForCheck(*ui.window);
    QTRY_COMPARE(check->lstFindings->topLevelItemCount(), 3);

    // The signal is emitted directly, so the test depends neither on mouse positions nor on the
    // system's setting for single or double click.
    emit check->lstFindings->itemActivated(check->lstFindings->topLevelItem(1), 0);
    // The window's own focusWidget is asked, not the application's, so the result holds even when
    // the window isn't the active one.
    QCOMPARE(ui.window->focusWidget(), ui.window->txtZAV_Msg_Width);

    emit check->lstFindings->itemActivated(check->lstFindings->topLevelItem(2), 0);
    QCOMPARE(ui.window->focusWidget(), ui.window->lsvAction);
    QCOMPARE(ui.window->lsvAction->SelectedRows(), std::vector<int>{1});
}

void SiteCheckTest::tooltipShowsGifAndPngWithTheirSize() {
    TempFolder site;
    CopyFixture("pet.gif", site.File("pet.gif"));
    CopyFixture("walk.png", site.File("walk.png"));
    // Both sides are below 128, so the picture is expected back at its full size. The JPEG must
    // also arrive as PNG, since TooltipImage accepts nothing else.
    QImage photo(60, 90, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QVERIFY(photo.save(QString::fromStdString(site.File("photo.jpg")), "JPEG"));

    struct Picture {
        const char* name;
        QSize size;
    };
    for (const Picture& picture : {Picture{"pet.gif", {24, 16}}, Picture{"walk.png", {40, 30}},
                                   Picture{"photo.jpg", {60, 90}}}) {
        // The third member of TipContent is the picture's name, relative to the folder given as
        // second argument. The fourth is a colour, used in backgroundColourShowsItsSwatch.
        const QString html = TooltipHtml(TipContent{{}, {}, std::string(picture.name), {}}, site.Path());

        QVERIFY2(html.contains(ImagePixelSizeText(picture.size.width(), picture.size.height())), picture.name);
        QCOMPARE(TooltipImage(html).size(), picture.size);
    }
    // A name that differs in case, a file that is no picture, a URL: no picture.
    PutFileText(site.File("note.gif"), "text");
    QVERIFY(!TooltipHtml(TipContent{{}, {}, std::string("Pet.gif"), {}}, site.Path()).contains("data:"));
    QVERIFY(TooltipHtml(TipContent{{}, {}, std::string("note.gif"), {}}, site.Path()).contains(ImageUnreadableText()));
    QVERIFY(TooltipHtml(TipContent{{}, {}, std::string("http://example.com/a.gif"), {}}, site.Path()).isEmpty());
}

void SiteCheckTest::tooltipOfACellShowsItsPictureAndFindings() {
    SettingsRecord record = SiteRecord();
    record.ActionTable[1].Message = "サンプル";
    WindowUnderTest ui(record);
    CopyFixture("pet.gif", ui.File("img/pet.gif"));
    CopyFixture("walk.png", ui.File("walk.png"));
    // The tooltips below include findings, so the check has to be finished before the first one is
    // asked for.
    WaitForCheck(*ui.window);
    QWidget* viewport = ui.window->lsvAction->viewport();
    // Sends the help event straight to the viewport instead of hovering and waiting for the delay.
    // The cell's rectangle is in viewport coordinates, and the event wants the same point in
    // global ones too.
    const auto tooltipAt = [&](int row, ActionField field) {
        const QRect cell =
            ui.window->lsvAction->visualRect(ui.window->lsvAction->Rows()->index(row, ActionListModel::ColumnOf(field)));
        QHelpEvent event(QEvent::ToolTip, cell.center(), viewport->mapToGlobal(cell.center()));
        QApplication::sendEvent(viewport, &event);
        return QToolTip::text();
    };

    QVERIFY(tooltipAt(1, ActionField::Image).contains(ImagePixelSizeText(24, 16)));
    // The tooltip is HTML, so the expected text has to be escaped in the same way before it is
    // searched for.
    QVERIFY(tooltipAt(1, ActionField::Message).contains(FindingText(Finding{Finding::Kind::Placeholder, {}, {}, {}, {}, {}}).toHtmlEscaped()));
    QHelpEvent onBox(QEvent::ToolTip, QPoint(2, 2), ui.window->txtZAV_Pet_Default_Image->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(ui.window->txtZAV_Pet_Default_Image, &onBox);
    QVERIFY(QToolTip::text().contains(QStringLiteral("大文字と小文字が違います")));
    QVERIFY(QToolTip::text().contains(BoxHelpText(QStringLiteral("txtZAV_Pet_Default_Image")).toHtmlEscaped()));
    // The tooltip belongs to the whole application, so it is hidden here and can't be read by a
    // later test.
    QToolTip::hideText();
}

void SiteCheckTest::largePicturesAreScaledTo128() {
    TempFolder site;
    QImage wide(300, 150, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    QVERIFY(wide.save(QString::fromStdString(site.File("wide.png")), "PNG"));

    const QString html = TooltipHtml(TipContent{{}, {}, std::string("wide.png"), {}}, site.Path());

    QVERIFY(html.contains(ImagePixelSizeText(300, 150)));
    // The longer side becomes 128 and the ratio stays: 300 x 150 gives 128 x 64. The text checked
    // above still states the size of the original.
    QCOMPARE(TooltipImage(html).size(), QSize(128, 64));
}

void SiteCheckTest::backgroundColourShowsItsSwatch() {
    // Names and hex values both end up as lower-case hex. The misspelt "whte" is no colour, and
    // with no other content the whole tooltip is empty.
    QVERIFY(TooltipHtml(TipContent{{}, {}, {}, QStringLiteral("white")}, ".").contains(QStringLiteral("bgcolor=\"#ffffff\"")));
    QVERIFY(TooltipHtml(TipContent{{}, {}, {}, QStringLiteral("#FFCC00")}, ".").contains(QStringLiteral("bgcolor=\"#ffcc00\"")));
    QVERIFY(TooltipHtml(TipContent{{}, {}, {}, QStringLiteral("whte")}, ".").isEmpty());
}

void SiteCheckTest::colourDialogWritesHex() {
    WindowUnderTest ui(SiteRecord());
    QLineEdit* box = ui.window->txtZAV_Msg_BackgroundColor;
    emit box->customContextMenuRequested(QPoint(2, 2));
    QAction* choose = nullptr;
    QTRY_VERIFY((choose = ui.window->findChild<QAction*>(QStringLiteral("actChooseColour"))) != nullptr);
    bool asked = false;
    // Must be in place before trigger below, which returns only after the dialog has been
    // answered.
    const auto waiting = OnNextDialog<QColorDialog>([&asked](QColorDialog* dialog) {
        asked = true;
        dialog->setCurrentColor(QColor(0x12, 0xAB, 0xEF));
        dialog->accept();
    });

    choose->trigger();

    // Proves that the dialog really came up, so that the text below can't be right for another
    // reason.
    QVERIFY(asked);
    // The box gets upper-case digits, unlike QColor's own name(), which would give "#12abef".
    QCOMPARE(box->text(), QStringLiteral("#12ABEF"));
}

void SiteCheckTest::everyBoxHasItsHelp() {
    WindowUnderTest ui(SiteRecord());
    QList<QWidget*> boxes;
    for (const frmMain::FieldControl& field : ui.window->FieldControls()) boxes << field.control;
    // These four edit an action row and are added by hand to the controls that FieldControls
    // lists.
    boxes << ui.window->txtAct_Image << ui.window->txtAct_Message << ui.window->cboAct_Move << ui.window->txtAct_Time;
    // Help is looked up by object name, so renaming a control without its help entry fails here,
    // with the name in the message.
    for (QWidget* box : boxes) QVERIFY2(!BoxHelpText(box->objectName()).isEmpty(), qPrintable(box->objectName()));

    for (const char* name : {"txtZAV_Pet_Default_Time", "txtZAV_Act_S_time", "txtAct_Time"}) {
        QVERIFY2(BoxHelpText(QString::fromLatin1(name)).contains(QStringLiteral("ミリ秒")), name);
    }
    QVERIFY(BoxHelpText(QStringLiteral("txtZAV_Move_Spd")).contains(QStringLiteral("小さいほど速く")));
    QVERIFY(BoxHelpText(QStringLiteral("txtZAV_NextAct_Pst")).contains(QStringLiteral("100")));
    QVERIFY(BoxHelpText(QStringLiteral("cboAct_Move")).contains(QStringLiteral("マウスポインター")));
    const QString message = BoxHelpText(QStringLiteral("txtAct_Message"));
    for (const char* code : {"0 は", "1 は", "2 は"}) QVERIFY2(message.contains(QString::fromUtf8(code)), code);
}

void SiteCheckTest::checkInPageAsksOnceAndOpensTheBrowser() {
    TempFolder userSettings;
    // Sends the user's INI settings to a temporary folder. It affects only QSettings objects
    // created later, so it comes before the window.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(userSettings.Path()));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    opened.clear();
    WindowUnderTest ui(SiteRecord());
    CopyFixture("pet.gif", ui.File("img/pet.gif"));
    CopyFixture("walk.png", ui.File("walk.png"));
    const QString page = QString::fromStdString(ui.File("index.html"));
    // The page loads zav_action.js before zav_const.js, and this order is what the finding on
    // index.html expected below is about.
    PutFileText(ui.File("index.html"),
                "<!DOCTYPE html><meta charset=\"utf-8\"><script src=\"zav_action.js\" charset=\"Shift_JIS\"></script>"
                "<script src=\"zav_const.js\" charset=\"Shift_JIS\"></script>");
    // Listed after the last site file is written, so that anything added to the folder later shows
    // up in the comparison at the end.
    const QStringList siteFiles = QFileInfo(page).dir().entryList();
    ui.window->txtZAV_Pet_Name->setText(QStringLiteral("ぽち"));  // a change no output wrote
    int asked = 0;
    // Takes the place of the file dialog and counts how often a page is asked for.
    frmMain::SetPageChooser([&asked, page](QWidget*, const QString&) {
        ++asked;
        return page;
    });

    // The answer has to be queued before the key press, because the note about unwritten changes
    // comes up while the key is handled.
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

    QTest::keyClick(ui.window.get(), Qt::Key_B, Qt::ControlModifier);

    QCOMPARE(asked, 1);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(page)});
    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{UnwrittenChangesBeforeBrowserText()});
    CheckWindow* check = ui.window->CheckWindowShown();
    QVERIFY(check);
    WaitForCheck(*ui.window);
    QTRY_VERIFY(Rows(*check).contains(QStringLiteral("index.html|読み込みの順")));

    // The second time the page is known: no dialog, and no note once the output has written.
    MessageBoxTesting::Reset();
    // No output runs here: emptying the name box is enough to leave no unwritten change, as the
    // next line verifies.
    ui.window->txtZAV_Pet_Name->clear();
    QVERIFY(!ui.window->HasUnwrittenChanges());
    ui.window->CheckInPage();
    QCOMPARE(asked, 1);
    QCOMPARE(opened.size(), 2);
    QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
    // Remembered for the user, not in the site's folder.
    QCOMPARE(QFileInfo(page).dir().entryList(), siteFiles);
    QVERIFY(QFile::exists(QString::fromStdString(userSettings.Path()) + QStringLiteral("/zav_setting/zav_setting.ini")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The chooser set above refers to the local variable asked, so it must be replaced before this
    // function ends. An empty string stands for no page chosen.
    frmMain::SetPageChooser([](QWidget*, const QString&) { return QString(); });
}

ZAV_QTEST_MAIN(SiteCheckTest)
#include "SiteCheckTest.moc"
