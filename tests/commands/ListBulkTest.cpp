// The action list's commands on many rows, driven through its keys and dialogs: pastes of
// spreadsheet text, copy and cut, display times, search and replace, and CSV files; each
// compared after the next output, byte for byte, with what the core writes for the rows
// expected, and each undone in one step.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

#include "ActionListView.h"
#include "ChildQtestMain.h"
#include "ChoiceLists.h"
#include "CommandsTestSupport.h"
#include "Desktop.h"
#include "FileIo.h"
#include "ListDialogs.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Output.h"

namespace {

// Each test builds a window on a sample record, acts on the focused list through key sequences,
// and compares the row texts, the boxes shown, the undo history and the next output. Answers, file
// names and import choices have to be queued before the key that needs them, since the command
// runs to its end inside PressKeys. Ctrl+T and Ctrl+H open a modal dialog there, so WithDialog
// fills it from a timer while the dialog's own event loop runs. CheckOneUndoStep leaves the
// changed rows in place for the output check that follows it.
void PressKeys(frmMain& window, const QString& keys) {
    window.lsvAction->setFocus();
    QTest::keySequence(window.lsvAction, QKeySequence::fromString(keys));
}

// Selects rows first..last (1-based); none at all for 0.
void SelectRows(frmMain& window, int first, int last) {
    ActionListView& list = *window.lsvAction;
    if (first == 0) {
        list.clearSelection();
        return;
    }
    // The list counts rows from 0, so first 2 and last 3 become {1, 2}; first - 1 passes the
    // topmost of them as the second argument.
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) rows.push_back(row - 1);
    list.SelectRows(rows, first - 1);
}

QStringList SampleRows(int count) {
    QStringList rows;
    for (int n = 1; n <= count; ++n) rows.append(SampleRow(n));
    return rows;
}

// One step of the history, undone and done again.
void CheckOneUndoStep(WindowUnderTest& ui, int stepsBefore, const QStringList& before, const QStringList& after) {
    // The stack must have grown by exactly one entry, so a command that pushed one for each row
    // fails here before Ctrl+Z is tried. A failing QCOMPARE leaves only this helper: the test that
    // called it runs on, already marked as failed.
    QCOMPARE(ui.window->ActionListHistory()->count(), stepsBefore + 1);
    // The window's keys work in the active window, which a closed dialog gives back to it.
    QApplication::setActiveWindow(ui.window.get());
    // Activation is granted by the window system some time later, so this keeps the event loop
    // turning and asks again until it holds or times out.
    QTRY_VERIFY(ui.window->isActiveWindow());
    PressKeys(*ui.window, QStringLiteral("Ctrl+Z"));
    QCOMPARE(RowTexts(*ui.window->lsvAction), before);
    // Redo also puts the changed rows back, which the callers need when they compare the output
    // with those rows next.
    PressKeys(*ui.window, QStringLiteral("Ctrl+Y"));
    QCOMPARE(RowTexts(*ui.window->lsvAction), after);
}

// Runs fill on the modal dialog of type Dialog as soon as it shows, while open runs; fill must
// close it. Fails when no such dialog showed.
template <typename Dialog>
void WithDialog(const std::function<void(Dialog&)>& fill, const std::function<void()>& open) {
    // open() does not return before the modal dialog is closed, so the filling has to happen
    // inside the dialog's event loop. The timer is started first and looks every 5 ms for an
    // active modal widget of the wanted type.
    bool shown = false;
    QTimer poll;
    poll.setInterval(5);
    // The lambda borrows shown, poll and fill by reference. That holds because poll is destroyed
    // on return and the connection goes with it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A tick without a matching dialog just waits for the next one. The flag is set and the
        // timer stopped before fill runs, because fill may turn the event loop itself and must not
        // be entered twice.
        if (!dialog || shown) return;
        shown = true;
        poll.stop();
        fill(*dialog);
    });
    poll.start();
    open();
    QVERIFY2(shown, "the dialog did not show");
}

void ClickOk(QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdDialogOk")), Qt::LeftButton);
}

// Looks a control up by type and object name. The warning goes out before the caller uses the
// pointer, so the log names the control that was not found.
template <typename T>
T* Child(QDialog& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!child) qWarning("no %s in the dialog", name);
    return child;
}

