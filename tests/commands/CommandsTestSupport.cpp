/*
 * Builds settings records with known contents, drives a shown window through its widgets and reads
 * the results back as plain texts joined with "|". SampleAction is the common source: SampleRecord
 * stores its values and SampleRow words them as the list does, so expected and actual texts stem
 * from the same numbers. CheckOutput joins both sides: it encodes the expected record, outputs
 * through the window and compares the files byte by byte. The message box queue is shared by the
 * whole process, so it is reset around each window's life and before each Output.
 */
#include "CommandsTestSupport.h"

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ActionListCommands.h"
#include "ActionListView.h"
#include "ActiveWindow.h"
#include "ChoiceLists.h"
#include "FileIo.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Output.h"
#include "Startup.h"
#include "basMain.h"

ActionEntry SampleAction(int n) {
    const std::string number = std::to_string(n);
    return {"img" + number, "msg" + number, n == 2 ? "0" : "1", n == 4 ? "" : number + "000"};
}

QString SampleRow(int n) {
    const ActionEntry action = SampleAction(n);
    // The four-argument arg fills all markers in one pass, so a "%" inside a text is not taken for
    // a marker. SampleRow(2) gives "img2|msg2|移動しない|2000".
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QString::fromStdString(action.Image), QString::fromStdString(action.Message),
             action.Move == "0" ? QStringLiteral("移動しない") : QStringLiteral("移動する"),
             QString::fromStdString(action.Time));
}

SettingsRecord SampleRecord(int actions) {
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(actions);
    for (int n = 1; n <= actions; ++n) record.ActionTable[static_cast<std::size_t>(n - 1)] = SampleAction(n);
    return record;
}

SettingsRecord RecordWithRows(int startRows, const QStringList& rows) {
    // Entries past the new count keep the start record's actions: with startRows 3 and two rows
    // the count is 2, but entry 2 still holds action 3.
    SettingsRecord record = SampleRecord(startRows);
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        // split keeps empty parts, so "img4|msg4|移動する|" still yields four texts, the last one
        // empty. A row with fewer bars would index past the end.
        const QStringList texts = rows[i].split(u'|');
        record.ActionTable[static_cast<std::size_t>(i)] = {texts[0].toStdString(), texts[1].toStdString(),
                                                           ChoiceStored(MoveChoice(), texts[2]),
                                                           texts[3].toStdString()};
    }
    return record;
}

WindowUnderTest::WindowUnderTest(const SettingsRecord& start) : record(start) {
    MessageBoxTesting::Reset();
    // Made in the body because m_programFolder is declared after window: only here does
    // ProgramFolder already point at the temporary folder.
    window = std::make_unique<frmMain>(record);
    // Window shortcuts (Esc, the access keys) work only in the active window.
    window_test::ShowActive(*window);
}

WindowUnderTest::~WindowUnderTest() {
    // Members die in reverse order, so without this the program folder would be restored while the
    // window still lived.
    window.reset();
    MessageBoxTesting::Reset();
}

QStringList RowWords(const ActionListModel& model, int row) {
    QStringList words;
    for (int column = 0; column < model.columnCount(); ++column)
        words.append(model.index(row, column).data().toString());
    return words;
}

QString RowText(const ActionListView& list, int row) {
    if (row < 1 || row > list.Rows()->Count()) return QStringLiteral("(no row)");
    return RowWords(*list.Rows(), row - 1).join(u'|');
}

QStringList RowTexts(const ActionListView& list) {
    QStringList rows;
    for (int row = 1; row <= list.Rows()->Count(); ++row) rows.append(RowText(list, row));
    return rows;
}

void SetRowText(ActionListView& list, int row, int column, const QString& text) {
    ActionListModel& model = *list.Rows();
    // A row past the end starts from an empty entry and becomes an insertion: with 3 rows, row 4
    // goes in at index 3.
    ActionEntry texts = row <= model.Count() ? model.Row(row - 1) : ActionEntry{};
    if (ActionListModel::FieldOfColumn(column) == ActionField::Move) {
        texts.Move = ChoiceStored(MoveChoice(), text);
    } else {
        texts.*KeyOf(ActionListModel::FieldOfColumn(column)).member = text.toStdString();
    }
    model.Apply(row <= model.Count() ? OverwriteChange(model.Rows(), row - 1, texts) : InsertChange(row - 1, texts),
                true);
}

void SelectRow(ActionListView& list, int row) { list.setCurrentIndex(list.model()->index(row - 1, 0)); }

QString EditorText(const frmMain& window) {
    return QStringList{window.txtAct_Image->text(), window.txtAct_Message->text(), window.cboAct_Move->currentText(),
                       window.txtAct_Time->text()}
        .join(u'|');
}

int SelectedRow(const ActionListView& list) {
    const QModelIndexList selected = list.selectionModel()->selectedRows();
    if (selected.isEmpty()) return 0;
    // Without a current index its row is -1, which matches no selected row, so that case also
    // gives -1.
    if (selected.size() > 1 || selected.first().row() != list.currentIndex().row()) return -1;
    return selected.first().row() + 1;
}

void TypeEditor(frmMain& window, const QString& texts) {
    const QStringList parts = texts.split(u'|');
    Q_ASSERT(parts.size() == 4);
    TypeInto(window.txtAct_Image, parts[0]);
    TypeInto(window.txtAct_Message, parts[1]);
    window.cboAct_Move->setCurrentText(parts[2]);
    TypeInto(window.txtAct_Time, parts[3]);
}

void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // Key events carry Latin-1 alone; anything else comes in as the input method would insert it.
    bool latin1 = true;
    // A single character from 0x80 up sends the whole text through insert: "12x" is typed key by
    // key, "ぽち" is inserted.
    for (QChar c : text) latin1 = latin1 && c.unicode() < 0x80;
    if (latin1) {
        QTest::keyClicks(box, text);
    } else {
        box->insert(text);
    }
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void Output(WindowUnderTest& ui) {
    MessageBoxTesting::Reset();
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    Click(ui.window->cmdCreateScript);
}

void CheckOutput(WindowUnderTest& ui, int startRows, const QStringList& rows) {
    const EncodedOutput expected = EncodeOutput(RecordWithRows(startRows, rows), std::nullopt);
    Output(ui);
    // A failed check returns from this helper alone; the calling test is marked failed but runs
    // on.
    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{OutputDoneText(ProgramFolder())});
    QVERIFY(std::holds_alternative<OutputFiles>(expected));
    for (const OutputFile& file : std::get<OutputFiles>(expected).InOrder()) {
        QVERIFY2(FileOrNone(file.path) == file.bytes, file.path.c_str());
    }
}

std::string TestData(const std::string& name) {
    return ReadWholeFile(TestDataPath(name), kTestFileLimit).value_or("(no golden file " + name + ")");
}

std::string FileOrNone(const std::string& path) {
    // Tested before reading, so that a folder standing where a file is expected shows up as such
    // in a comparison.
    if (std::filesystem::is_directory(PathOf(path))) return "(folder)";
    return ReadWholeFile(path, kTestFileLimit).value_or("(none)");
}
