// The action list's own commands, driven through its keys, its context menu and a drop of
// dragged rows: the order the next output writes, EditIndex and the marked row, the menu's
// greying, the history kept across the output, and random sequences of commands against a
// plain list.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ActionListView.h"
#include "ActiveWindow.h"
#include "ChoiceLists.h"
#include "CommandsTestSupport.h"
#include "FileIo.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Output.h"
#include "ChildQtestMain.h"

namespace {

// What the step "type" enters, and what "e" stands for in the expected order and editor of the
// tables below. It differs from the sample rows, so a row written by a set or an insert can be
// told from them.
const QString kEditorRow = QStringLiteral("new.gif|新しい|移動しない|5");
const QString kEmptyEditor = QStringLiteral("||移動する|");

QMenu* ListMenu(const frmMain& window) { return window.findChild<QMenu*>(QStringLiteral("mnuActionList")); }

QAction* ListAction(const frmMain& window, const QString& name) { return window.lsvAction->findChild<QAction*>(name); }

// Rows count from 1 in the steps and helpers here and from 0 in the model; the conversion is kept
// in this one place.
QModelIndex RowIndex(const ActionListView& list, int row) { return list.model()->index(row - 1, 0); }

// A click on row (1-based) with the modifiers, as the user makes it.
void ClickRow(frmMain& window, int row, Qt::KeyboardModifiers modifiers, bool twice = false) {
    // The scroll comes first because visualRect is given in viewport coordinates: for a row out of
    // sight the centre would lie outside the viewport and the click would miss.
    ActionListView& list = *window.lsvAction;
    list.scrollTo(RowIndex(list, row));
    const QPoint at = list.visualRect(RowIndex(list, row)).center();
    if (twice) {
        // A double-click reaches a widget as a click and then its second press.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, modifiers, at);
    } else {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, at);
    }
}

void PressKeys(frmMain& window, const QString& keys) {
    // The window is made active and the list focused before the keys go out, since shortcuts
    // depend on both. A step before may have left the focus on a button or in the editor, where
    // the same keys can mean something else.
    window_test::MakeActive(window);
    window.lsvAction->setFocus();
    QTest::keySequence(window.lsvAction, QKeySequence::fromString(keys));
}

// Opens the list's context menu at the current row and clicks the command's item.
void ChooseFromMenu(frmMain& window, const QString& name) {
    ActionListView& list = *window.lsvAction;
    // An empty list has no current row and so no valid rectangle; the menu is then opened at a
    // fixed point near the viewport's corner.
    const QRect row = list.visualRect(list.currentIndex());
    const QPoint at = row.isValid() ? row.center() : QPoint(20, 20);
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &open);
    QMenu* menu = ListMenu(window);
    QVERIFY(menu);
    // The item's geometry is read only after the menu shows, when it has been laid out. The second
    // wait, after the click, keeps the next step from running under an open popup.
    QTRY_VERIFY(menu->isVisible());
    QAction* action = ListAction(window, name);
    QVERIFY2(action && action->isEnabled(), qPrintable(name));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

// The end of a drag of the selected rows: the pointer enters the list and lets go before row
// (1-based; one past the last row for below it), in the row's upper half or the last row's
// lower half.
void DropBefore(frmMain& window, int row) {
    // Dropping is simulated by sending the events directly, since a real drag would run its own
    // event loop. The data still comes from the view's DragData, which the view has to recognise
    // as its own.
    ActionListView& list = *window.lsvAction;
    const int count = list.Rows()->Count();
    // With 3 rows, row 4 means below the last: the target is clamped to row 3 and the point lies
    // just above its bottom edge. For rows 1 to 3 the point lies just under the row's top edge.
    const int target = std::min(row, count);
    list.scrollTo(RowIndex(list, target));
    const QRect rect = list.visualRect(RowIndex(list, target));
    const QPoint at(rect.center().x(), row > count ? rect.bottom() - 1 : rect.top() + 1);
    // The three events hold the bare pointer, so the data has to outlive the last of them and is
    // freed at the end of the function.
    const std::unique_ptr<QMimeData> data(list.DragData());
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &drop);
}

// One step: "click N", "ctrl-click N", "shift-click N", "dblclick N", "key <keys>",
// "menu <action>", "drop N", "type" (the editor row), "set", "edit", "delete" (the buttons).
void RunStep(frmMain& window, const QString& step) {
    // The verb ends at the first blank and the rest stays whole, so "menu actCopy" gives "menu"
    // and "actCopy". A step without a blank, such as "set", has an empty rest.
    const QString verb = step.section(u' ', 0, 0);
    const QString rest = step.section(u' ', 1);
    if (verb == u"click") return ClickRow(window, rest.toInt(), {});
    if (verb == u"ctrl-click") return ClickRow(window, rest.toInt(), Qt::ControlModifier);
    if (verb == u"shift-click") return ClickRow(window, rest.toInt(), Qt::ShiftModifier);
    if (verb == u"dblclick") return ClickRow(window, rest.toInt(), {}, true);
    if (verb == u"key") return PressKeys(window, rest);
    if (verb == u"menu") return ChooseFromMenu(window, rest);
    if (verb == u"drop") return DropBefore(window, rest.toInt());
    if (verb == u"type") return TypeEditor(window, kEditorRow);
    if (verb == u"set") return Click(window.cmdActSet);
    if (verb == u"edit") return Click(window.cmdActSyusei);
    if (verb == u"delete") return Click(window.cmdActDelete);
    // An unknown step is recorded as a failure, but the return is from this helper only.
    // operationsReachTheFiles asks after each step whether the test has failed.
    QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

// "4,1-3,e": sample rows by number, ranges of them, and "e" for the editor row.
QStringList ExpandOrder(const QString& order) {
    QStringList rows;
    // Empty parts are skipped so that "" means an empty list and not one row with a number of 0.
    for (const QString& part : order.split(u',', Qt::SkipEmptyParts)) {
        if (part == u"e") {
            rows.append(kEditorRow);
            continue;
        }
        // A part without a dash is a range of one: "4" gives from and to of 4, while "2-501" gives
        // 500 rows. "501,1-500" is therefore the whole table with its last row on top.
        const int from = part.section(u'-', 0, 0).toInt();
        const int to = part.contains(u'-') ? part.section(u'-', 1).toInt() : from;
        for (int n = from; n <= to; ++n) rows.append(SampleRow(n));
    }
    return rows;
}

// The editor: "" empty, "e" the editor row, a number that sample row.
QString ExpandEditor(const QString& editor) {
    if (editor.isEmpty()) return kEmptyEditor;
    return editor == u"e" ? kEditorRow : SampleRow(editor.toInt());
}


QStringList EnabledCommands(const frmMain& window) {
    // The actions are read without opening the menu, so their greying has to follow the list and
    // the selection as these change and can't wait until the menu is about to show.
    QStringList enabled;
    for (QAction* action : ListMenu(window)->actions()) {
        if (!action->isSeparator() && action->isEnabled()) enabled.append(action->objectName());
    }
    return enabled;
}

}  // namespace