// This line heads the refusals of both a paste and a CSV import; each cell at fault then follows
// on a line of its own.
const QString kRefusedHead = QStringLiteral("設定ファイルに保存できないセルがあるため、何も変更していません。");

}  // namespace

class ListBulkTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void pasteReachesTheFiles_data();
    void pasteReachesTheFiles();
    void copyAndCutSpeakAsSpreadsheets();
    void timesReachTheFiles_data();
    void timesReachTheFiles();
    void timeHeaderTellsTheSelectionsTotal();
    void replaceCountsThenReplaces();
    void replaceRefusesWithThePlace();
    void csvOf501RowsComesBackTheSame();
    void csvImportAsksAndAppends();
    void csvImportRefusesAndChangesNothing();

private:
    // One folder for the whole life of the test object; init() points QSettings at it again before
    // each test.
    TempFolder m_settings;
};

void ListBulkTest::init() {
    // The per-user settings (the last CSV folder) in a fresh folder of the test's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(m_settings.Path()));
    // Runs before each test and each data row, since a test that failed halfway may have left a
    // queued file or choice behind.
    ListDialogTesting::Reset();
}

void ListBulkTest::pasteReachesTheFiles_data() {
    QTest::addColumn<int>("selected");  // the row selected before the paste, 0 for none
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("rows");  // after the paste; empty: refused
    QTest::addColumn<QString>("refusal");   // the refusal's line

    const QStringList start = SampleRows(3);
    // The two lines go in after row 2, so the old row 3 ends as row 5. The second line's empty
    // fourth cell stays an empty time.
    QTest::newRow("Excel: two rows below the selected one")
        << 2 << QStringLiteral("a.gif\tこんにちは\t移動しない\t1500\r\nb.gif\tさようなら\t移動する\t\r\n")
        << QStringList{start[0], start[1], "a.gif|こんにちは|移動しない|1500", "b.gif|さようなら|移動する|", start[2]}
        << QString();
    // The first line names the columns and adds no row. The 0 in the third column is read as
    // 移動しない, and with nothing selected the row goes after the last one.
    QTest::newRow("Calc: a header and line feeds, at the end when none is selected")
        << 0 << QStringLiteral("画像\tメッセージ\t移動\t表示時間\na.gif\tm\t0\t7\n")
        << start + QStringList{"a.gif|m|移動しない|7"} << QString();
    // (A double quote in a cell is read too, but the scripts could not hold it: the core's tables
    // show it.)
    QTest::newRow("quoted cells, a tab in one") << 3 << QStringLiteral("\"a\tb.gif\"\t\"it's\"\t1\t2\r\n")
                                                << start + QStringList{"a\tb.gif|it's|移動する|2"} << QString();
    // The third cell is empty and comes out as 移動する; the fourth is absent and becomes an empty
    // time. The blank last line adds no row.
    QTest::newRow("three columns, a trailing empty line")
        << 1 << QStringLiteral("x.gif\tm\t\r\n\r\n") << QStringList{start[0], "x.gif|m|移動する|", start[1], start[2]}
        << QString();
    QTest::newRow("full-width spaces") << 3 << QStringLiteral("　x.gif\t　m　\t　移動しない　\t　9　\r\n")
                                       << start + QStringList{"　x.gif|　m　|移動しない|9"} << QString();
    // The refusal counts rows of the pasted text, not of the list: b.gif is row 2 there, although
    // it would have become row 3 of the list.
    QTest::newRow("a line break in a cell refused")
        << 1 << QStringLiteral("a.gif\tok\t1\t1\r\nb.gif\t\"two\nlines\"\t1\t1\r\n") << QStringList{}
        << QStringLiteral("2 行目のメッセージ: 改行があります");
    QTest::newRow("a character outside CP932 refused")
        << 1 << QStringLiteral("a.gif😀\tok\t1\t1\r\n") << QStringList{}
        << QStringLiteral("1 行目の画像: Shift_JIS（CP932）で表せない文字があります");
    // The 1,025 letters take one byte each in CP932, so the cell is a single byte over the limit
    // of 1024.
    QTest::newRow("a cell of 1,025 bytes refused")
        << 1 << QStringLiteral("a\t%1\t1\t1\r\n").arg(QString(1025, u'x')) << QStringList{}
        << QStringLiteral("1 行目のメッセージ: CP932 で 1024 バイトを超えています");
}

