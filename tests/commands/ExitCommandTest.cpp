// The exit command and the window manager's close request: the question, and what each answer
// leaves behind.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ActionListView.h"
#include "ActiveWindow.h"
#include "CommandsTestSupport.h"
#include "MessageBox.h"
#include "ChildQtestMain.h"

namespace {

// Drives a frmMain window through the four ways of leaving it that ways_data lists, then checks
// the question, whether the window is still there, and what became of a pending edit or of the
// folder. The answer must be queued before the request to leave, because the question is asked and
// answered while that request runs. AskToLeave turns a row's text into the click, key or close,
// and two of the tests share those rows; answeredNoChangesNothing uses the button alone, with an
// edit under way.
const QString kQuestion = QStringLiteral("Scriptを出力しないと設定は保存されません。\n終了してもよろしいですか？");

// Starts an edit of row 2 with changed editor texts, so that a changed state would show.
void StartEdit(frmMain& window) {
    SelectRow(*window.lsvAction, 2);
    Click(window.cmdActSyusei);
    TypeEditor(window, QStringLiteral("new.gif|new|移動する|9"));
}

}  // namespace

class ExitCommandTest : public QObject {
    Q_OBJECT

private slots:
    void ways_data();
    void answeredNoChangesNothing();
    void ways();
    // Qt Test pairs a test with the slot of its name plus _data, so this forwards to ways_data and
    // both tests run over the same four rows.
    void answeredYesClosesWithoutWriting_data() { ways_data(); }
    void answeredYesClosesWithoutWriting();
};

// Every way of asking to leave: the button, Esc in any box, and the window manager's close.
void ExitCommandTest::ways_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("exit button") << QStringLiteral("button");
    QTest::newRow("Esc in a text box") << QStringLiteral("escape");
    QTest::newRow("Esc in the list") << QStringLiteral("escape list");
    QTest::newRow("close request") << QStringLiteral("close");
}

namespace {

// A way not named here falls through to close(), so a new row in ways_data needs a branch of its
// own.
void AskToLeave(frmMain& window, const QString& way) {
    if (way == u"button") {
        Click(window.cmdEnd);
    } else if (way == u"escape") {
        window_test::MakeActive(window);
        QTest::keyClick(window.txtZAV_Pet_Top, Qt::Key_Escape);
    } else if (way == u"escape list") {
        window_test::MakeActive(window);
        window.lsvAction->setFocus();
        QTest::keyClick(window.lsvAction, Qt::Key_Escape);
    } else {
        window.close();
    }
}

}  // namespace

void ExitCommandTest::ways() {
    QFETCH(QString, way);
    WindowUnderTest ui(SampleRecord(3));
    MessageBoxTesting::QueueAnswer(MessageAnswer::No);

    AskToLeave(*ui.window, way);

    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{kQuestion});
    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Question});
    QVERIFY(ui.window->isVisible());
}

void ExitCommandTest::answeredNoChangesNothing() {
    WindowUnderTest ui(SampleRecord(3));
    StartEdit(*ui.window);
    const QStringList rows = RowTexts(*ui.window->lsvAction);
    MessageBoxTesting::QueueAnswer(MessageAnswer::No);

    Click(ui.window->cmdEnd);

    QVERIFY(ui.window->isVisible());
    QCOMPARE(RowTexts(*ui.window->lsvAction), rows);
    QCOMPARE(EditorText(*ui.window), QStringLiteral("new.gif|new|移動する|9"));
    QCOMPARE(ui.window->EditIndex(), 2);
    // Setting the edit shows that it was still live: the editor's four texts land in row 2, the
    // row chosen before the question.
    Click(ui.window->cmdActSet);
    QCOMPARE(RowText(*ui.window->lsvAction, 2), QStringLiteral("new.gif|new|移動する|9"));
}

void ExitCommandTest::answeredYesClosesWithoutWriting() {
    QFETCH(QString, way);
    WindowUnderTest ui(SampleRecord(3));
    StartEdit(*ui.window);
    MessageBoxTesting::QueueAnswer(MessageAnswer::Yes);

    AskToLeave(*ui.window, way);

    QVERIFY(!ui.window->isVisible());
    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{kQuestion});
    // Neither the settings file nor a script may appear after Yes. The filter lacks QDir::Hidden,
    // so hidden files would not be listed.
    QCOMPARE(QDir(QString::fromStdString(ui.folder.Path())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{});
}

ZAV_QTEST_MAIN(ExitCommandTest)
#include "ExitCommandTest.moc"