class ActionListTest : public QObject {
    Q_OBJECT

private slots:
    void operationsReachTheFiles_data();
    void operationsReachTheFiles();
    void menuShowsCaptionsAndKeys();
    void f1ShowsTheAboutBox();
    void cellsSayTheirPlaceAndWhatTheyMean();
    void shiftF10OpensTheMenuAtTheCurrentRow();
    void menuGreysWhatCannotApply_data();
    void menuGreysWhatCannotApply();
    void editedRowIsMarkedWhereverItGoes();
    void copyPastTheTableIsRefusedByTheOutputWithTheCount();
    void insertAndCopyStopWhereEditIndexEnds();
    void commandsKeepTheSidewaysScroll_data();
    void commandsKeepTheSidewaysScroll();
    void outputAndExitQuestionKeepTheHistory();
    void textBoxKeepsItsOwnUndo();
    void listKeysInATextBoxLeaveTheList();
    void dropFromElsewhereIsRefused();
    void randomSequencesMatchAPlainList();
};

// The order is written in the short form of ExpandOrder and the editor in that of ExpandEditor. An
// editIndex of 0 means that no edit is in progress, whatever texts the editor holds.
void ActionListTest::operationsReachTheFiles_data() {
    QTest::addColumn<int>("startRows");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("editIndex");
    QTest::addColumn<QString>("editor");

    QTest::newRow("1 row: Ctrl+Up and Ctrl+Down change nothing")
        << 1 << QStringList{"key Ctrl+Up", "key Ctrl+Down"} << "1" << 0 << "";
    QTest::newRow("1 row: Ctrl+D copies it below") << 1 << QStringList{"key Ctrl+D"} << "1,1" << 0 << "";
    QTest::newRow("1 row: Ctrl+Insert puts the editor before it")
        << 1 << QStringList{"type", "key Ctrl+Ins"} << "e,1" << 0 << "e";
    QTest::newRow("1 row: the Delete key empties the list") << 1 << QStringList{"key Del"} << "" << 0 << "";
    QTest::newRow("1 row: copy from the menu, then Ctrl+Z")
        << 1 << QStringList{"menu actCopy", "key Ctrl+Z"} << "1" << 0 << "";
    QTest::newRow("1 row: dropped below itself") << 1 << QStringList{"drop 2"} << "1" << 0 << "";
    // The copy goes in below, so the edited original stays row 1 and the edit stays with it.
    QTest::newRow("1 row: Enter edits, the copy leaves the original edited")
        << 1 << QStringList{"key Return", "key Ctrl+D"} << "1,1" << 1 << "1";

    QTest::newRow("3 rows: Ctrl+Down twice takes row 1 to the end")
        << 3 << QStringList{"click 1", "key Ctrl+Down", "key Ctrl+Down"} << "2,3,1" << 0 << "";
    QTest::newRow("3 rows: up from the menu") << 3 << QStringList{"click 3", "menu actMoveUp"} << "1,3,2" << 0 << "";
    QTest::newRow("3 rows: down from the menu")
        << 3 << QStringList{"click 1", "menu actMoveDown"} << "2,1,3" << 0 << "";
    QTest::newRow("3 rows: two rows chosen with Shift move up together")
        << 3 << QStringList{"click 2", "shift-click 3", "key Ctrl+Up"} << "2,3,1" << 0 << "";
    QTest::newRow("3 rows: Shift+Down widens the choice, Ctrl+Down moves both")
        << 3 << QStringList{"click 1", "key Shift+Down", "key Ctrl+Down"} << "3,1,2" << 0 << "";
    // Rows that stand apart arrive as one block in their old order. Lifting out 1 and 3 leaves 2,
    // and the block goes behind it: 2,1,3.
    QTest::newRow("3 rows: rows 1 and 3 dragged to the end")
        << 3 << QStringList{"click 1", "ctrl-click 3", "drop 4"} << "2,1,3" << 0 << "";
    QTest::newRow("3 rows: row 3 dragged to the top") << 3 << QStringList{"click 3", "drop 1"} << "3,1,2" << 0 << "";
    // Rows next to each other are copied as a block, giving 1,2,1,2,3. The next case has rows 1
    // and 3 chosen; each of these is a run of its own, so each copy stands right below its row.
    QTest::newRow("3 rows: the copy of a run goes below the run")
        << 3 << QStringList{"click 1", "shift-click 2", "key Ctrl+D"} << "1,2,1,2,3" << 0 << "";
    QTest::newRow("3 rows: copies of rows apart go below each")
        << 3 << QStringList{"click 1", "ctrl-click 3", "menu actCopy"} << "1,1,2,3,3" << 0 << "";
    QTest::newRow("3 rows: insert before row 2 from the menu")
        << 3 << QStringList{"type", "click 2", "menu actInsert"} << "1,e,2,3" << 0 << "e";
    QTest::newRow("3 rows: the Delete key removes every chosen row")
        << 3 << QStringList{"click 1", "ctrl-click 3", "key Del"} << "2" << 0 << "";
    QTest::newRow("3 rows: delete from the menu") << 3 << QStringList{"click 2", "menu actDelete"} << "1,3" << 0 << "";
    QTest::newRow("3 rows: Ctrl+A and Delete empty the list")
        << 3 << QStringList{"key Ctrl+A", "key Del"} << "" << 0 << "";
    QTest::newRow("3 rows: Ctrl+Z undoes a move, Ctrl+Y redoes it")
        << 3 << QStringList{"click 1", "key Ctrl+Down", "key Ctrl+Z", "key Ctrl+Y"} << "2,1,3" << 0 << "";
    QTest::newRow("3 rows: Ctrl+Shift+Z redoes too")
        << 3 << QStringList{"click 1", "key Ctrl+Down", "key Ctrl+Z", "key Ctrl+Shift+Z"} << "2,1,3" << 0 << "";
    QTest::newRow("3 rows: undo and redo from the menu")
        << 3 << QStringList{"click 3", "key Del", "menu actUndo", "menu actRedo", "menu actUndo"} << "1,2,3" << 0 << "";
    // The edit belongs to the row and not to the position. Row 2 is edited and moves to place 1,
    // so the set writes there and gives e,1,3; a fixed index of 2 would have overwritten row 1.
    QTest::newRow("3 rows: Enter edits, the edited row moves up, set overwrites it there")
        << 3 << QStringList{"click 2", "key Return", "key Ctrl+Up", "type", "set"} << "e,1,3" << 0 << "e";
    QTest::newRow("3 rows: a double-click edits") << 3 << QStringList{"dblclick 3"} << "1,2,3" << 3 << "3";
    // The edited row moves without being chosen itself. Row 3 goes above it, giving 3,1,2 with the
    // edit now at place 2, and the set turns that into 3,e,2.
    QTest::newRow("3 rows: a double-click edits, a dragged row passes it, set overwrites the edited row")
        << 3 << QStringList{"dblclick 1", "click 3", "drop 1", "type", "set"} << "3,e,2" << 0 << "e";
    QTest::newRow("3 rows: an insert before the edited row keeps the edit on it")
        << 3 << QStringList{"click 2", "key Return", "type", "click 1", "key Ctrl+Ins"} << "e,1,2,3" << 3 << "e";
    // The set changed row 2 and ended the edit, but left the editor as it was. Undoing it gives
    // the row its old text and brings EditIndex back to 2, while the editor still holds the typed
    // texts.
    QTest::newRow("3 rows: undoing a set brings the edit back")
        << 3 << QStringList{"click 2", "key Return", "type", "set", "key Ctrl+Z"} << "1,2,3" << 2 << "e";
    QTest::newRow("3 rows: the set after the undo overwrites the edited row again")
        << 3 << QStringList{"click 2", "key Return", "type", "set", "key Ctrl+Z", "set"} << "1,e,3" << 0 << "e";
    // Deleting row 3 ends the edit of row 2 and empties the editor. As both belong to the delete,
    // its undo restores all three: the row, EditIndex 2 and the texts of row 2.
    QTest::newRow("3 rows: the Delete key abandons the edit, undo brings editor and edit back")
        << 3 << QStringList{"click 2", "key Return", "click 3", "key Del", "key Ctrl+Z"} << "1,2,3" << 2 << "2";
    QTest::newRow("3 rows: redo of that delete empties the editor again")
        << 3 << QStringList{"click 2", "key Return", "click 3", "key Del", "key Ctrl+Z", "key Ctrl+Y"} << "1,2" << 0
        << "";
    QTest::newRow("3 rows: undo of the delete button's delete")
        << 3 << QStringList{"click 1", "delete", "key Ctrl+Z"} << "1,2,3" << 0 << "";
    // An edit started after a change stays on its row when that change is undone or redone.
    QTest::newRow("3 rows: an edit started after a delete above it stays on its row through the undo")
        << 3 << QStringList{"click 1", "key Del", "click 2", "key Return", "key Ctrl+Z", "type", "set"} << "1,2,e" << 0
        << "e";
    // After the move the rows are 2,1,3 and row 3 goes into the editor. The undo swaps the first
    // two back, and the newer edit remains at place 3.
    QTest::newRow("3 rows: an edit started after a move stays on its row through the undo")
        << 3 << QStringList{"click 1", "key Ctrl+Down", "click 3", "key Return", "key Ctrl+Z"} << "1,2,3" << 3 << "3";
    // The redo moves row 1 to place 2 and the edit goes along, so EditIndex is 2 while the editor
    // shows the texts of row 1.
    QTest::newRow("3 rows: an edit started after an undone move stays on its row through the redo")
        << 3 << QStringList{"click 1", "key Ctrl+Down", "key Ctrl+Z", "click 1", "key Return", "key Ctrl+Y"} << "2,1,3"
        << 2 << "1";
    QTest::newRow("3 rows: an edit started after a delete that abandoned one keeps its texts through the undo")
        << 3 << QStringList{"click 2", "key Return", "click 3", "key Del", "click 1", "key Return", "key Ctrl+Z"}
        << "1,2,3" << 1 << "1";
    // The copy is the current row after Ctrl+D, so Enter edits the copy at place 2. Undoing the
    // copy removes that row and with it the edit, but the texts stay in the editor and could be
    // set as a new row.
    QTest::newRow("3 rows: an edit of a copy ends when the copy is undone, its texts stay")
        << 3 << QStringList{"click 1", "key Ctrl+D", "key Return", "key Ctrl+Z"} << "1,2,3" << 0 << "1";

    // The table's full size, where moves have to work without a spare slot. "drop 502" is the
    // place below the last row.
    QTest::newRow("501 rows: row 1 dragged to the end")
        << 501 << QStringList{"click 1", "drop 502"} << "2-501,1" << 0 << "";
    QTest::newRow("501 rows: the last row dragged to the top")
        << 501 << QStringList{"key End", "drop 1"} << "501,1-500" << 0 << "";
    QTest::newRow("501 rows: Ctrl+Up on the last row")
        << 501 << QStringList{"key End", "key Ctrl+Up"} << "1-499,501,500" << 0 << "";
    QTest::newRow("501 rows: down from the menu on row 1")
        << 501 << QStringList{"key Home", "menu actMoveDown"} << "2,1,3-501" << 0 << "";
    QTest::newRow("501 rows: Ctrl+A then Ctrl+Down changes nothing")
        << 501 << QStringList{"key Ctrl+A", "key Ctrl+Down"} << "1-501" << 0 << "";
    QTest::newRow("501 rows: the edited row 1 dragged to the end stays edited")
        << 501 << QStringList{"key Return", "drop 502"} << "2-501,1" << 501 << "1";
    // Down goes to row 2 and Shift+End widens the choice to row 501, which makes 500 rows. The
    // undo has to bring them back in their order.
    QTest::newRow("501 rows: 500 rows deleted with Shift+End and Delete, then undone")
        << 501 << QStringList{"key Down", "key Shift+End", "key Del", "key Ctrl+Z"} << "1-501" << 0 << "";
    QTest::newRow("501 rows: 500 rows deleted with Shift+End and Delete")
        << 501 << QStringList{"key Down", "key Shift+End", "key Del"} << "1" << 0 << "";
}