void ListBulkTest::pasteReachesTheFiles() {
    QFETCH(int, selected);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, rows);
    QFETCH(QString, refusal);
    WindowUnderTest ui(SampleRecord(3));
    const QStringList before = RowTexts(*ui.window->lsvAction);
    const int steps = ui.window->ActionListHistory()->count();
    SelectRows(*ui.window, selected, selected);
    // Under Wine another program of the prefix may hold the clipboard for a while.
    QTRY_VERIFY_WITH_TIMEOUT(PutOnClipboard(clipboard), 60000);
    // Only the refusing rows use this answer. For an accepted paste the empty list of shown texts
    // proves that no box came.
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

    PressKeys(*ui.window, QStringLiteral("Ctrl+V"));

    if (!refusal.isEmpty()) {
        QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{kRefusedHead + u'\n' + refusal});
        QCOMPARE(RowTexts(*ui.window->lsvAction), before);
        // A refused paste may not leave an entry in the history either, or the next Ctrl+Z would
        // seem to do nothing.
        QCOMPARE(ui.window->ActionListHistory()->count(), steps);
        CheckOutput(ui, 3, before);
        return;
    }
    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{});
    QCOMPARE(RowTexts(*ui.window->lsvAction), rows);
    CheckOneUndoStep(ui, steps, before, rows);
    // The number repeats the size given to SampleRecord, not the rows now in the list: after the
    // first data row's paste the list has five rows and this is still 3.
    CheckOutput(ui, 3, rows);
}

void ListBulkTest::copyAndCutSpeakAsSpreadsheets() {
    WindowUnderTest ui(SampleRecord(5));
    // The tab in row 1's message forces that cell into quotes when it is copied; the cells without
    // one go out bare.
    SetRowText(*ui.window->lsvAction, 1, 1, QStringLiteral("tab\there"));
    const QStringList before = RowTexts(*ui.window->lsvAction);
    // Tabs part the cells and CR LF ends each row, the last one included.
    const QString copied = QStringLiteral("img1\t\"tab\there\"\t移動する\t1000\r\nimg2\tmsg2\t移動しない\t2000\r\n");

    SelectRows(*ui.window, 1, 2);
    PressKeys(*ui.window, QStringLiteral("Ctrl+C"));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), copied, 60000);
    QCOMPARE(RowTexts(*ui.window->lsvAction), before);

    const int steps = ui.window->ActionListHistory()->count();
    PressKeys(*ui.window, QStringLiteral("Ctrl+X"));
    const QStringList cut = before.mid(2);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), copied, 60000);
    QCOMPARE(RowTexts(*ui.window->lsvAction), cut);
    CheckOneUndoStep(ui, steps, before, cut);

    // What was cut pastes back below the last row, as it was.
    SelectRows(*ui.window, 3, 3);
    PressKeys(*ui.window, QStringLiteral("Ctrl+V"));
    // Row 3 is the last of the three rows left, so the pasted rows go to the end: 1 2 3 4 5 has
    // become 3 4 5 1 2.
    const QStringList moved = cut + before.mid(0, 2);
    QCOMPARE(RowTexts(*ui.window->lsvAction), moved);
    CheckOutput(ui, 5, moved);
}

