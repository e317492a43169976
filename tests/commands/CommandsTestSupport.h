// Helpers of the command tests: a filled window over a fresh program folder, and the list,
// the editor and the files read back as plain texts.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

#include "ScopedProgramFolder.h"
#include "SettingsRecord.h"
#include "TempFolder.h"
#include "frmMain.h"

class QAbstractButton;
class QLineEdit;
class ActionListModel;
class ActionListView;

// Action n of the record the window starts from: "img<n>", "msg<n>", move "1" and time
// "<n>000", except that action 2 stays ("0") and action 4 has an empty time.
ActionEntry SampleAction(int n);
// The same action as its list row reads back (see RowText).
QString SampleRow(int n);

// The first-run template's settings, with actions 1..actions taken from SampleAction.
SettingsRecord SampleRecord(int actions);
// The record an output must write: SampleRecord(startRows) with the actions of rows, each
// "image|message|move|time" as the list shows it.
SettingsRecord RecordWithRows(int startRows, const QStringList& rows);

// A window as the program shows it: ProgramFolder points at a fresh temporary folder, the
// window is filled from record and shown offscreen. Undone (folder, message box queue) at the
// end of the test.
class WindowUnderTest {
public:
    explicit WindowUnderTest(const SettingsRecord& start);
    ~WindowUnderTest();
    WindowUnderTest(const WindowUnderTest&) = delete;
    WindowUnderTest& operator=(const WindowUnderTest&) = delete;

    // The file in the program folder.
    std::string File(const std::string& name) const { return folder.File(name); }

    TempFolder folder;
    SettingsRecord record;  // the record the window writes into
    std::unique_ptr<frmMain> window;

private:
    ScopedProgramFolder m_programFolder{folder.Path()};
};

// A row as "image|message|move|time".
// The words the list shows for its row (0-based), column by column.
QStringList RowWords(const ActionListModel& model, int row);
QString RowText(const ActionListView& list, int row);
QStringList RowTexts(const ActionListView& list);
// Changes column (0-based) of row (1-based) as a program would, not a user: for texts the
// editor cannot make.
void SetRowText(ActionListView& list, int row, int column, const QString& text);
// Makes row (1-based) the current and only selected row, as a click on it does.
void SelectRow(ActionListView& list, int row);
// The action editor as "image|message|move|time".
QString EditorText(const frmMain& window);
// The 1-based position of the one selected row, 0 when none is selected, -1 when several are
// or the selected row is not the current one.
int SelectedRow(const ActionListView& list);

// Types into the editor from "image|message|move|time", as a user would.
void TypeEditor(frmMain& window, const QString& texts);
// Replaces a box's text by typing, as a user would.
void TypeInto(QLineEdit* box, const QString& text);
void Click(QAbstractButton* button);
// Clicks the output button with the answer to its box queued (the box queue emptied first).
void Output(WindowUnderTest& ui);
// Outputs, and checks that the done box came and that the files are exactly what the core
// writes for RecordWithRows(startRows, rows).
void CheckOutput(WindowUnderTest& ui, int startRows, const QStringList& rows);

// The bytes of a golden file under tests/data/.
std::string TestData(const std::string& name);
// The file's bytes, or "(none)" when it does not exist.
std::string FileOrNone(const std::string& path);