void ActionListTest::operationsReachTheFiles() {
    QFETCH(int, startRows);
    QFETCH(QStringList, steps);
    QFETCH(QString, order);
    QFETCH(int, editIndex);
    QFETCH(QString, editor);
    WindowUnderTest ui(SampleRecord(startRows));

    for (const QString& step : steps) {
        RunStep(*ui.window, step);
        if (QTest::currentTestFailed()) return;
    }
    const QStringList rows = ExpandOrder(order);
    // The rows go through CheckOutput before the window is compared, so a change that this call
    // made to the list, the edit or the editor would show in the comparisons below.
    CheckOutput(ui, startRows, rows);
    if (QTest::currentTestFailed()) return;

    QCOMPARE(RowTexts(*ui.window->lsvAction), rows);
    QCOMPARE(ui.window->EditIndex(), editIndex);
    // The model counts from 0 and says -1 for no edit, while EditIndex counts from 1 and says 0;
    // subtracting 1 maps both cases.
    QCOMPARE(ui.window->lsvAction->Rows()->EditedRow(), editIndex - 1);
    QCOMPARE(EditorText(*ui.window), ExpandEditor(editor));
}

void ActionListTest::menuShowsCaptionsAndKeys() {
    WindowUnderTest ui(SampleRecord(3));
    const QStringList expected{"上へ移動\tCtrl+Up",
                               "下へ移動\tCtrl+Down",
                               "この前に挿入\tCtrl+Ins",
                               "複製\tCtrl+D",
                               "-",
                               "修正\tEnter",
                               "削除\tDel",
                               "-",
                               "元に戻す\tCtrl+Z",
                               "やり直し\tCtrl+Y",
                               "-",
                               "すべて選択\tCtrl+A",
                               "-",
                               "切り取り\tCtrl+X",
                               "コピー\tCtrl+C",
                               "貼り付け\tCtrl+V",
                               "-",
                               "表示時間をまとめて変更…\tCtrl+T",
                               "検索と置換…\tCtrl+H",
                               "-",
                               "CSV に書き出す…\tCtrl+E",
                               "CSV から読み込む…\tCtrl+O",
                               "-",
                               "ZAV Setting について	F1",
                               "-",
                               "点検…	F7",
                               "ページで確認…	Ctrl+B",
                               "-",
                               "以前の状態に戻す…\tCtrl+Shift+R"};

    QStringList shown;
    for (QAction* action : ListMenu(*ui.window)->actions()) {
        // PortableText gives the same key names on every system and in every language, so one list
        // of expected strings will do. Comparing the whole menu as strings covers order, captions,
        // separators and keys together.
        shown.append(action->isSeparator()
                         ? QStringLiteral("-")
                         : action->text() + u'\t' + action->shortcut().toString(QKeySequence::PortableText));
        // Qt can leave shortcuts out of context menus depending on the platform, so the captions
        // compared below would not prove that a user sees the keys.
        QVERIFY(action->isSeparator() || action->isShortcutVisibleInContextMenu());
    }

    QCOMPARE(shown, expected);
}