void ListBulkTest::timesReachTheFiles_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("includeEmpty");
    QTest::addColumn<QStringList>("times");  // of rows 1..5 after; empty: refused
    QTest::addColumn<QString>("message");

    // The rows' times: 1000, 2000, 3000, (empty), 5000; the common action time is 6000.
    const QString left = QStringLiteral("表示時間が空欄 1 件の行はそのままにしました。");
    QTest::newRow("set, the empty time left and reported")
        << 1 << 5 << "optTimesSet"
        << "250" << false << QStringList{"250", "250", "250", "", "250"} << left;
    // With the empty times included, row 4 is set like any other, so nothing was left out and no
    // box comes.
    QTest::newRow("set, the empty time included")
        << 3 << 4 << "optTimesSet"
        << "250" << true << QStringList{"1000", "2000", "250", "250", "5000"} << QString();
    QTest::newRow("multiply by 1.5") << 1 << 3 << "optTimesMultiply"
                                     << "1.5" << false << QStringList{"1500", "3000", "4500", "", "5000"} << QString();
    // 1000 × 0.0005 is 0.5 and goes to the even 0, where rounding halves up would give 1; 2000 ×
    // 0.0005 is exactly 1.
    QTest::newRow("multiply, halves to even")
        << 1 << 2 << "optTimesMultiply"
        << "0.0005" << false << QStringList{"0", "1", "3000", "", "5000"} << QString();
    // The empty time counts as the common 6000, so row 4 gets 3000 while row 5 goes from 5000 to
    // 2500.
    QTest::newRow("multiply, the empty time as 6000")
        << 4 << 5 << "optTimesMultiply"
        << "0.5" << true << QStringList{"1000", "2000", "3000", "3000", "2500"} << QString();
    // The four rows last 1000 + 2000 + 3000 + 6000. The empty row keeps its 6000 of the 18000,
    // which leaves 12000 for the other three; their 6000 doubles, giving 2000, 4000 and 6000.
    QTest::newRow("a total of 18 seconds, the empty row lasting its 6000")
        << 1 << 4 << "optTimesTotal"
        << "18000" << false << QStringList{"2000", "4000", "6000", "", "5000"} << left;
    // No empty row is selected here, so the whole 9000 is shared out: the rows' sum of 6000 grows
    // by 1.5, and so does each of them.
    QTest::newRow("a total of 9 seconds spread by the ratios")
        << 1 << 3 << "optTimesTotal"
        << "9000" << false << QStringList{"1500", "3000", "4500", "", "5000"} << QString();
    QTest::newRow("clear") << 2 << 3 << "optTimesClear"
                           << "" << false << QStringList{"1000", "", "", "", "5000"} << QString();
    // 5000 × 500000 is 2500000000, past the upper limit. The message names row 5 by its place in
    // the list, not by its place in the selection of one row.
    QTest::newRow("a result past 2147483647 refused")
        << 5 << 5 << "optTimesMultiply"
        << "500000" << false << QStringList{}
        << QStringLiteral("アクション 5 行目の表示時間が 0 ～ 2147483647 の範囲を超えるため、何も変更していません。");
    QTest::newRow("a value that is no number refused")
        << 1 << 1 << "optTimesSet"
        << "abc" << false << QStringList{}
        << QStringLiteral("表示時間は 0 ～ 2147483647 の整数（ミリ秒）で入力してください。");
    // Row 4 is the only row selected and its time is empty, so nothing is left to multiply. The
    // rows and the history stay as they were, as after a refusal.
    QTest::newRow("only empty times, not included: nothing changes, and why")
        << 4 << 4 << "optTimesMultiply"
        << "2" << false << QStringList{}
        << QStringLiteral("変更する表示時間がありません。\n表示時間が空欄 1 件の行はそのままにしました。");
    QTest::newRow("a negative value refused")
        << 1 << 1 << "optTimesSet"
        << "-1" << false << QStringList{}
        << QStringLiteral("表示時間は 0 ～ 2147483647 の整数（ミリ秒）で入力してください。");
}

