// The action editor's three commands, driven through their buttons: the rows, the editor and
// EditIndex after sequences of commands.
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "ActionListView.h"
#include "CommandsTestSupport.h"
#include "MessageBox.h"
#include "ChildQtestMain.h"

namespace {

// The parts are image, message, move and time. The move choice has a value even in an empty
// editor, which is why this is not three bars alone.
const QString kEmptyEditor = QStringLiteral("||移動する|");

// Runs one step: "set", "edit", "delete", "select <row>" or "type <image|message|move|time>".
void RunStep(frmMain& window, const QString& step) {
    // The steps are plain strings so that a data row can spell out a whole sequence. QFAIL at the
    // end leaves this function only, so the caller has to ask whether the test has failed before
    // it goes on.
    if (step == u"set") return Click(window.cmdActSet);
    if (step == u"edit") return Click(window.cmdActSyusei);
    if (step == u"delete") return Click(window.cmdActDelete);
    if (step.startsWith(u"select ")) {
        // mid(7) skips "select " and mid(5) below skips "type ". The rest of a "type" step is
        // taken whole, so an empty last part, as in "y.gif|1|移動する|", is kept.
        SelectRow(*window.lsvAction, step.mid(7).toInt());
        return;
    }
    if (step.startsWith(u"type ")) return TypeEditor(window, step.mid(5));
    QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

// "1".."9" stand for the sample row of that number; anything else is the row's text itself.
QStringList ExpandRows(const QStringList& rows) {
    QStringList expanded;
    for (const QString& row : rows) {
        bool isNumber = false;
        // A row's text holds bars and so never converts to a number: "3" becomes SampleRow(3),
        // while "y.gif|1|移動する|" passes through unchanged.
        const int n = row.toInt(&isNumber);
        expanded.append(isNumber ? SampleRow(n) : row);
    }
    return expanded;
}

}  // namespace

class ActionEditingTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the two by name: the _data slot fills the table, then commandSequence runs
    // once for each row of it, with a new window each time.
    void commandSequence_data();
    void commandSequence();
    void firstRowIsSelectedAfterFilling();
    void setRefusesTheRowBeyondTheTable();
    void setOverwritesAtTheTablesEnd();
    void setShowsTheNewRow();
    void editKeepsTheSidewaysScroll();
    void editShowsTheStartOfLongTexts();
};

namespace {

// Whether the row stands inside the list's visible area, whole.
bool RowInSight(const ActionListView& list, int row) {
    // Row counts from 1. The rectangle tested is one pixel wide at the left edge of the viewport,
    // so just the vertical position matters and a list scrolled sideways still counts as showing
    // the row.
    const QRect at = list.visualRect(list.model()->index(row - 1, 0));
    return !at.isEmpty() && list.viewport()->rect().contains(QRect(0, at.top(), 1, at.height()));
}

}  // namespace