// Each row names its place as the messages do; an empty time shows, greyed, the common time it
// takes, and the message codes their meaning; a screen reader hears 空欄 for an empty cell.
void ActionListTest::cellsSayTheirPlaceAndWhatTheyMean() {
    WindowUnderTest ui(SampleRecord(3));
    ActionListModel& rows = *ui.window->lsvAction->Rows();
    // The rows differ in what the hints depend on: empty and filled times, an empty image, the
    // codes "0", "1" and "2", plain text, and "00". The last must give no hint, since it is a text
    // of its own and not the code "0".
    rows.SetRows({{"a.gif", "1", "1", ""},
                  {"", "hello", "0", "500"},
                  {"c.gif", "0", "0", ""},
                  {"d.gif", "2", "1", "100"},
                  {"e.gif", "00", "1", ""}});
    ui.window->txtZAV_Act_S_time->setText(QStringLiteral("6000"));
    // Takes the row counted from 1 as the user sees it and finds the column by its field, so the
    // checks don't depend on the order of the columns.
    const auto cell = [&rows](int row, ActionField field, int role) {
        return rows.index(row - 1, ActionListModel::ColumnOf(field)).data(role).toString();
    };

    QCOMPARE(cell(5, ActionField::Image, Qt::ToolTipRole), QStringLiteral("アクション 5 行目"));
    QCOMPARE(cell(2, ActionField::Time, Qt::AccessibleDescriptionRole), QStringLiteral("アクション 2 行目"));
    QCOMPARE(cell(1, ActionField::Time, ActionListModel::kHintRole), QStringLiteral("(6000)"));
    QCOMPARE(cell(2, ActionField::Time, ActionListModel::kHintRole), QString());
    QCOMPARE(cell(1, ActionField::Message, ActionListModel::kHintRole), QStringLiteral("(アンカーの後ろのメッセージ)"));
    QCOMPARE(cell(3, ActionField::Message, ActionListModel::kHintRole), QStringLiteral("(メッセージなし)"));
    QCOMPARE(cell(4, ActionField::Message, ActionListModel::kHintRole), QStringLiteral("(アンカーの前のメッセージ)"));
    QCOMPARE(cell(5, ActionField::Message, ActionListModel::kHintRole), QString());
    QCOMPARE(cell(2, ActionField::Image, Qt::AccessibleTextRole), QStringLiteral("空欄"));
    QCOMPARE(cell(1, ActionField::Time, Qt::AccessibleTextRole), QStringLiteral("空欄 (6000)"));
    // The stored texts stay as they are.
    QCOMPARE(cell(1, ActionField::Time, Qt::DisplayRole), QString());
    // The hint is for display alone. Were the common time written into the row, the row would stop
    // following the box, and the output would hold a time that nobody entered.
    QCOMPARE(rows.Row(0).Time, std::string());

    // The hint follows the box as the user types, rounded as the output reads it; no number, no hint.
    ui.window->txtZAV_Act_S_time->setText(QStringLiteral("2500.5"));
    // 2500.5 lies halfway between two whole numbers and must show as 2500; rounding halves up
    // would give 2501.
    QCOMPARE(cell(3, ActionField::Time, ActionListModel::kHintRole), QStringLiteral("(2500)"));
    ui.window->txtZAV_Act_S_time->setText(QStringLiteral("abc"));
    QCOMPARE(cell(3, ActionField::Time, ActionListModel::kHintRole), QString());
}

// F1 anywhere in the window: the version, the folder, the licence and where the source is.
void ActionListTest::f1ShowsTheAboutBox() {
    WindowUnderTest ui(SampleRecord(3));
    // The record of shown texts is cleared first, so that the comparison below sees the about box
    // alone.
    MessageBoxTesting::Reset();
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    window_test::MakeActive(*ui.window);
    ui.window->txtZAV_Pet_Name->setFocus();

    QTest::keyClick(ui.window->txtZAV_Pet_Name, Qt::Key_F1);

    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{AboutText(ProgramFolder())});
    // The comparison above takes its expected text from AboutText itself and so proves only that
    // F1 shows it. The parts checked here prove what that text contains.
    const QString about = MessageBoxTesting::ShownTexts().value(0);
    for (const QString& part :
         {QStringLiteral("ZAV Setting " ZAV_PRODUCT_VERSION), QString::fromStdString(ProgramFolder()),
          QStringLiteral("MIT License"), QStringLiteral("ソースコード: ")}) {
        QVERIFY2(about.contains(part), qPrintable(part));
    }
}

// The keyboard's way to the menu on every system (Windows makes it of Shift+F10 itself).
void ActionListTest::shiftF10OpensTheMenuAtTheCurrentRow() {
    WindowUnderTest ui(SampleRecord(3));
    SelectRow(*ui.window->lsvAction, 2);

    PressKeys(*ui.window, QStringLiteral("Shift+F10"));

    QMenu* menu = ListMenu(*ui.window);
    QTRY_VERIFY(menu->isVisible());
    const QRect row = ui.window->lsvAction->visualRect(RowIndex(*ui.window->lsvAction, 2));
    // At the row's left edge (the menu moves up where the screen ends below the row).
    QCOMPARE(menu->pos().x(), ui.window->lsvAction->viewport()->mapToGlobal(row.bottomLeft()).x());
    menu->close();
}

void ActionListTest::menuGreysWhatCannotApply_data() {
    QTest::addColumn<int>("startRows");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("enabled");

    // The commands on many rows apply to any row; pasting and reading a file to an empty list too.
    // The about box, too, whatever the list holds.
    const QStringList bulk{"actCutCells", "actCopyCells", "actPasteCells", "actTimes",
                           "actReplace",  "actExportCsv", "actImportCsv",  "actAbout"};
    // The order of names in these lists does not matter, as the test sorts both sides before it
    // compares them.
    const QStringList all =
        QStringList{"actMoveUp", "actMoveDown", "actInsert", "actCopy", "actEdit", "actDelete", "actSelectAll"} + bulk;
    QTest::newRow("empty list: only paste and read a file")
        << 0 << QStringList{} << QStringList{"actPasteCells", "actImportCsv", "actAbout"};
    QTest::newRow("one row: no move") << 1 << QStringList{}
                                      << QStringList{"actInsert", "actCopy", "actEdit", "actDelete", "actSelectAll"} +
                                             bulk;
    QTest::newRow("the first row: no move up")
        << 3 << QStringList{"click 1"}
        << QStringList{"actMoveDown", "actInsert", "actCopy", "actEdit", "actDelete", "actSelectAll"} + bulk;
    QTest::newRow("the last row: no move down")
        << 3 << QStringList{"click 3"}
        << QStringList{"actMoveUp", "actInsert", "actCopy", "actEdit", "actDelete", "actSelectAll"} + bulk;
    // With all three rows chosen there is no row left to pass in either direction, so both moves
    // are grey though three rows exist. Inserting and copying still apply.
    QTest::newRow("every row chosen: no move")
        << 3 << QStringList{"key Ctrl+A"}
        << QStringList{"actInsert", "actCopy", "actEdit", "actDelete", "actSelectAll"} + bulk;
    QTest::newRow("a middle row: everything but undo and redo") << 3 << QStringList{"click 2"} << all;
    QTest::newRow("after a change: undo") << 3 << QStringList{"click 2", "key Ctrl+D"} << all + QStringList{"actUndo"};
    QTest::newRow("after an undo: redo") << 3 << QStringList{"click 2", "key Ctrl+Up", "key Ctrl+Z"}
                                         << all + QStringList{"actRedo"};
    // The undo leaves a move that could be redone. The copy made after it replaces that branch of
    // the history, so actUndo is expected and actRedo is not.
    QTest::newRow("after a new change the redo is gone")
        << 3 << QStringList{"click 2", "key Ctrl+Up", "key Ctrl+Z", "key Ctrl+D"} << all + QStringList{"actUndo"};
}