void ListBulkTest::timesReachTheFiles() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, operation);
    QFETCH(QString, value);
    QFETCH(bool, includeEmpty);
    QFETCH(QStringList, times);
    QFETCH(QString, message);
    WindowUnderTest ui(SampleRecord(5));
    const QStringList before = RowTexts(*ui.window->lsvAction);
    const int steps = ui.window->ActionListHistory()->count();
    SelectRows(*ui.window, first, last);
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

    WithDialog<QDialog>(
        [&](QDialog& dialog) {
            // WithDialog<QDialog> takes whichever modal dialog shows, so the name makes sure that
            // this is the one for times before its controls are looked up.
            QCOMPARE(dialog.objectName(), QStringLiteral("dlgTimes"));
            Child<QRadioButton>(dialog, operation.toLatin1().constData())->click();
            QLineEdit* box = Child<QLineEdit>(dialog, "txtTimesValue");
            // The operation is clicked before this point, and only then is the box asked whether
            // it takes a value; a disabled box gets no keys.
            if (box->isEnabled()) QTest::keyClicks(box, value);
            Child<QCheckBox>(dialog, "chkTimesIncludeEmpty")->setChecked(includeEmpty);
            ClickOk(dialog);
        },
        [&] { PressKeys(*ui.window, QStringLiteral("Ctrl+T")); });

    QCOMPARE(MessageBoxTesting::ShownTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (times.isEmpty()) {
        QCOMPARE(RowTexts(*ui.window->lsvAction), before);
        QCOMPARE(ui.window->ActionListHistory()->count(), steps);
        return;
    }
    QStringList after = before;
    // A row's text has four parts, image, message, movement and time, so cells[3] is the time.
    // split keeps empty parts, which gives row 4 a fourth cell to fill although its time is empty.
    for (int i = 0; i < after.size(); ++i) {
        QStringList cells = after[i].split(u'|');
        cells[3] = times[i];
        after[i] = cells.join(u'|');
    }
    QCOMPARE(RowTexts(*ui.window->lsvAction), after);
    if (after != before) CheckOneUndoStep(ui, steps, before, after);
    CheckOutput(ui, 5, after);
}

void ListBulkTest::timeHeaderTellsTheSelectionsTotal() {
    WindowUnderTest ui(SampleRecord(5));
    const QAbstractItemModel& model = *ui.window->lsvAction->model();

    SelectRows(*ui.window, 3, 5);
    // Rows 3 to 5 last 3000 + 6000 + 5000 = 14000 ms, the middle one being the empty time at the
    // common 6000.
    QCOMPARE(model.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("選択 3 件・合計 14.0 秒（空欄は 6000 ミリ秒として）"));
    SetRowText(*ui.window->lsvAction, 3, 3, QStringLiteral("abc"));
    TypeInto(ui.window->txtZAV_Act_S_time, QStringLiteral("1250"));
    SelectRows(*ui.window, 1, 4);
    // Rows 1, 2 and 4 give 1000 + 2000 + 1250 = 4250 ms, shown as 4.2. Row 3 holds abc, which is
    // counted apart and adds nothing. The tooltip is asked of column 0 here and of column 3 above,
    // so it is not tied to the time column.
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("選択 4 件・合計 4.2 秒（空欄は 1250 ミリ秒として）（数値でない 1 件は含めず）"));

    WithDialog<QDialog>(
        [&](QDialog& dialog) {
            QCOMPARE(Child<QLabel>(dialog, "lblTimesSelection")->text(),
                     QStringLiteral("選択 4 件・合計 4.2 秒（空欄は 1250 ミリ秒として）（数値でない 1 件は含めず）"));
            // The dialog was opened only to read its label, but it still has to be closed, or
            // PressKeys would not return.
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdDialogCancel")), Qt::LeftButton);
        },
        [&] { PressKeys(*ui.window, QStringLiteral("Ctrl+T")); });
}

void ListBulkTest::replaceCountsThenReplaces() {
    WindowUnderTest ui(SampleRecord(12));
    SetRowText(*ui.window->lsvAction, 3, 1, QStringLiteral("see http://example.com/"));
    const QStringList before = RowTexts(*ui.window->lsvAction);
    const int steps = ui.window->ActionListHistory()->count();
    QString counted;
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

    WithDialog<QDialog>(
        [&](QDialog& dialog) {
            // The capitals find the lower-case img1 only because the case box is cleared next.
            QTest::keyClicks(Child<QLineEdit>(dialog, "txtFind"), QStringLiteral("IMG1"));
            Child<QCheckBox>(dialog, "chkMatchCase")->setChecked(false);
            // The new text holds img1 itself, so a replacement that searched its own result again
            // would count and change more than the four places.
            QTest::keyClicks(Child<QLineEdit>(dialog, "txtReplaceWith"), QStringLiteral("images/img1"));
            // The text is copied while the dialog lives and compared after it has closed.
            counted = Child<QLabel>(dialog, "lblReplaceCount")->text();
            ClickOk(dialog);
        },
        [&] { PressKeys(*ui.window, QStringLiteral("Ctrl+H")); });

    // img1, img10, img11 and img12 hold it.
    QCOMPARE(counted, QStringLiteral("一致: 4 セル・4 か所"));
    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{QStringLiteral("4 セルの 4 か所を置換しました。")});
    QStringList after = before;
    // These are rows 1, 10, 11 and 12 counted from 0. Swapping the leading img for images/img
    // turns img10 into images/img10, the same result as replacing img1 by images/img1.
    for (int row : {0, 9, 10, 11}) after[row].replace(0, 3, QStringLiteral("images/img"));
    QCOMPARE(RowTexts(*ui.window->lsvAction), after);
    CheckOneUndoStep(ui, steps, before, after);
    CheckOutput(ui, 12, after);
}