// The steps drive the window; the other columns but startRows are what must hold afterwards. Both
// editIndex and selected count from 1, with 0 for no edit and no selected row.
void ActionEditingTest::commandSequence_data() {
    QTest::addColumn<int>("startRows");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("editIndex");
    QTest::addColumn<int>("selected");

    const QString x = QStringLiteral("x.gif|やあ|移動しない|250");
    const QString y = QStringLiteral("y.gif|1|移動する|");

    QTest::newRow("set with an empty editor appends an empty row")
        << 0 << QStringList{"set"} << QStringList{kEmptyEditor} << kEmptyEditor << 0 << 1;
    // The selection stays on row 1 although two rows are appended, because a set moves it only
    // when the list was empty before, as the case "set into an emptied list" shows.
    QTest::newRow("set twice appends two identical rows")
        << 1 << QStringList{"type " + x, "set", "set"} << QStringList{"1", x, x} << x << 0 << 1;
    QTest::newRow("edit row 3 then set overwrites it") << 5 << QStringList{"select 3", "edit", "type " + y, "set"}
                                                       << QStringList{"1", "2", y, "4", "5"} << y << 0 << 3;
    QTest::newRow("a further set after the overwrite appends")
        << 5 << QStringList{"select 3", "edit", "type " + y, "set", "set"} << QStringList{"1", "2", y, "4", "5", y} << y
        << 0 << 3;
    // The row to overwrite comes from the edit and not from the selection: row 5 is selected when
    // the set happens, yet row 2 changes and the selection stays on 5.
    QTest::newRow("edit row 2, select row 5, set overwrites row 2")
        << 5 << QStringList{"select 2", "edit", "select 5", "type " + y, "set"} << QStringList{"1", y, "3", "4", "5"}
        << y << 0 << 5;
    QTest::newRow("edit row 2 then row 4 shows row 4")
        << 5 << QStringList{"select 2", "edit", "select 4", "edit"} << QStringList{"1", "2", "3", "4", "5"}
        << SampleRow(4) << 4 << 4;
    QTest::newRow("edit row 2 then row 4, set overwrites row 4 only")
        << 5 << QStringList{"select 2", "edit", "select 4", "edit", "type " + y, "set"}
        << QStringList{"1", "2", "3", y, "5"} << y << 0 << 4;
    QTest::newRow("edit loads a row that stays, with an empty time")
        << 5 << QStringList{"type " + x, "select 4", "edit"} << QStringList{"1", "2", "3", "4", "5"} << SampleRow(4)
        << 4 << 4;
    QTest::newRow("edit loads a row that does not move")
        << 5 << QStringList{"select 2", "edit"} << QStringList{"1", "2", "3", "4", "5"} << SampleRow(2) << 2 << 2;
    QTest::newRow("delete without an edit keeps the editor")
        << 5 << QStringList{"type " + x, "select 2", "delete"} << QStringList{"1", "3", "4", "5"} << x << 0 << 2;
    // Any delete ends an edit in progress and empties the editor, even if another row goes.
    // Without an edit the typed texts survive, as the case before this one shows. Row 5 was the
    // last, so the selection falls to row 4.
    QTest::newRow("delete of another row abandons the edit")
        << 5 << QStringList{"type " + x, "select 2", "edit", "select 5", "delete"} << QStringList{"1", "2", "3", "4"}
        << kEmptyEditor << 0 << 4;
    QTest::newRow("after an abandoned edit set appends")
        << 5 << QStringList{"select 2", "edit", "select 5", "delete", "set"}
        << QStringList{"1", "2", "3", "4", kEmptyEditor} << kEmptyEditor << 0 << 4;
    QTest::newRow("delete of the row being edited abandons the edit")
        << 5 << QStringList{"select 3", "edit", "delete"} << QStringList{"1", "2", "4", "5"} << kEmptyEditor << 0 << 3;
    QTest::newRow("delete of the first row selects the next one")
        << 3 << QStringList{"delete"} << QStringList{"2", "3"} << kEmptyEditor << 0 << 1;
    // The typed text stays in the editor, since no edit was in progress, and 0 stands for a list
    // with nothing left to select.
    QTest::newRow("deleting the last remaining row leaves an empty list")
        << 1 << QStringList{"type " + x, "delete"} << QStringList{} << x << 0 << 0;
    QTest::newRow("edit and delete on an empty list do nothing")
        << 1 << QStringList{"type " + x, "delete", "edit", "delete"} << QStringList{} << x << 0 << 0;
    QTest::newRow("set into an emptied list selects the new row")
        << 1 << QStringList{"delete", "type " + x, "set", "edit"} << QStringList{x} << x << 1 << 1;
    QTest::newRow("edit without choosing a row takes the first one")
        << 3 << QStringList{"edit"} << QStringList{"1", "2", "3"} << SampleRow(1) << 1 << 1;
}

void ActionEditingTest::commandSequence() {
    QFETCH(int, startRows);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QString, editor);
    QFETCH(int, editIndex);
    QFETCH(int, selected);
    WindowUnderTest ui(SampleRecord(startRows));

    for (const QString& step : steps) {
        RunStep(*ui.window, step);
        // A failure inside RunStep does not leave this function by itself; going on would compare
        // a state that the remaining steps never produced properly.
        if (QTest::currentTestFailed()) return;
    }

    QCOMPARE(RowTexts(*ui.window->lsvAction), ExpandRows(rows));
    QCOMPARE(EditorText(*ui.window), editor);
    QCOMPARE(ui.window->EditIndex(), editIndex);
    QCOMPARE(SelectedRow(*ui.window->lsvAction), selected);
    QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
}

void ActionEditingTest::firstRowIsSelectedAfterFilling() {
    WindowUnderTest ui(SampleRecord(3));

    QCOMPARE(SelectedRow(*ui.window->lsvAction), 1);
    QCOMPARE(ui.window->EditIndex(), 0);
}