void ActionListTest::menuGreysWhatCannotApply() {
    QFETCH(int, startRows);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, enabled);
    WindowUnderTest ui(SampleRecord(startRows));

    for (const QString& step : steps) RunStep(*ui.window, step);
    // Taken before the keys of the greyed commands are pressed; the last comparison then shows
    // that those keys changed nothing.
    const QStringList afterSteps = RowTexts(*ui.window->lsvAction);
    // A greyed command's key does nothing either.
    for (const QString keys : {"Ctrl+Up", "Ctrl+Down"}) {
        // The key is pressed only where the case expects the command to be grey. A move that
        // happened all the same would change the rows and also turn on actUndo, so both
        // comparisons below would notice it.
        if (!enabled.contains(keys == u"Ctrl+Up" ? u"actMoveUp" : u"actMoveDown")) PressKeys(*ui.window, keys);
    }

    QStringList shown = EnabledCommands(*ui.window);
    // The site check's two commands apply whatever the list holds.
    enabled << QStringLiteral("actCheck") << QStringLiteral("actCheckPage");
    shown.sort();
    enabled.sort();
    QCOMPARE(shown, enabled);
    QCOMPARE(RowTexts(*ui.window->lsvAction), afterSteps);
}

void ActionListTest::editedRowIsMarkedWhereverItGoes() {
    WindowUnderTest ui(SampleRecord(3));
    const ActionListModel& rows = *ui.window->lsvAction->Rows();
    // Gives the rows marked as edited, counted from 1. The bold font and the spoken description
    // have to agree: if one row is bold without the words, or the reverse, the result is a lone
    // -1, which matches none of the expected lists.
    const auto marked = [&rows] {
        QList<int> found;
        for (int row = 0; row < rows.Count(); ++row) {
            const bool bold = rows.index(row, 1).data(Qt::FontRole).value<QFont>().bold();
            const QString description = rows.index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
            const QString place = QStringLiteral("アクション %1 行目").arg(row + 1);
            if (description != (bold ? place + QStringLiteral("、編集中") : place)) return QList<int>{-1};
            if (bold) found.append(row + 1);
        }
        return found;
    };
    QCOMPARE(marked(), QList<int>{});

    RunStep(*ui.window, QStringLiteral("click 2"));
    RunStep(*ui.window, QStringLiteral("edit"));
    QCOMPARE(marked(), QList<int>{2});
    RunStep(*ui.window, QStringLiteral("key Ctrl+Down"));
    QCOMPARE(marked(), QList<int>{3});
    // What a screen reader is told of the row's cells.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(ui.window->lsvAction);
    // The interface is asked as a screen reader would ask it, so this also covers the way from the
    // model's role through the view. Its cells count from 0: cellAt(2, 0) belongs to row 3.
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->tableInterface()->cellAt(2, 0)->text(QAccessible::Description),
             QStringLiteral("アクション 3 行目、編集中"));
    QCOMPARE(table->tableInterface()->cellAt(1, 0)->text(QAccessible::Description),
             QStringLiteral("アクション 2 行目"));
    RunStep(*ui.window, QStringLiteral("set"));
    QCOMPARE(marked(), QList<int>{});
    // Undoing the set brings the edit back to the row it had, which now stands at place 3, and the
    // mark has to return with it.
    RunStep(*ui.window, QStringLiteral("key Ctrl+Z"));
    QCOMPARE(marked(), QList<int>{3});
}

void ActionListTest::copyPastTheTableIsRefusedByTheOutputWithTheCount() {
    WindowUnderTest ui(SampleRecord(kActionSlots));
    // Shift+Down chooses two rows, so the copy adds 2 and the insert adds 1. Together with the 501
    // of a full table this makes the 504 that the message names.
    RunStep(*ui.window, QStringLiteral("key Shift+Down"));
    RunStep(*ui.window, QStringLiteral("key Ctrl+D"));
    RunStep(*ui.window, QStringLiteral("key Ctrl+Ins"));
    QCOMPARE(ui.window->lsvAction->Rows()->Count(), kActionSlots + 3);
    // The list itself may grow past the table without a message; the limit applies at the output.
    // This lets the user copy first and delete afterwards.
    QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());

    Output(ui);

    QCOMPARE(MessageBoxTesting::ShownTexts(),
             QStringList{QStringLiteral("アクションが 504 件あります。保存できるのは 501 件までです。\n"
                                        "501 件以下になるまで削除してください。")});
    // The refusal has to come before anything is written, so none of the three files may exist,
    // not even the first.
    for (const char* name : {"zav_setting.ini", "zav_const.js", "zav_action.js"}) {
        QCOMPARE(FileOrNone(ui.File(name)), std::string("(none)"));
    }
}

// EditIndex is 16 bits wide: the list takes no row that an edit could not address.
void ActionListTest::insertAndCopyStopWhereEditIndexEnds() {
    // The largest value of a signed 16-bit number.
    constexpr int kMostRows = 32767;
    WindowUnderTest ui(SampleRecord(1));
    ActionListView& list = *ui.window->lsvAction;
    // The list starts two rows short of the limit, so that a copy of two rows fits exactly and the
    // next one does not. The rows go straight into the model, since adding this many through the
    // keys would take too long.
    list.Rows()->SetRows(ActionRows(kMostRows - 2, ActionEntry{"a.gif", "a", "1", "1"}));
    const auto enabled = [&ui](const char* name) {
        return ListAction(*ui.window, QString::fromLatin1(name))->isEnabled();
    };

    // SelectRows counts from 0, so these are the last two rows, 32764 and 32765 to the user, and
    // the second of them becomes the current one.
    list.SelectRows({kMostRows - 4, kMostRows - 3}, kMostRows - 3);
    QVERIFY(enabled("actCopy"));
    PressKeys(*ui.window, QStringLiteral("Ctrl+D"));
    QCOMPARE(list.Rows()->Count(), kMostRows);

    list.SelectRows({0, 1}, 0);
    QVERIFY(!enabled("actCopy"));
    QVERIFY(!enabled("actInsert"));
    // The keys are pressed although the actions are grey, because a shortcut could reach the
    // command by another way than the menu. The count has to stay at the limit.
    PressKeys(*ui.window, QStringLiteral("Ctrl+D"));
    PressKeys(*ui.window, QStringLiteral("Ctrl+Ins"));
    QCOMPARE(list.Rows()->Count(), kMostRows);

    // The last row can still be edited and moved, and the edit follows it.
    list.SelectRows({kMostRows - 1}, kMostRows - 1);
    PressKeys(*ui.window, QStringLiteral("Return"));
    QCOMPARE(ui.window->EditIndex(), kMostRows);
    PressKeys(*ui.window, QStringLiteral("Ctrl+Up"));
    QCOMPARE(ui.window->EditIndex(), kMostRows - 1);

    // One row fewer takes an insert again, but not a copy of two rows.
    PressKeys(*ui.window, QStringLiteral("Del"));
    // The delete left 32766 rows, so there is room for one. An insert needs one place and is
    // offered; a copy of the two chosen rows needs two and stays grey. Whether a copy applies
    // depends on the number of rows chosen.
    list.SelectRows({0, 1}, 0);
    QVERIFY(enabled("actInsert"));
    QVERIFY(!enabled("actCopy"));
    PressKeys(*ui.window, QStringLiteral("Ctrl+Ins"));
    QCOMPARE(list.Rows()->Count(), kMostRows);
}