void ListBulkTest::replaceRefusesWithThePlace() {
    WindowUnderTest ui(SampleRecord(3));
    const QStringList before = RowTexts(*ui.window->lsvAction);
    SelectRows(*ui.window, 2, 3);
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

    WithDialog<QDialog>(
        [&](QDialog& dialog) {
            // With rows 2 and 3 selected the dialog limits itself to the selection from the start,
            // which is why the count below is 2 and leaves out the message of row 1.
            QVERIFY(Child<QCheckBox>(dialog, "chkReplaceSelectedOnly")->isChecked());
            Child<QComboBox>(dialog, "cboReplaceColumns")->setCurrentIndex(2);
            QTest::keyClicks(Child<QLineEdit>(dialog, "txtFind"), QStringLiteral("msg"));
            // Typed through an input method, as a user types it.
            Child<QLineEdit>(dialog, "txtReplaceWith")->setText(QStringLiteral("♥"));
            QCOMPARE(Child<QLabel>(dialog, "lblReplaceCount")->text(), QStringLiteral("一致: 2 セル・2 か所"));
            ClickOk(dialog);
        },
        [&] { PressKeys(*ui.window, QStringLiteral("Ctrl+H")); });

    // Row 2 is the first of the two rows that the new text would spoil, and the only one named. No
    // row is replaced, not even those before a failing one.
    QCOMPARE(MessageBoxTesting::ShownTexts(),
             QStringList{QStringLiteral("置換するとアクション 2 行目のメッセージが設定ファイルに保存できなくなる"
                                        "（Shift_JIS（CP932）で表せない文字があります）ため、何も変更していません。")});
    QCOMPARE(RowTexts(*ui.window->lsvAction), before);
    CheckOutput(ui, 3, before);
}

void ListBulkTest::csvOf501RowsComesBackTheSame() {
    WindowUnderTest ui(SampleRecord(kActionSlots));
    // The comma makes this message need quotes in the file; the single quotes inside go through as
    // they are.
    SetRowText(*ui.window->lsvAction, 7, 1, QStringLiteral("a, 'quoted' message"));
    SetRowText(*ui.window->lsvAction, 8, 0, QStringLiteral("画像　全角.gif"));
    const QStringList rows = RowTexts(*ui.window->lsvAction);
    const QString file = QString::fromStdString(JoinPath(ui.folder.Path(), "rows.csv"));

    ListDialogTesting::QueueFile(file);
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    PressKeys(*ui.window, QStringLiteral("Ctrl+E"));
    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{QStringLiteral("501 件を書き出しました: ") + file});
    const std::optional<std::string> bytes = ReadWholeFile(file.toStdString(), kTestFileLimit);
    // The file opens with the UTF-8 byte order mark and a header line. The import below asks
    // nothing about its encoding, unlike the import of a file without the mark in
    // csvImportAsksAndAppends.
    QVERIFY(bytes && bytes->starts_with("\xEF\xBB\xBF画像,メッセージ,移動,表示時間\r\nimg1,msg1,移動する,1000\r\n"));
    QVERIFY(bytes->find("\r\nimg7,\"a, 'quoted' message\",移動する,7000\r\n") != std::string::npos);

    // The list emptied, then read back whole from the file.
    PressKeys(*ui.window, QStringLiteral("Ctrl+A"));
    PressKeys(*ui.window, QStringLiteral("Del"));
    QCOMPARE(ui.window->lsvAction->Rows()->Count(), 0);
    // Drops the export's box from the record, so that the empty list of texts checked after the
    // import speaks of the import alone.
    MessageBoxTesting::Reset();
    ListDialogTesting::QueueFile(file);
    ListDialogTesting::QueueCsvChoice(CsvImportChoice::Replace);
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    PressKeys(*ui.window, QStringLiteral("Ctrl+O"));

    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{});
    QCOMPARE(ListDialogTesting::ShownSummaries().size(), 1);
    QVERIFY(ListDialogTesting::ShownSummaries().front().contains(QStringLiteral("から 501 件を読み込みます")));
    // The second dialog starts in the folder of the first.
    QCOMPARE(ListDialogTesting::StartFolders().back(), QFileInfo(file).absolutePath());
    QCOMPARE(RowTexts(*ui.window->lsvAction), rows);
    const int steps = ui.window->ActionListHistory()->count();
    PressKeys(*ui.window, QStringLiteral("Ctrl+Z"));
    // One Ctrl+Z takes back all 501 rows and returns to the emptied list, not to the list as it
    // was before the deletion.
    QCOMPARE(ui.window->lsvAction->Rows()->Count(), 0);
    PressKeys(*ui.window, QStringLiteral("Ctrl+Y"));
    QCOMPARE(ui.window->ActionListHistory()->count(), steps);
    CheckOutput(ui, kActionSlots, rows);
}