void ActionEditingTest::setRefusesTheRowBeyondTheTable() {
    // The table is filled to its last slot, so a set without an edit would need one row more than
    // it has.
    WindowUnderTest ui(SampleRecord(kActionSlots));
    TypeEditor(*ui.window, QStringLiteral("z.gif|z|移動する|1"));
    // The answer is queued before the click, since the warning comes up within the click.
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

    Click(ui.window->cmdActSet);

    QCOMPARE(ui.window->lsvAction->Rows()->Count(), kActionSlots);
    QCOMPARE(RowText(*ui.window->lsvAction, kActionSlots), SampleRow(kActionSlots));
    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Warning});
    QCOMPARE(MessageBoxTesting::ShownTexts().first(), QStringLiteral("アクションは最大 501 件まで設定できます。"));
    // The typed texts must survive the refusal, or the user would have to enter them again after
    // making room.
    QCOMPARE(EditorText(*ui.window), QStringLiteral("z.gif|z|移動する|1"));
}

void ActionEditingTest::setOverwritesAtTheTablesEnd() {
    WindowUnderTest ui(SampleRecord(kActionSlots));
    // The counterpart of the test above: the table is as full, but an edit is in progress, so the
    // set replaces a row, needs no new slot and must not warn.
    SelectRow(*ui.window->lsvAction, kActionSlots);
    Click(ui.window->cmdActSyusei);
    TypeEditor(*ui.window, QStringLiteral("z.gif|z|移動する|1"));

    Click(ui.window->cmdActSet);

    QCOMPARE(ui.window->lsvAction->Rows()->Count(), kActionSlots);
    QCOMPARE(RowText(*ui.window->lsvAction, kActionSlots), QStringLiteral("z.gif|z|移動する|1"));
    QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
}

void ActionEditingTest::setShowsTheNewRow() {
    WindowUnderTest ui(SampleRecord(60));
    ActionListView* list = ui.window->lsvAction;
    // Confirms the starting position: row 60 is out of sight, so row 61 can be seen later only if
    // the set scrolled the list.
    QVERIFY(!RowInSight(*list, 60));
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    const int sideways = list->horizontalScrollBar()->value();
    // Without a sideways range both positions would be 0 and the last comparison would hold
    // whatever the set did.
    QVERIFY(sideways > 0);

    Click(ui.window->cmdActSet);

    QCOMPARE(list->Rows()->Count(), 61);
    QVERIFY(RowInSight(*list, 61));
    QCOMPARE(list->horizontalScrollBar()->value(), sideways);
}

void ActionEditingTest::editKeepsTheSidewaysScroll() {
    WindowUnderTest ui(SampleRecord(60));
    ActionListView* list = ui.window->lsvAction;
    // Index 44 is row 45 as EditIndex counts it. Scrolling to column 0 may move the list sideways,
    // so it comes before the scroll bar is set to its maximum.
    list->scrollTo(list->model()->index(44, 0));
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    const int sideways = list->horizontalScrollBar()->value();
    QVERIFY(sideways > 0);
    // The user picks the row by clicking its time column, which stands in sight.
    const QRect row = list->visualRect(list->model()->index(44, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() - 20, row.center().y()));
    QCOMPARE(list->currentIndex().row(), 44);

    Click(ui.window->cmdActSyusei);

    QCOMPARE(ui.window->EditIndex(), 45);
    QCOMPARE(list->horizontalScrollBar()->value(), sideways);
    QVERIFY(RowInSight(*list, 45));
}

void ActionEditingTest::editShowsTheStartOfLongTexts() {
    SettingsRecord record = SampleRecord(1);
    // The texts are 103, 60 and 7 characters long, so each passes the length check below. A line
    // edit puts its cursor at the end when its text is set, which would show the tail of a long
    // text; the cursor must stand at 0 instead.
    record.ActionTable[0] = {"http://example.com/" + std::string(80, 'a') + ".gif", std::string(60, 'm'), "1",
                             "1234567"};
    WindowUnderTest ui(record);

    Click(ui.window->cmdActSyusei);

    for (QLineEdit* edit : {ui.window->txtAct_Image, ui.window->txtAct_Message, ui.window->txtAct_Time}) {
        QVERIFY2(edit->text().size() > 6, qPrintable(edit->objectName()));
        QCOMPARE(edit->cursorPosition(), 0);
    }
}

ZAV_QTEST_MAIN(ActionEditingTest)
#include "ActionEditingTest.moc"