void ActionListTest::commandsKeepTheSidewaysScroll_data() {
    QTest::addColumn<QStringList>("steps");
    // The current row expected afterwards, counted from 1; the test starts on row 5. A move takes
    // the current row along to 6 or 4, a copy makes row 6 current, and after an insert row 5 is
    // the current one.
    QTest::addColumn<int>("current");

    QTest::newRow("Ctrl+Down") << QStringList{"key Ctrl+Down"} << 6;
    QTest::newRow("Ctrl+Up") << QStringList{"key Ctrl+Up"} << 4;
    QTest::newRow("Ctrl+D") << QStringList{"key Ctrl+D"} << 6;
    QTest::newRow("Ctrl+Insert") << QStringList{"type", "key Ctrl+Ins"} << 5;
    QTest::newRow("copy from the menu") << QStringList{"menu actCopy"} << 6;
    QTest::newRow("Ctrl+Z") << QStringList{"key Ctrl+Down", "key Ctrl+Z"} << 5;
    QTest::newRow("Ctrl+Y") << QStringList{"key Ctrl+Down", "key Ctrl+Z", "key Ctrl+Y"} << 6;
}

// As the set and edit buttons do, the list's commands leave the list scrolled sideways where
// the user left it.
void ActionListTest::commandsKeepTheSidewaysScroll() {
    QFETCH(QStringList, steps);
    QFETCH(int, current);
    WindowUnderTest ui(SampleRecord(60));
    ActionListView& list = *ui.window->lsvAction;
    // The click comes before the sideways scroll, because ClickRow scrolls to the row's first
    // column and could bring the list back to the left.
    RunStep(*ui.window, QStringLiteral("click 5"));
    list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
    const int sideways = list.horizontalScrollBar()->value();
    // If the columns all fitted into the view, the position would be 0 before and after, and the
    // test would prove nothing.
    QVERIFY(sideways > 0);

    for (const QString& step : steps) RunStep(*ui.window, step);

    QCOMPARE(list.currentIndex().row() + 1, current);
    QCOMPARE(list.horizontalScrollBar()->value(), sideways);
}

void ActionListTest::outputAndExitQuestionKeepTheHistory() {
    WindowUnderTest ui(SampleRecord(3));
    RunStep(*ui.window, QStringLiteral("click 1"));
    RunStep(*ui.window, QStringLiteral("key Ctrl+Down"));
    Output(ui);
    // The answer No turns down the question at exit, so the window stays open and its history can
    // still be used below.
    MessageBoxTesting::QueueAnswer(MessageAnswer::No);
    Click(ui.window->cmdEnd);
    // Neither the output nor the exit question may clear the history or add to it: the one step is
    // the move made above.
    QCOMPARE(ui.window->ActionListHistory()->count(), 1);

    RunStep(*ui.window, QStringLiteral("key Ctrl+Z"));

    QCOMPARE(RowTexts(*ui.window->lsvAction), ExpandOrder(QStringLiteral("1-3")));
    QVERIFY(ui.window->isVisible());
}