void ListBulkTest::csvImportAsksAndAppends() {
    WindowUnderTest ui(SampleRecord(2));
    const QString file = QString::fromStdString(JoinPath(ui.folder.Path(), "either.csv"));
    // E8 A1 A8 reads as 表 in UTF-8 and as 陦ｨ in CP932; the answer No reads CP932.
    ReplaceFileAtomically(file.toStdString(), "a.gif,\xE8\xA1\xA8,0,5\r\n");
    const QStringList before = RowTexts(*ui.window->lsvAction);

    // The answers are queued in the order in which boxes could come: No for the encoding, Ok for a
    // box that would report a failure. The single kind checked below shows that the second never
    // came.
    MessageBoxTesting::QueueAnswer(MessageAnswer::No);
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    ListDialogTesting::QueueFile(file);
    ListDialogTesting::QueueCsvChoice(CsvImportChoice::Append);
    PressKeys(*ui.window, QStringLiteral("Ctrl+O"));

    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Question});
    // Read as CP932, E8 A1 is the one character 陦 and A8 the half-width ｨ; the 0 after them
    // becomes 移動しない.
    const QStringList after = before + QStringList{QStringLiteral("a.gif|陦ｨ|移動しない|5")};
    QCOMPARE(RowTexts(*ui.window->lsvAction), after);
    CheckOutput(ui, 2, after);
}

void ListBulkTest::csvImportRefusesAndChangesNothing() {
    WindowUnderTest ui(SampleRecord(2));
    const QString file = QString::fromStdString(JoinPath(ui.folder.Path(), "broken.csv"));
    // The mark has a literal of its own, because the a after \xBF is a hexadecimal digit and would
    // be read into the escape. The quoted line break puts b.gif on the third line of the file, yet
    // the refusal calls it row 2, as it counts rows and not lines.
    ReplaceFileAtomically(file.toStdString(),
                          "\xEF\xBB\xBF"
                          "a.gif,\"two\r\nlines\",1,1\r\nb.gif,m,はい,1\r\n");
    const QStringList before = RowTexts(*ui.window->lsvAction);

    ListDialogTesting::QueueFile(file);
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    PressKeys(*ui.window, QStringLiteral("Ctrl+O"));

    QCOMPARE(MessageBoxTesting::ShownTexts(),
             QStringList{kRefusedHead + QStringLiteral("\n1 行目のメッセージ: 改行があります\n2 行目の移動: "
                                                       "「移動する」「移動しない」「1」「0」か空欄にしてください")});
    // No summary was shown, so the rows are checked before the user is asked whether to replace or
    // to append.
    QVERIFY(ListDialogTesting::ShownSummaries().isEmpty());
    QCOMPARE(RowTexts(*ui.window->lsvAction), before);
}

ZAV_QTEST_MAIN(ListBulkTest)
#include "ListBulkTest.moc"