// Ctrl+Z in a text box undoes its typing, not the last change of the list; elsewhere in the
// window it undoes the list.
void ActionListTest::textBoxKeepsItsOwnUndo() {
    WindowUnderTest ui(SampleRecord(3));
    RunStep(*ui.window, QStringLiteral("click 1"));
    RunStep(*ui.window, QStringLiteral("key Ctrl+Down"));
    TypeInto(ui.window->txtAct_Image, QStringLiteral("abc"));

    QTest::keySequence(ui.window->txtAct_Image, QKeySequence(Qt::CTRL | Qt::Key_Z));

    // Just the change is checked and not the text that results, since how much typing one undo
    // takes back is up to the line edit.
    QVERIFY(ui.window->txtAct_Image->text() != u"abc");
    QCOMPARE(RowTexts(*ui.window->lsvAction), ExpandOrder(QStringLiteral("2,1,3")));
    // A button has no undo of its own, so the same key now reaches the list and takes the move
    // back.
    ui.window->cmdActSet->setFocus();
    QTest::keySequence(ui.window->cmdActSet, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(RowTexts(*ui.window->lsvAction), ExpandOrder(QStringLiteral("1-3")));
}

// The list's keys belong to the list: in a text box they edit the text, and redo there is the
// box's own.
void ActionListTest::listKeysInATextBoxLeaveTheList() {
    WindowUnderTest ui(SampleRecord(3));
    RunStep(*ui.window, QStringLiteral("click 1"));
    RunStep(*ui.window, QStringLiteral("key Ctrl+Down"));
    // The move is undone on purpose, so that one step waits to be redone. With nothing to redo,
    // Ctrl+Y and Ctrl+Shift+Z could reach the list without leaving a trace.
    RunStep(*ui.window, QStringLiteral("key Ctrl+Z"));
    QLineEdit* box = ui.window->txtAct_Time;
    TypeInto(box, QStringLiteral("12"));

    for (const char* keys :
         {"Ctrl+Y", "Ctrl+Shift+Z", "Del", "Ctrl+A", "Ctrl+D", "Ctrl+Ins", "Ctrl+Up", "Ctrl+Down", "Return"}) {
        QTest::keySequence(box, QKeySequence::fromString(QString::fromLatin1(keys)));
        QCOMPARE(RowTexts(*ui.window->lsvAction), ExpandOrder(QStringLiteral("1-3")));
        // The position in the history stays at 0: a redo that reached the list would make it 1,
        // and so would a new step. The check on EditIndex covers Return, which in the list starts
        // an edit without changing a row.
        QCOMPARE(ui.window->ActionListHistory()->index(), 0);
        QCOMPARE(ui.window->EditIndex(), 0);
    }
}

void ActionListTest::dropFromElsewhereIsRefused() {
    WindowUnderTest ui(SampleRecord(3));
    RunStep(*ui.window, QStringLiteral("click 1"));
    ActionListView& list = *ui.window->lsvAction;
    QMimeData foreign;
    // The data has the list's own type and looks like row numbers, but it was not made by
    // DragData. The type alone must therefore not be enough for a drop to be taken; the numbers
    // could belong to another list.
    foreign.setData(ActionListModel::kRowsMimeType, QByteArrayLiteral("1 2"));
    // Subtracting (-5, 1) moves the point 5 pixels right and 1 up from the bottom left corner of
    // row 3, a place where a drag of the list's own rows could be dropped.
    const QPoint at = list.visualRect(RowIndex(list, 3)).bottomLeft() - QPoint(-5, 1);

    QDropEvent drop(QPointF(at), Qt::MoveAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &drop);

    QVERIFY(!drop.isAccepted());
    QCOMPARE(RowTexts(list), ExpandOrder(QStringLiteral("1-3")));
    QCOMPARE(ui.window->ActionListHistory()->count(), 0);
}

namespace {

// The list as plainly as it can be kept: rows with an identity each, the editor, the edited
// row's identity, and the history as whole states before and after each change.
class PlainList {
public:
    struct Row {
        // The identity tells rows with equal texts apart, as after a copy. The edit is kept by it,
        // so moves and inserts need not adjust an index.
        int id;
        QString text;
    };

    explicit PlainList(int rows) {
        for (int n = 1; n <= rows; ++n) m_rows.push_back({m_nextId++, SampleRow(n)});
    }

    QStringList Texts() const {
        QStringList texts;
        for (const Row& row : m_rows) texts.append(row.text);
        return texts;
    }
    // The position is looked up on each call. Identities start at 1, so the -1 of "no edit"
    // matches no row and the result is 0.
    int EditIndex() const {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].id == m_edited) return static_cast<int>(i) + 1;
        }
        return 0;
    }
    const QString& Editor() const { return m_editor; }
    int Count() const { return static_cast<int>(m_rows.size()); }

    void Type(const QString& texts) { m_editor = texts; }
    // Overwrites the edited row or, without one, appends a row with a new identity. The edit ends
    // in both cases, but the editor keeps its texts, so a second Set appends them.
    void Set() {
        Change([this] {
            const auto edited = Find(m_edited);
            if (edited != m_rows.end()) {
                edited->text = m_editor;
            } else {
                m_rows.push_back({m_nextId++, m_editor});
            }
            m_edited = -1;
        });
    }
    // Loading a row over texts that were typed and not set is a step of the history.
    void Edit(int row) {
        if (m_rows.empty()) return;
        // Loading fills the editor and moves the edit in one go. It is kept as a function because
        // it runs either as a step of the history or outside it.
        const auto load = [this, row] {
            m_editor = m_rows[static_cast<std::size_t>(row)].text;
            m_edited = m_rows[static_cast<std::size_t>(row)].id;
        };
        const auto edited = Find(m_edited);
        // During an edit the measure is the edited row's text, otherwise the empty editor. Going
        // from an unchanged row 2 to row 4 loses nothing and makes no step; texts left over after
        // a Set differ from the empty editor, so loading over them does make one.
        const bool unset = edited != m_rows.end() ? m_editor != edited->text : m_editor != kEmptyEditor;
        if (unset) {
            Change(load);
        } else {
            load();
        }
    }
    void Delete(const std::vector<int>& rows) {
        if (rows.empty()) return;
        Change([&] {
            // Erased from the highest index down, which needs rows in ascending order. With {0, 2}
            // row 2 goes first and leaves index 0 valid; the other way round, index 2 would then
            // mean the row after it.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_rows.erase(m_rows.begin() + *it);
            if (m_edited != -1) {
                m_editor = kEmptyEditor;
                m_edited = -1;
            }
        });
    }
    // Each run of chosen rows takes the row above it to below the run.
    void MoveUp(const std::vector<int>& rows) {
        std::vector<Row> moved = m_rows;
        for (const auto& [first, last] : Runs(rows)) {
            if (first == 0) continue;
            // In a,b,c,d with rows 1 and 2 chosen, a is taken out, leaving b,c,d, and goes back in
            // at index 2: b,c,a,d. A run that already begins at the top has no row above it and
            // stays, while other runs still move.
            const Row above = moved[static_cast<std::size_t>(first - 1)];
            moved.erase(moved.begin() + first - 1);
            moved.insert(moved.begin() + last, above);
        }
        Reorder(moved);
    }
    void MoveDown(const std::vector<int>& rows) {
        std::vector<Row> moved = m_rows;
        const auto runs = Runs(rows);
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            if (run->second + 1 >= Count()) continue;
            // The mirror image of MoveUp. In a,b,c,d with rows 0 and 1 chosen, c is taken from
            // index 2 and goes in at index 0: c,a,b,d. The size of the list does not change, so
            // Count() still holds for moved.
            const Row below = moved[static_cast<std::size_t>(run->second + 1)];
            moved.erase(moved.begin() + run->second + 1);
            moved.insert(moved.begin() + run->first, below);
        }
        Reorder(moved);
    }
    void Drop(const std::vector<int>& rows, int destination) {
        std::vector<Row> taken;
        std::vector<Row> rest;
        // The destination counts gaps in the list as it was before the rows were lifted out, from
        // 0 to Count(). Chosen rows above it no longer count afterwards. With rows 0 and 2 of
        // a,b,c and destination 3, above is 2, so a,c go in at index 1 behind b.
        int above = 0;
        for (int i = 0; i < Count(); ++i) {
            const bool chosen = std::find(rows.begin(), rows.end(), i) != rows.end();
            (chosen ? taken : rest).push_back(m_rows[static_cast<std::size_t>(i)]);
            if (chosen && i < destination) ++above;
        }
        rest.insert(rest.begin() + (destination - above), taken.begin(), taken.end());
        Reorder(rest);
    }
    void InsertBefore(int row) {
        // The row gets a new identity and the edit is left alone, so an edited row further down
        // keeps its edit and its EditIndex grows by 1.
        Change([&] { m_rows.insert(m_rows.begin() + row, Row{m_nextId++, m_editor}); });
    }
    void Copy(const std::vector<int>& rows) {
        Change([&] {
            const auto runs = Runs(rows);
            // Worked from the last run up, so that inserted copies don't shift the runs still to
            // come. For rows 0 and 2 of a,b,c the copy of c goes in at index 3 and then that of a
            // at index 1: a,a,b,c,c. New identities leave an edit with the original.
            for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
                std::vector<Row> copies;
                for (int i = run->first; i <= run->second; ++i) {
                    copies.push_back({m_nextId++, m_rows[static_cast<std::size_t>(i)].text});
                }
                m_rows.insert(m_rows.begin() + run->second + 1, copies.begin(), copies.end());
            }
        });
    }
    void Undo() {
        if (m_done.empty()) return;
        // A copy and not a reference, because pop_back on the next line destroys the element while
        // the step is still needed. Redo does the same with the other stack and the two states
        // swapped.
        const Step step = m_done.back();
        m_done.pop_back();
        Restore(step.before, step.after, step);
        m_undone.push_back(step);
    }
    void Redo() {
        if (m_undone.empty()) return;
        const Step step = m_undone.back();
        m_undone.pop_back();
        Restore(step.after, step.before, step);
        m_done.push_back(step);
    }

private:
    // Everything a step can change, except the counter for identities. That one never goes back,
    // so a row added after an undo can't get the identity of a row that a kept step still holds.
    struct State {
        std::vector<Row> rows;
        QString editor;
        int edited;
    };
    struct Step {
        State before;
        State after;
    };

    State Now() const { return {m_rows, m_editor, m_edited}; }

    template <typename Body>
    void Change(Body body) {
        // Both states are taken here, so a command only has to change the members. The redo stack
        // is emptied even if the body changed nothing, as when a row is set to the text it has;
        // Reorder therefore filters out empty moves itself.
        const State before = Now();
        body();
        m_done.push_back({before, Now()});
        m_undone.clear();
    }
    // A move that leaves every row where it was is no change.
    void Reorder(const std::vector<Row>& rows) {
        bool same = true;
        // Compared by identity: swapping two rows with the same text is a change, although the
        // texts look the same afterwards. Both lists hold the same rows, so one index serves for
        // both.
        for (std::size_t i = 0; i < rows.size(); ++i) same = same && rows[i].id == m_rows[i].id;
        if (!same) Change([&] { m_rows = rows; });
    }
    // The edit the step left comes back as it was before (or after) the step, with the editor's
    // texts where the step itself changed them. An edit started since stays on its row, with
    // what the editor holds, and ends when its row goes.
    void Restore(const State& state, const State& left, const Step& step) {
        m_rows = state.rows;
        // The edit differs from the one the step left behind, so it was started or ended since.
        // After a delete that left -1, an edit begun on another row is kept with its texts through
        // the undo, and is dropped only if its row is missing from the restored list.
        if (m_edited != left.edited) {
            if (Find(m_edited) == m_rows.end()) m_edited = -1;
            return;
        }
        m_edited = state.edited;
        // The step is asked whether it changed the editor, not whether the texts differ now. A Set
        // leaves the editor alone, so undoing it keeps what was typed since; a delete that ended
        // an edit emptied the editor, so undoing it brings the texts back.
        if (step.before.editor != step.after.editor) m_editor = state.editor;
    }
    std::vector<Row>::iterator Find(int id) {
        return std::find_if(m_rows.begin(), m_rows.end(), [id](const Row& row) { return row.id == id; });
    }
    // Groups neighbouring rows into pairs of first and last, both included: 0, 1, 3 gives (0,1)
    // and (3,3). The rows have to come in ascending order.
    static std::vector<std::pair<int, int>> Runs(const std::vector<int>& rows) {
        std::vector<std::pair<int, int>> runs;
        for (int row : rows) {
            if (!runs.empty() && runs.back().second + 1 == row) {
                runs.back().second = row;
            } else {
                runs.push_back({row, row});
            }
        }
        return runs;
    }

    std::vector<Row> m_rows;
    QString m_editor = kEmptyEditor;
    int m_edited = -1;
    int m_nextId = 1;
    std::vector<Step> m_done;
    std::vector<Step> m_undone;
};

}  // namespace

void ActionListTest::randomSequencesMatchAPlainList() {
    constexpr int kSequences = 25;
    constexpr int kSteps = 60;
    for (int seed = 1; seed <= kSequences; ++seed) {
        // The seed is the number of the sequence, so a failure at "seed 7" can be repeated with
        // the same choices. A new random call in the loop changes all the sequences after it.
        QRandomGenerator random(static_cast<quint32>(seed));
        const int startRows = random.bounded(7);
        WindowUnderTest ui(SampleRecord(startRows));
        frmMain& window = *ui.window;
        ActionListView& list = *window.lsvAction;
        PlainList plain(startRows);
        QStringList done;

        for (int step = 0; step < kSteps; ++step) {
            std::vector<int> chosen;
            int current = -1;
            const int count = plain.Count();
            if (count > 0) {
                // Each row is chosen with a chance of one in three, and one row at random if none
                // came up. The loop keeps chosen in ascending order, on which Delete and Runs of
                // the plain list rely.
                for (int row = 0; row < count; ++row) {
                    if (random.bounded(3) == 0) chosen.push_back(row);
                }
                if (chosen.empty()) chosen.push_back(random.bounded(count));
                // The current row is one of the chosen ones but not always the first, which
                // separates commands that act on the current row from those that act on the whole
                // choice.
                current = chosen[static_cast<std::size_t>(random.bounded(static_cast<int>(chosen.size())))];
                list.SelectRows(chosen, current);
            }
            QString name;
            switch (random.bounded(count > 400 ? 11 : 12)) {
                case 0: {
                    const QString texts = QStringLiteral("t%1|m%2|%3|%4")
                                              .arg(step)
                                              .arg(seed)
                                              .arg(random.bounded(2) ? MoveChoice().first : MoveChoice().second)
                                              .arg(random.bounded(100));
                    TypeEditor(window, texts);
                    plain.Type(texts);
                    name = "type";
                    break;
                }
                case 1:
                    Click(window.cmdActSyusei);
                    plain.Edit(current);
                    name = "edit button";
                    break;
                case 2:
                    PressKeys(window, QStringLiteral("Return"));
                    plain.Edit(current);
                    name = "Enter";
                    break;
                case 3:
                    Click(window.cmdActDelete);
                    // The button deletes the current row alone, even if several are chosen; the
                    // Delete key in the next case takes the whole choice.
                    plain.Delete(count > 0 ? std::vector<int>{current} : std::vector<int>{});
                    name = "delete button";
                    break;
                case 4:
                    PressKeys(window, QStringLiteral("Del"));
                    plain.Delete(chosen);
                    name = "Delete key";
                    break;
                case 5:
                    PressKeys(window, QStringLiteral("Ctrl+Up"));
                    plain.MoveUp(chosen);
                    name = "Ctrl+Up";
                    break;
                case 6:
                    PressKeys(window, QStringLiteral("Ctrl+Down"));
                    plain.MoveDown(chosen);
                    name = "Ctrl+Down";
                    break;
                case 7: {
                    if (count == 0) break;
                    // A gap from 0 to count, both included, as PlainList::Drop expects. DropBefore
                    // names the same gap from 1, hence the added 1: with 3 rows, gap 3 becomes row
                    // 4, below the last.
                    const int destination = random.bounded(count + 1);
                    DropBefore(window, destination + 1);
                    plain.Drop(chosen, destination);
                    name = QStringLiteral("drop before %1").arg(destination + 1);
                    break;
                }
                case 8:
                    PressKeys(window, QStringLiteral("Ctrl+Ins"));
                    // The new row goes before the topmost chosen row, not before the current one.
                    if (count > 0) plain.InsertBefore(chosen.front());
                    name = "Ctrl+Ins";
                    break;
                case 9:
                    PressKeys(window, QStringLiteral("Ctrl+Z"));
                    plain.Undo();
                    name = "Ctrl+Z";
                    break;
                case 10:
                    PressKeys(window, QStringLiteral("Ctrl+Y"));
                    plain.Redo();
                    name = "Ctrl+Y";
                    break;
                case 11:
                    // Copies grow the list fastest; a list near the set's limit takes none.
                    PressKeys(window, QStringLiteral("Ctrl+D"));
                    plain.Copy(chosen);
                    name = "Ctrl+D";
                    break;
            }
            // About one step in four is followed by a set, so that edits get finished and rows get
            // added. The limit keeps the set from a full table, where it would warn and fail the
            // check on shown messages below.
            if (random.bounded(4) == 0 && plain.Count() < kActionSlots) {
                Click(window.cmdActSet);
                plain.Set();
                name += " + set";
            }
            done.append(name);
            // The names of the steps so far go into the failure text, so the sequence that led to
            // a difference can be read without running it again.
            const QByteArray where =
                QStringLiteral("seed %1 after: %2").arg(seed).arg(done.join(QStringLiteral(", "))).toUtf8();

            // Compared after each step and not just at the end, so a failure points at the command
            // that caused it. QVERIFY2 is used because it can carry that text.
            QVERIFY2(RowTexts(list) == plain.Texts(), where.constData());
            QVERIFY2(EditorText(window) == plain.Editor(), where.constData());
            QVERIFY2(window.EditIndex() == plain.EditIndex(), where.constData());
            QVERIFY2(list.Rows()->EditedRow() == plain.EditIndex() - 1, where.constData());
            QVERIFY2(MessageBoxTesting::ShownTexts().isEmpty(), where.constData());
        }
    }
}

ZAV_QTEST_MAIN(ActionListTest)
#include "ActionListTest.moc"
