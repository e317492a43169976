// The output command: what reaches the three files, and that nothing does when a check fails.
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>

#include "FileIo_win.h"
#else
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ChildProcess.h"
#endif

#include "ActionListView.h"
#include "CommandsTestSupport.h"
#include "Cp932.h"
#include "FileIo.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Startup.h"
#include "basINI.h"
#include "basMain.h"
#include "ChildQtestMain.h"

// Puts texts, rows or obstacles in the way of an output and compares the three files, the box
// shown, the record and the focus with what should be left. The refusal tests follow one course:
// old files are laid down, the record is copied, one box, row or file is spoiled, and after the
// output both files and record must be unchanged. System failures are staged with folders, links,
// permissions, AsNormalUser and SmallTmpfs, whose place before or after PutOldFiles matters. The
// two declarations let the enums be held in a QVariant, as columns of test data are.
Q_DECLARE_METATYPE(MessageKind)
Q_DECLARE_METATYPE(MessageAnswer)

namespace {

// The order is that of writing. The failure tests use it by index: files before the blocked one
// are new, those after it are still old.
const std::vector<std::string> kOutputFiles{"zav_setting.ini", "zav_const.js", "zav_action.js"};

// Puts recognisable old contents into all three files.
void PutOldFiles(const WindowUnderTest& ui) {
    for (const std::string& name : kOutputFiles) ReplaceFileAtomically(ui.File(name), "old " + name + "\r\n");
}

// The counterpart of PutOldFiles: a file that was replaced, emptied or removed fails here. The
// failure leaves only this helper, and the calling test goes on.
void ExpectOldFiles(const WindowUnderTest& ui) {
    for (const std::string& name : kOutputFiles) QCOMPARE(FileOrNone(ui.File(name)), "old " + name + "\r\n");
}

// The file's bytes hold this whole line, CP932 and CR LF.
bool HasLine(const std::string& bytes, const std::string& line) {
    // The line must stand at the start or after a CR LF and must end in one, so ZAV_Pet_Top=6 is
    // not found in ZAV_Pet_Top=60, nor a name that is only the tail of a longer one.
    const std::string wanted = EncodeCp932(line) + "\r\n";
    return bytes.starts_with(wanted) || bytes.find("\r\n" + wanted) != std::string::npos;
}

// Counts line feeds, so a last line without one would not be counted.
int LineCount(const std::string& bytes) { return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')); }

// Gives null when the window has no line edit of that object name, which numberConversion checks
// before it uses the box.
QLineEdit* Box(const WindowUnderTest& ui, const QString& name) { return ui.window->findChild<QLineEdit*>(name); }

// Puts text where a case names it: "row R C" (column C of action row R) or a box's name; gives
// the control that a refusal must leave the focus in.
QWidget* PutText(WindowUnderTest& ui, const QString& where, const QString& text) {
    if (!where.startsWith(u"row ")) {
        TypeInto(Box(ui, where), text);
        return Box(ui, where);
    }
    // "row 2 1" splits into three parts; the row counts from 1 and the column from 0, so this is
    // the message of action 2.
    const QStringList parts = where.split(u' ');
    SetRowText(*ui.window->lsvAction, parts[1].toInt(), parts[2].toInt(), text);
    return ui.window->lsvAction;
}

// Whole lists are compared, so a second box fails the test just as a wrong text does.
void ExpectOnlyBox(MessageKind kind, const QString& text) {
    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{kind});
    QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{text});
}

#ifndef _WIN32
// While it lives, this process acts as the user nobody (root keeps the right to come back);
// a normal user stays as it is. ok: the ids were changed, or there was no need to.
class AsNormalUser {
public:
    AsNormalUser() {
        // Without root there is nothing to change: ok stays true and the destructor has nothing to
        // take back.
        if (geteuid() != 0) return;
        const std::optional<UserIds> nobody = NobodyIds();
        // The group goes first, because a process that has given up root may no longer change to a
        // group of its choice. Only the effective ids change, which is what lets the destructor
        // return to root.
        m_changed = nobody && setegid(nobody->gid) == 0 && seteuid(nobody->uid) == 0;
        ok = m_changed;
    }
    ~AsNormalUser() {
        if (!m_changed) return;
        // The reverse order of the constructor: the user id first, since setting the group back to
        // 0 needs root. Going on as nobody would spoil the tests that follow, so a failure ends
        // the program.
        if (seteuid(0) != 0 || setegid(0) != 0) qFatal("could not become root again");
    }
    // Not copyable, since the destructor of a copy would take the ids back while the first object
    // still counts on them.
    AsNormalUser(const AsNormalUser&) = delete;
    AsNormalUser& operator=(const AsNormalUser&) = delete;

    bool ok = true;

private:
    bool m_changed = false;
};

// A small tmpfs over folder, in a mount namespace of this process's own, to fill up or to make
// read-only once the files are there; not mounted when that is impossible (not root, no
// namespaces).
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& folder) : m_folder(folder) {
        if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return;
        // A new namespace starts with copies of the mounts and of how they are shared. Making the
        // whole tree private keeps the tmpfs below from spreading to the rest of the system.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        // 64 KiB hold the three short old files and are soon filled up.
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return;
        mounted = true;
    }
    ~SmallTmpfs() {
        // MNT_DETACH takes the mount out of the tree at once, even if something on it is still
        // open.
        if (mounted) umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    // Writes a file until the disk is full.
    void Fill() const {
        std::ofstream filler(m_folder + "/filler", std::ios::binary);
        // Written in blocks of 4096 bytes, of which 64 KiB take at most 16. The flush after each
        // one makes a full disk show in the stream's state, and the next write then ends the loop.
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    }

    bool MakeReadOnly() const {
        // Remounting changes the flags of the mount that is there and keeps its files, so the old
        // contents can still be compared afterwards.
        return mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Stays false when a step of the constructor fails; the test then skips, and the destructor
    // unmounts nothing.
    bool mounted = false;

private:
    std::string m_folder;
};
#endif

}  // namespace

// Takes the desktop's opening of a folder, so that a test sees which folder would open.
class FolderOpenings : public QObject {
    Q_OBJECT

public:
    // Qt calls the handler by the name given here, so open must stay a slot that takes one QUrl;
    // the compiler would not notice a renamed one.
    FolderOpenings() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Hands file addresses back to the desktop once the test is over.
    ~FolderOpenings() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class OutputCommandTest : public QObject {
    Q_OBJECT

private slots:
    void filesAfterEditsMatchTheGoldenFiles();
    void doneBoxNamesTheFolderAndOpensIt();
    void numberConversion_data();
    void numberConversion();
    void unencodableText_data();
    void unencodableText();
    void allRowsOfTheTableAreStored();
    void rowsBeyondTheTableWriteNothing();
    void emptyListKeepsTheSlots();
    void pendingEditSurvivesTheOutput();
    void outputTwiceWritesTheSameBytes();
    void unreplaceableFileStopsBeforeTheFirstWrite_data();
    void unreplaceableFileStopsBeforeTheFirstWrite();
    void failedWriteNamesTheFileAndWhatWasWritten_data();
    void failedWriteNamesTheFileAndWhatWasWritten();
    void failedLoadAtStartWritesNothing();
    void fileThatCouldNotBeCreatedAtStartIsWrittenLater();
    void unparsableScriptLine_data();
    void unparsableScriptLine();
    void readOnlyFolderKeepsTheOldFiles();
    void writeFailureSaysWhereAndWhyInJapanese_data();
    void writeFailureSaysWhereAndWhyInJapanese();
    void scriptsThatFailWhenThePageRunsThem_data();
    void scriptsThatFailWhenThePageRunsThem();
    void pointerIsBackBeforeTheBoxShows_data();
    void pointerIsBackBeforeTheBoxShows();
};

void OutputCommandTest::filesAfterEditsMatchTheGoldenFiles() {
    // A first start: the template written, loaded, and the window filled from it.
    WindowUnderTest ui(SampleRecord(0));
    CreateDefaultIni();
    LoadSettings(ui.record);
    // The window that WindowUnderTest made was filled from the empty sample, so a new one is built
    // from the loaded record. The reference below has to be taken after this, because the
    // assignment deletes the old window.
    ui.window = std::make_unique<frmMain>(ui.record);
    ui.window->show();
    frmMain& w = *ui.window;
    TypeInto(w.txtZAV_Pet_Name, QStringLiteral("ぴよ"));
    // Several inputs need work on their way to the files: the blanks around 70, the half in 12.5,
    // the escaped quotes in the border. The golden files hold the outcome of each.
    TypeInto(w.txtZAV_Pet_Top, QStringLiteral(" 70 "));
    w.cboZAV_Pet_Use_Cookie->setCurrentText(QStringLiteral("使用しない"));
    TypeInto(w.txtZAV_Pet_Message_Top, QStringLiteral("-45"));
    TypeInto(w.txtZAV_Msg_Border, QStringLiteral("2px \\\"dotted\\\" red"));
    TypeInto(w.txtZAV_Move_Spd, QStringLiteral("12.5"));
    // The template's one action is edited in place, three are added and the fourth is deleted: 1 +
    // 3 - 1 leaves the 3 that the record must count below.
    Click(w.cmdActSyusei);
    TypeEditor(w, QStringLiteral("http://example.com/hoge3.gif|サンプル|移動する|3000"));
    Click(w.cmdActSet);
    for (const char* row : {"b.gif|1|移動しない|", "c.gif|<br>こんにちは|移動する|500", "x.gif|x|移動する|9"}) {
        TypeEditor(w, QString::fromUtf8(row));
        Click(w.cmdActSet);
    }
    SelectRow(*w.lsvAction, 4);
    Click(w.cmdActDelete);

    Output(ui);

    ExpectOnlyBox(MessageKind::Information, OutputDoneText(ProgramFolder()));
    QCOMPARE(FileOrNone(ui.File("zav_setting.ini")), TestData("commands_zav_setting.ini"));
    QCOMPARE(FileOrNone(ui.File("zav_const.js")), TestData("commands_zav_const.js"));
    QCOMPARE(FileOrNone(ui.File("zav_action.js")), TestData("commands_zav_action.js"));
    QCOMPARE(ui.record.ZAV_Pet_Name, std::string("ぴよ"));
    QCOMPARE(int(ui.record.ZAV_Pet_Action_Count), 3);
    // An override pointer left behind would cover the whole application, so none may remain once
    // the output is over.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The box's first line as it was; the second names the folder and the three files at once,
// and its button opens the folder.
void OutputCommandTest::doneBoxNamesTheFolderAndOpensIt() {
    WindowUnderTest ui(SampleRecord(3));
    FolderOpenings openings;
    MessageBoxTesting::Reset();
    MessageBoxTesting::QueueAnswer(MessageAnswer::Extra);

    // The button is clicked directly, so that the box gets the answer queued here, the one that
    // opens the folder.
    Click(ui.window->cmdCreateScript);

    // value(0) gives an empty text when no box came; that splits into one line, so the test fails
    // at the count instead of reading past the list.
    const QStringList lines = MessageBoxTesting::ShownTexts().value(0).split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("出力しました。"));
    for (const QString& part : {QString::fromStdString(ProgramFolder()), QStringLiteral("zav_setting.ini"),
                                QStringLiteral("zav_const.js"), QStringLiteral("zav_action.js")}) {
        QVERIFY2(lines[1].contains(part), qPrintable(lines[1]));
    }
    // Exactly one address, so the folder is opened once. The handler has caught it, and no file
    // manager starts.
    QCOMPARE(openings.urls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(ProgramFolder()))});
}

void OutputCommandTest::numberConversion_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");     // the settings file's line, when the text converts
    QTest::addColumn<QString>("message");  // the box shown, when it does not

    const QString top = QStringLiteral("txtZAV_Pet_Top");
    const QString time = QStringLiteral("txtZAV_Pet_Default_Time");
    // The range each box holds: its field's, narrowed by what its typing limit lets in.
    const QString range16 = QStringLiteral("\n-999 ～ 9999 の整数を半角数字で入力してください。");
    const QString range32 = QStringLiteral("\n-99999 ～ 999999 の整数を半角数字で入力してください。");
    const QString topLabel = QStringLiteral("初期表示位置 Top");
    const QString timeLabel = QStringLiteral("デフォルト時 表示時間");
    const auto notNumber = [](const QString& label, const QString& text) {
        return QStringLiteral("「%1」の「%2」は数値ではありません。").arg(label, text);
    };
    const auto outOfRange = [](const QString& label, const QString& text) {
        return QStringLiteral("「%1」の「%2」は範囲外です。").arg(label, text);
    };

    // Halves go to the even neighbour: 12.5 to 12 here and 13.5 to 14 in the next row, while 12.51
    // is past the half and goes up to 13.
    QTest::newRow("half rounds down to even") << top << "12.5"
                                              << "ZAV_Pet_Top=12"
                                              << "";
    QTest::newRow("half rounds up to even") << top << "13.5"
                                            << "ZAV_Pet_Top=14"
                                            << "";
    QTest::newRow("above half rounds up") << top << "12.51"
                                          << "ZAV_Pet_Top=13"
                                          << "";
    QTest::newRow("blanks at both ends") << top << " 60 "
                                         << "ZAV_Pet_Top=60"
                                         << "";
    QTest::newRow("negative") << QStringLiteral("txtZAV_Pet_Message_Top") << "-60"
                              << "ZAV_Pet_Message_Top=-60"
                              << "";
    QTest::newRow("plus sign") << top << "+5"
                               << "ZAV_Pet_Top=5"
                               << "";
    // 32767 lies beyond the 9999 that the advice names, and still converts: the advice tells what
    // can be typed, while the field itself holds 16 bits.
    QTest::newRow("16-bit maximum") << QStringLiteral("txtZAV_NextAct_Pst") << "32767"
                                    << "ZAV_NextAct_Pst=32767"
                                    << "";
    QTest::newRow("16-bit minimum") << top << "-32768"
                                    << "ZAV_Pet_Top=-32768"
                                    << "";
    QTest::newRow("32-bit minimum") << QStringLiteral("txtZAV_Act_S_time") << "-2147483648"
                                    << "ZAV_Act_S_time=-2147483648"
                                    << "";
    QTest::newRow("empty") << top << ""
                           << "" << QStringLiteral("「%1」が入力されていません。").arg(topLabel) + range16;
    QTest::newRow("blanks only") << top << "  "
                                 << "" << QStringLiteral("「%1」が入力されていません。").arg(topLabel) + range16;
    QTest::newRow("letters") << top << "abc"
                             << "" << notNumber(topLabel, "abc") + range16;
    QTest::newRow("16-bit above range") << top << "32768"
                                        << "" << outOfRange(topLabel, "32768") + range16;
    QTest::newRow("16-bit below range") << top << "-32769"
                                        << "" << outOfRange(topLabel, "-32769") + range16;
    // Rounding comes before the range check: 32767.5 goes to the even 32768, one past the maximum,
    // and is refused although its whole part would fit.
    QTest::newRow("rounded beyond the range") << top << "32767.5"
                                              << "" << outOfRange(topLabel, "32767.5") + range16;
    // The advice line goes with the width of the field, so the boxes of 32 bits get range32 where
    // the others get range16.
    QTest::newRow("32-bit above range") << time << "2147483648"
                                        << "" << outOfRange(timeLabel, "2147483648") + range32;
    // Only plain decimal notation counts as a number. Grouping, an exponent and a hexadecimal
    // prefix are refused, where a general parser might give 1000, 1000 and 16.
    QTest::newRow("digit grouping") << time << "1,000"
                                    << "" << notNumber(timeLabel, "1,000") + range32;
    QTest::newRow("exponent") << time << "1e3"
                              << "" << notNumber(timeLabel, "1e3") + range32;
    QTest::newRow("hexadecimal") << time << "0x10"
                                 << "" << notNumber(timeLabel, "0x10") + range32;
    // Typed with the IME on: the box takes them as the half-width digits.
    QTest::newRow("full-width digits") << time << "１２"
                                       << "ZAV_Pet_Default_Time=12"
                                       << "";
}

void OutputCommandTest::numberConversion() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, message);
    WindowUnderTest ui(SampleRecord(2));
    PutOldFiles(ui);
    // A copy and not a reference, since a successful output changes ui.record in place.
    const SettingsRecord before = ui.record;
    QLineEdit* edit = Box(ui, box);
    QVERIFY(edit);
    // Set as the filling sets a loaded text: the box's typing limit is not what is tested here.
    edit->setText(text);
    // The focus is put elsewhere first, so finding it in the faulty box afterwards is the work of
    // the output.
    ui.window->txtZAV_Pet_Name->setFocus();

    Output(ui);

    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // A data row fills either line or message: a line means that the text converts, a message that
    // it is refused.
    if (!line.isEmpty()) {
        ExpectOnlyBox(MessageKind::Information, OutputDoneText(ProgramFolder()));
        QVERIFY(HasLine(FileOrNone(ui.File("zav_setting.ini")), line.toStdString()));
        return;
    }
    ExpectOnlyBox(MessageKind::Warning, message);
    ExpectOldFiles(ui);
    QVERIFY(ui.record == before);
    QCOMPARE(ui.window->focusWidget(), edit);
    // The refused text stays in the box as it was entered, ready to be corrected.
    QCOMPARE(edit->text(), text);
}

void OutputCommandTest::unencodableText_data() {
    QTest::addColumn<QString>("box");  // a Frame1 box, or "row <n> <column>" of the list
    QTest::addColumn<QString>("message");
    // The row selected afterwards: the one at fault, or still row 1 when the fault is in a box
    // outside the list.
    QTest::addColumn<int>("selectedRow");

    const QString advice = QStringLiteral("\nShift_JIS（CP932）で表せる文字だけを使ってください。");
    // The test enters a😀, but the message quotes only 😀: it names the character that cannot be
    // stored and not the whole text.
    QTest::newRow("pet name") << QStringLiteral("txtZAV_Pet_Name")
                              << QStringLiteral("「名前」の「😀」は保存できない文字です。") + advice << 1;
    QTest::newRow("cookie name") << QStringLiteral("txtZAV_Cookie_Name")
                                 << QStringLiteral("「クッキー 名前」の「😀」は保存できない文字です。") + advice << 1;
    QTest::newRow("message of action 2")
        << QStringLiteral("row 2 1")
        << QStringLiteral("「アクション 2 行目のメッセージ」の「😀」は保存できない文字です。") + advice << 2;
    QTest::newRow("image of action 3") << QStringLiteral("row 3 0")
                                       << QStringLiteral("「アクション 3 行目の画像」の「😀」は保存できない文字です。") +
                                              advice
                                       << 3;
}

void OutputCommandTest::unencodableText() {
    QFETCH(QString, box);
    QFETCH(QString, message);
    QFETCH(int, selectedRow);
    WindowUnderTest ui(SampleRecord(3));
    PutOldFiles(ui);
    const SettingsRecord before = ui.record;
    QWidget* focus = PutText(ui, box, QStringLiteral("a😀"));
    ui.window->txtAct_Image->setFocus();

    Output(ui);

    ExpectOnlyBox(MessageKind::Warning, message);
    ExpectOldFiles(ui);
    QVERIFY(ui.record == before);
    QCOMPARE(ui.window->focusWidget(), focus);
    QCOMPARE(SelectedRow(*ui.window->lsvAction), selectedRow);
}

void OutputCommandTest::allRowsOfTheTableAreStored() {
    WindowUnderTest ui(SampleRecord(kActionSlots));

    Output(ui);

    ExpectOnlyBox(MessageKind::Information, OutputDoneText(ProgramFolder()));
    QCOMPARE(int(ui.record.ZAV_Pet_Action_Count), kActionSlots);
    const std::string ini = FileOrNone(ui.File("zav_setting.ini"));
    QVERIFY(HasLine(ini, "ZAV_Pet_Action_Count=501"));
    QVERIFY(HasLine(ini, "Act501_Image=\"img501\""));
    QVERIFY(HasLine(ini, "Act501_Time=501000"));
    // The action script has 31 lines besides the one for each action, so the full table gives 31 +
    // 501 = 532.
    QCOMPARE(LineCount(FileOrNone(ui.File("zav_action.js"))), 31 + kActionSlots);
}

void OutputCommandTest::rowsBeyondTheTableWriteNothing() {
    WindowUnderTest ui(SampleRecord(kActionSlots));
    PutOldFiles(ui);
    // The window starts with 501 rows, so setting a text in row 502 makes the list one row longer
    // than the table.
    SetRowText(*ui.window->lsvAction, 502, 0, QStringLiteral("img502"));
    const SettingsRecord before = ui.record;

    Output(ui);

    // The output is refused as a whole; it does not store the first 501 rows and drop the last.
    ExpectOnlyBox(MessageKind::Warning, QStringLiteral("アクションが 502 件あります。保存できるのは 501 件までです。\n"
                                                       "501 件以下になるまで削除してください。"));
    ExpectOldFiles(ui);
    QVERIFY(ui.record == before);
    QCOMPARE(ui.window->focusWidget(), ui.window->lsvAction);
    // Row 502 is the first that has no slot, and the selection moves there from wherever it was.
    QCOMPARE(SelectedRow(*ui.window->lsvAction), 502);
}

void OutputCommandTest::emptyListKeepsTheSlots() {
    WindowUnderTest ui(SampleRecord(3));
    // Nothing is selected between the clicks, so each deletion must leave a row selected for the
    // next until the list is empty.
    for (int i = 0; i < 3; ++i) Click(ui.window->cmdActDelete);

    Output(ui);

    ExpectOnlyBox(MessageKind::Information, OutputDoneText(ProgramFolder()));
    QCOMPARE(int(ui.record.ZAV_Pet_Action_Count), 0);
    // Only the count goes to 0. The record's slots keep the three old actions, while the action
    // script, at its bare 31 lines, has none of them.
    for (int n = 1; n <= 3; ++n) QVERIFY(ui.record.ActionTable[static_cast<std::size_t>(n - 1)] == SampleAction(n));
    QVERIFY(HasLine(FileOrNone(ui.File("zav_setting.ini")), "ZAV_Pet_Action_Count=0"));
    QVERIFY(HasLine(FileOrNone(ui.File("zav_const.js")),
                    "var ZAV_Pet_Action_Count    = 0;                           //アクションの数"));
    QCOMPARE(LineCount(FileOrNone(ui.File("zav_action.js"))), 31);
}

void OutputCommandTest::pendingEditSurvivesTheOutput() {
    WindowUnderTest ui(SampleRecord(3));
    SelectRow(*ui.window->lsvAction, 2);
    Click(ui.window->cmdActSyusei);
    TypeEditor(*ui.window, QStringLiteral("new.gif|new|移動する|7"));
    // Row 2 still shows its old text here, because the editor's texts reach the list only through
    // cmdActSet. The output must neither take them over nor drop them.
    const QStringList rows = RowTexts(*ui.window->lsvAction);

    Output(ui);

    QCOMPARE(RowTexts(*ui.window->lsvAction), rows);
    QCOMPARE(EditorText(*ui.window), QStringLiteral("new.gif|new|移動する|7"));
    QCOMPARE(ui.window->EditIndex(), 2);
    Click(ui.window->cmdActSet);
    QCOMPARE(RowTexts(*ui.window->lsvAction), (QStringList{SampleRow(1), "new.gif|new|移動する|7", SampleRow(3)}));
}

void OutputCommandTest::outputTwiceWritesTheSameBytes() {
    WindowUnderTest ui(SampleRecord(4));
    Output(ui);
    std::vector<std::string> first;
    for (const std::string& name : kOutputFiles) first.push_back(FileOrNone(ui.File(name)));

    // The second run starts from the record and the files that the first one left, so anything
    // that piles up from one output to the next would show as a difference.
    Output(ui);

    for (std::size_t i = 0; i < kOutputFiles.size(); ++i) QCOMPARE(FileOrNone(ui.File(kOutputFiles[i])), first[i]);
}

void OutputCommandTest::unreplaceableFileStopsBeforeTheFirstWrite_data() {
    QTest::addColumn<int>("blocked");      // index in kOutputFiles of the file that cannot be replaced
    QTest::addColumn<QString>("blocker");  // "folder" or "read-only"
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("written");
    const QString none = QStringLiteral("書き込み済みのファイルはありません。");
    const QString folder = QStringLiteral(" に書き込めませんでした。\n理由: ファイルではなくフォルダーです。");
    const QString readOnly = QStringLiteral(" に書き込めませんでした。\n理由: 読み取り専用のファイルです。");
    // The settings file is read before anything is written, so a folder in its place stops the
    // output there.
    QTest::newRow("folder as settings file") << 0 << "folder" << QStringLiteral(" を読み込めませんでした。\n理由: ")
                                             << QStringLiteral("どのファイルも書き込んでいません。");
    QTest::newRow("folder as constants script") << 1 << "folder" << folder << none;
    QTest::newRow("folder as action script") << 2 << "folder" << folder << none;
    // Unlike a folder in its place, a read-only settings file can still be read. The output
    // therefore gets as far as the check for writing, and the message speaks of writing.
    QTest::newRow("read-only settings file") << 0 << "read-only" << readOnly << none;
    QTest::newRow("read-only constants script") << 1 << "read-only" << readOnly << none;
    QTest::newRow("read-only action script") << 2 << "read-only" << readOnly << none;
}

// Every file is checked before the first is replaced: none of the three changes. A folder in
// the file's place, and the mode 0444, stop the output whoever runs the test.
void OutputCommandTest::unreplaceableFileStopsBeforeTheFirstWrite() {
    QFETCH(int, blocked);
    QFETCH(QString, blocker);
    QFETCH(QString, failure);
    QFETCH(QString, written);
    WindowUnderTest ui(SampleRecord(2));
    PutOldFiles(ui);
    const std::string path = ui.File(kOutputFiles[static_cast<std::size_t>(blocked)]);
    if (blocker == u"folder") {
        std::filesystem::remove(PathOf(path));
        std::filesystem::create_directory(PathOf(path));
        // With an entry inside, the folder cannot be removed as an empty one could.
        std::filesystem::create_directory(PathOf(path) / "inside");
    } else {
        // Mode 0444; on Windows the read-only mark.
        std::filesystem::permissions(PathOf(path),
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    const SettingsRecord before = ui.record;

    Output(ui);

    // One critical box, or the test ends here; first() below needs a text to take.
    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Critical});
    const QString text = MessageBoxTesting::ShownTexts().first();
    // The path is known only at run time, so the data rows hold what follows it. Whatever stands
    // between this beginning and the end checked next is left open, such as the reason for the
    // unreadable settings file.
    QVERIFY2(text.startsWith(QString::fromStdString(path) + failure), qPrintable(text));
    QVERIFY2(text.endsWith(u'\n' + written), qPrintable(text));
    for (std::size_t i = 0; i < kOutputFiles.size(); ++i) {
        // A folder in the file's place has no contents to compare, so it is passed over; a
        // read-only file must still hold its old text.
        if (i != static_cast<std::size_t>(blocked) || blocker != u"folder") {
            QCOMPARE(FileOrNone(ui.File(kOutputFiles[i])), "old " + kOutputFiles[i] + "\r\n");
        }
    }
    QVERIFY(ui.record == before);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void OutputCommandTest::failedWriteNamesTheFileAndWhatWasWritten_data() {
    QTest::addColumn<int>("blocked");  // index in kOutputFiles of the file whose write fails
    QTest::addColumn<QString>("written");
    QTest::newRow("constants script") << 1 << QStringLiteral("書き込み済みのファイル: zav_setting.ini");
    // With the last file blocked, the two before it have already been replaced, and the message
    // lists both in the order of writing.
    QTest::newRow("action script") << 2 << QStringLiteral("書き込み済みのファイル: zav_setting.ini、zav_const.js");
}

// A link into a folder that does not exist passes every check (the replacement would create
// its target) and fails at the write, whoever runs the test. On Windows the file is held open by
// another program for longer than the replacement waits for it.
void OutputCommandTest::failedWriteNamesTheFileAndWhatWasWritten() {
    QFETCH(int, blocked);
    QFETCH(QString, written);
    WindowUnderTest ui(SampleRecord(2));
    PutOldFiles(ui);
    const std::string path = ui.File(kOutputFiles[static_cast<std::size_t>(blocked)]);
#ifdef _WIN32
    // Sharing only reads lets others read the file while this handle is open, but not write,
    // delete or rename it.
    const HANDLE held = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
#else
    // The old file has to go first, because a link cannot be created over an existing name.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(ui.File("missing/target.js"), path);
#endif
    const SettingsRecord before = ui.record;
    // How the settings file and the constants script state the two actions once replaced.
    const std::string kCountLines[] = {"ZAV_Pet_Action_Count=2",
                                       "var ZAV_Pet_Action_Count    = 2;                           //アクションの数"};

    Output(ui);
#ifdef _WIN32
    // Released before the checks, so that a failing one, which leaves the test at once, does not
    // leave the file locked.
    CloseHandle(held);
#endif

    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Critical});
    const QString text = MessageBoxTesting::ShownTexts().first();
    QVERIFY2(text.startsWith(QString::fromStdString(path) + QStringLiteral(" に書き込めませんでした。\n理由: ")),
             qPrintable(text));
    QVERIFY2(text.endsWith(u'\n' + written), qPrintable(text));
#ifdef _WIN32
    QVERIFY2(text.contains(QStringLiteral("理由: ほかのプログラムがこのファイルを使っています。")), qPrintable(text));
#endif
    for (std::size_t i = 0; i < kOutputFiles.size(); ++i) {
        const std::string bytes = FileOrNone(ui.File(kOutputFiles[i]));
        // Two counted actions show that the file was replaced, since the old contents had no such
        // line. blocked is at most 2, so i stays within the two entries of kCountLines.
        if (i < static_cast<std::size_t>(blocked)) QVERIFY(HasLine(bytes, kCountLines[i]));
        if (i > static_cast<std::size_t>(blocked)) QCOMPARE(bytes, "old " + kOutputFiles[i] + "\r\n");
    }
    // One or two files are new on disk by now, yet the record is unchanged: it takes the new
    // values only when the whole output succeeds.
    QVERIFY(ui.record == before);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The start-up could not read the file (a folder stood in its place), so the window holds
// the template's values; by the time of the output the user's file is readable again.
void OutputCommandTest::failedLoadAtStartWritesNothing() {
    WindowUnderTest ui(SampleRecord(0));
    // Main makes a window of its own, so the one from WindowUnderTest is dropped first.
    ui.window.reset();
    const std::string ini = ui.File("zav_setting.ini");
    std::filesystem::create_directory(PathOf(ini));
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    ui.window = Main(ui.record);
    // Lets the events that Main left waiting run, so that the box of the start-up has been shown
    // before the boxes are counted.
    QCoreApplication::processEvents();
    QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
    std::filesystem::remove(PathOf(ini));
    // The 75 differs from the template's 60 that the window holds, so writing the window's values
    // over this file would show.
    const std::string userFile = "[SETTING]\r\nZAV_Pet_Name=\"ぴよ\"\r\nZAV_Pet_Top=75\r\n";
    ReplaceFileAtomically(ini, userFile);
    const SettingsRecord before = ui.record;

    Output(ui);

    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Warning});
    const QString text = MessageBoxTesting::ShownTexts().first();
    QVERIFY2(text.startsWith(QStringLiteral("起動時に設定ファイルを読み込めなかったため、出力できません。\n") +
                             QString::fromStdString(ini) + QStringLiteral("\n理由: ")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("起動し直すと、その設定が読み込まれます。")), qPrintable(text));
    QCOMPARE(FileOrNone(ini), userFile);
    // The scripts were not there before, and FileOrNone gives "(none)" for a missing file: the
    // refusal comes before either is created.
    QCOMPARE(FileOrNone(ui.File("zav_const.js")), std::string("(none)"));
    QCOMPARE(FileOrNone(ui.File("zav_action.js")), std::string("(none)"));
    QVERIFY(ui.record == before);
}

// Nothing was there to lose: once the folder can take the file, the output writes it.
void OutputCommandTest::fileThatCouldNotBeCreatedAtStartIsWrittenLater() {
    WindowUnderTest ui(SampleRecord(0));
    ui.window.reset();
    // This folder is not created yet, so the start finds no settings file in it and cannot make
    // one. SetProgramFolder has to come before Main, which looks there.
    const std::string folder = ui.File("later");
    SetProgramFolder(folder);
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    ui.window = Main(ui.record);
    QCoreApplication::processEvents();
    QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
    std::filesystem::create_directory(PathOf(folder));

    Output(ui);

    ExpectOnlyBox(MessageKind::Information, OutputDoneText(ProgramFolder()));
    // 60 is the template's value: the window was filled from the template although it could not be
    // stored.
    QVERIFY(HasLine(FileOrNone(ui.File("later/zav_setting.ini")), "ZAV_Pet_Top=60"));
    // The 31 fixed lines and one for the template's single action.
    QCOMPARE(LineCount(FileOrNone(ui.File("later/zav_action.js"))), 32);
}

void OutputCommandTest::unparsableScriptLine_data() {
    QTest::addColumn<QString>("box");  // a Frame1 box, or "row <n> <column>" of the list
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");  // how the message begins; empty: the output is done
    QTest::addColumn<int>("selectedRow");

    // The quote ends the JavaScript string after ぴよ, and the 吉 behind it no longer parses.
    QTest::newRow("quote in the pet name")
        << QStringLiteral("txtZAV_Pet_Name") << QStringLiteral("ぴよ\"吉")
        << QStringLiteral("「名前」の「ぴよ\"吉」では、zav_const.js の 3 行目が JavaScript として読めなくなります。")
        << 1;
    QTest::newRow("backslash ending a message")
        << QStringLiteral("row 2 1") << QStringLiteral("またね\\")
        << QStringLiteral(
               "「アクション 2 行目のメッセージ」の「またね\\」では、zav_action.js の 20 行目が JavaScript "
               "として読めなくなります。")
        << 2;
    QTest::newRow("quote in an image") << QStringLiteral("row 3 0") << QStringLiteral("a\".gif")
                                       << QStringLiteral(
                                              "「アクション 3 行目の画像」の「a\".gif」では、zav_action.js の 21 行目")
                                       << 3;
    QTest::newRow("escaped quotes") << QStringLiteral("txtZAV_Msg_Border") << QStringLiteral("1px \\\"solid\\\"") << ""
                                    << 1;
    // The quotes close and reopen the string around the variable, which leaves a valid expression.
    // The check asks whether the line parses, not whether it holds quotes, so this goes through.
    QTest::newRow("a variable on purpose")
        << QStringLiteral("txtZAV_Cookie_Count_Msg") << QStringLiteral("ようこそ\" + ZAV_Pet_Name + \"さん") << "" << 1;
    // 表 is 95 5C in CP932: its second byte is no backslash in the decoded line.
    QTest::newRow("trail byte 5C before the quote") << QStringLiteral("row 1 1") << QStringLiteral("ソ表") << "" << 1;
}

void OutputCommandTest::unparsableScriptLine() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(int, selectedRow);
    WindowUnderTest ui(SampleRecord(3));
    PutOldFiles(ui);
    const SettingsRecord before = ui.record;
    QWidget* focus = PutText(ui, box, text);
    ui.window->txtAct_Image->setFocus();

    Output(ui);

    if (start.isEmpty()) {
        ExpectOnlyBox(MessageKind::Information, OutputDoneText(ProgramFolder()));
        return;
    }
    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Warning});
    const QString message = MessageBoxTesting::ShownTexts().first();
    QVERIFY2(message.startsWith(start), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("文字としての「\"」は「\\\"」と書いてください。")), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("\nどのファイルも書き込んでいません。")), qPrintable(message));
    ExpectOldFiles(ui);
    QVERIFY(ui.record == before);
    QCOMPARE(ui.window->focusWidget(), focus);
    QCOMPARE(SelectedRow(*ui.window->lsvAction), selectedRow);
}

void OutputCommandTest::scriptsThatFailWhenThePageRunsThem_data() {
    QTest::addColumn<QString>("box");  // a Frame1 box, or "row <n> <column>" of the list
    QTest::addColumn<QString>("text");
    QTest::addColumn<MessageAnswer>("answer");  // to the question, if one comes
    QTest::addColumn<QString>("first");         // how the first box begins
    QTest::addColumn<bool>("written");

    const QString question = QStringLiteral(
        "「アクション 3 行目の表示時間」の「abc」は、ページで実行するとエラーになります。\n"
        "数値（ミリ秒）か、空欄にしてください。\nこのまま出力しますか？\n\n理由: ReferenceError");
    // abc parses as the name of a variable, and only running the script shows that there is none.
    // The same text is tried with both answers.
    QTest::newRow("a time that throws, no")
        << QStringLiteral("row 3 3") << QStringLiteral("abc") << MessageAnswer::No << question << false;
    QTest::newRow("a time that throws, yes")
        << QStringLiteral("row 3 3") << QStringLiteral("abc") << MessageAnswer::Yes << question << true;
    // The quotes take missing out of the string and make it a variable. The line parses and fails
    // only when it runs, with advice about quotes rather than about times.
    QTest::newRow("a name that throws")
        << QStringLiteral("txtZAV_Pet_Name") << QStringLiteral("\" + missing + \"") << MessageAnswer::No
        << QStringLiteral(
               "「名前」の「\" + missing + \"」は、ページで実行するとエラーになります。\n"
               "文字としての「\"」は「\\\"」と書いてください。")
        << false;
    // A time may be an expression. This one works only if the settings are defined by the time the
    // action script runs, so the trial run has to supply them too.
    QTest::newRow("a time that uses a setting") << QStringLiteral("row 2 3") << QStringLiteral("ZAV_Pet_Top * 2")
                                                << MessageAnswer::Ok << QStringLiteral("出力しました。") << true;
    // A function that is called at once and never returns. The trial run has to be cut off by a
    // time limit, and the output is then refused without a question.
    QTest::newRow("a time without end") << QStringLiteral("row 1 3") << QStringLiteral("(function(){for(;;){}})()")
                                        << MessageAnswer::Ok
                                        << QStringLiteral(
                                               "スクリプトをページと同じように実行できませんでした（時間切れ）")
                                        << false;
}

// What compiles may still throw, or never end, when the page runs it: a throw is asked about
// (いいえ by default writes nothing), no end writes nothing.
void OutputCommandTest::scriptsThatFailWhenThePageRunsThem() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, first);
    QFETCH(bool, written);
    WindowUnderTest ui(SampleRecord(3));
    PutOldFiles(ui);
    PutText(ui, box, text);
    MessageBoxTesting::Reset();
    MessageBoxTesting::QueueAnswer(answer);
    // For the box that follows a Yes. In the rows where no question comes, the first answer
    // already serves the only box.
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

    Click(ui.window->cmdCreateScript);

    const QStringList& shown = MessageBoxTesting::ShownTexts();
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.first().startsWith(first), qPrintable(shown.first()));
    if (MessageBoxTesting::ShownKinds().first() == MessageKind::Question) {
        // The engine's own words come last, on a line of their own, after the question.
        QVERIFY2(shown.first().contains(QStringLiteral("このまま出力しますか？\n\n理由: ReferenceError")),
                 qPrintable(shown.first()));
        // Yes brings the box of the finished output after the question, two in all; after No the
        // question stays the only one.
        QCOMPARE(shown.size(), written ? 2 : 1);
    }
    if (written) {
        QCOMPARE(shown.last(), OutputDoneText(ProgramFolder()));
        // A list cell ends up in the action script and a box in the constants script. The text is
        // looked for in CP932, the encoding of the files.
        const std::string script = FileOrNone(ui.File(box.startsWith(u"row ") ? "zav_action.js" : "zav_const.js"));
        QVERIFY(script.find(EncodeCp932(text.toStdString())) != std::string::npos);
    } else {
        ExpectOldFiles(ui);
    }
}

void OutputCommandTest::readOnlyFolderKeepsTheOldFiles() {
#ifdef _WIN32
    QSKIP("Windows ignores the read-only mark of a folder");
#else
    if (geteuid() == 0) QSKIP("root may write into a read-only folder");
    WindowUnderTest ui(SampleRecord(2));
    PutOldFiles(ui);
    // The files inside stay writable; what 0555 takes away is the right to create or rename
    // entries in the folder.
    chmod(ui.folder.Path().c_str(), 0555);

    Output(ui);

    // Given back before the checks, since a failing one leaves the test at once and the folder's
    // files could not be deleted without it.
    chmod(ui.folder.Path().c_str(), 0755);
    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Critical});
    QVERIFY(MessageBoxTesting::ShownTexts().first().endsWith(QStringLiteral("\n書き込み済みのファイルはありません。")));
    ExpectOldFiles(ui);
#endif
}

void OutputCommandTest::writeFailureSaysWhereAndWhyInJapanese_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");  // %1: the program's folder; %2: the settings file
    QTest::newRow("folder not writable")
        << "folder not writable"
        << "%2 に書き込めませんでした。\n理由: フォルダー「%1」にファイルを作る権限がありません。";
    QTest::newRow("read-only file") << "read-only file"
                                    << "%2 に書き込めませんでした。\n理由: 読み取り専用のファイルです。";
    // The folder is this user's; the file, another user's, is not theirs to make writable.
    for (const char* situation : {"another user's file", "another user's read-only file"}) {
        QTest::newRow(situation) << situation
                                 << "%2 に書き込めませんでした。\n理由: "
                                    "このファイルに書き込む権限がありません（ほかのユーザーのファイルです）。";
    }
    QTest::newRow("full disk")
        << "full disk"
        << "%2 に書き込めませんでした。\n理由: フォルダー「%1」のあるディスクに空きがありません。";
    // This reason and the next stop before the end of the sentence, because the test compares only
    // how the box begins.
    QTest::newRow("read-only file system")
        << "read-only file system"
        << "%2 に書き込めませんでした。\n理由: フォルダー「%1」は読み取り専用のドライブ（ファイルシステム）にあり";
    QTest::newRow("missing folder") << "missing folder"
                                    << "%2 に書き込めませんでした。\n理由: フォルダー「%1」がありません";
}

// Each reason the user can act on is told in Japanese and names the folder or the file; the
// system's own words stay out, and nothing is written.
void OutputCommandTest::writeFailureSaysWhereAndWhyInJapanese() {
    QFETCH(QString, situation);
    QFETCH(QString, reason);
#ifdef _WIN32
    if (situation != u"read-only file" && situation != u"missing folder") QSKIP("POSIX users and a tmpfs");
#endif
    WindowUnderTest ui(SampleRecord(2));
    const std::string folder = ui.folder.Path();
#ifndef _WIN32
    const bool anotherUsersFile = situation.startsWith(u"another user's");
    // Declared after ui, so it is destroyed first: the tmpfs is off the folder before ui gives the
    // folder up. It stays empty in the cases that need no disk of their own.
    std::optional<SmallTmpfs> disk;
    if (situation == u"full disk" || situation == u"read-only file system") {
        // Mounted before the old files are written, because a mount hides what the folder held;
        // they have to lie on the tmpfs itself.
        disk.emplace(folder);
        if (!disk->mounted) QSKIP("needs root and a mount namespace for a small tmpfs");
    }
#endif
    PutOldFiles(ui);
    if (situation == u"read-only file" || situation == u"another user's read-only file") {
        // Mode 0444; on Windows the read-only mark.
        std::filesystem::permissions(PathOf(ui.File("zav_setting.ini")),
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    if (situation == u"missing folder") std::filesystem::remove_all(PathOf(folder));
#ifndef _WIN32
    // Only now, with the old files in place, may the disk run full, or they could not have been
    // written.
    if (situation == u"full disk") disk->Fill();
    if (situation == u"read-only file system" && !disk->MakeReadOnly()) QFAIL("the tmpfs could not be made read-only");
    if (situation == u"folder not writable") chmod(folder.c_str(), 0555);
    if (anotherUsersFile) {
        // The files stay root's; the folder becomes the user's who outputs.
        if (geteuid() != 0 || !NobodyIds()) QSKIP("needs root to act as nobody beside root's files");
        // Owning the folder would be enough to swap the file for another by renaming, yet the
        // output must still refuse, as the file belongs to root. This runs while the process is
        // root, before AsNormalUser.
        QCOMPARE(chown(folder.c_str(), NobodyIds()->uid, NobodyIds()->gid), 0);
    }
#endif
    const SettingsRecord before = ui.record;

    {
#ifndef _WIN32
        // The enclosing block ends the change of user right after the output, so that restoring
        // the mode and reading the files are done as the first user again.
        std::optional<AsNormalUser> user;
        if (situation == u"folder not writable" || anotherUsersFile) {
            user.emplace();
            if (!user->ok) QSKIP("no user nobody to act as");
        }
#endif
        Output(ui);
    }

#ifndef _WIN32
    // Takes back the 0555 of the first situation. Where the folder is gone the call merely fails,
    // and nothing depends on it.
    chmod(folder.c_str(), 0755);
#endif
    QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Critical});
    const QString text = MessageBoxTesting::ShownTexts().first();
    // Each marker is replaced by its name, since some rows have only %2: QString::arg fills the
    // lowest number present and would put the folder there.
    const QString expected = QString(reason)
                                 .replace(QStringLiteral("%1"), QString::fromStdString(folder))
                                 .replace(QStringLiteral("%2"), QString::fromStdString(ui.File("zav_setting.ini")));
    QVERIFY2(text.startsWith(expected), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\n書き込み済みのファイルはありません。")), qPrintable(text));
    // The reason is the program's own, not the system's words as a last resort.
    QVERIFY2(!text.contains(QStringLiteral("システムのエラー")), qPrintable(text));
    // The system's texts for these codes are looked up at run time, so the check holds in whatever
    // language the C library answers.
    for (const int code : {EACCES, EPERM, ENOSPC, ENOENT, EROFS}) {
        QVERIFY2(!text.contains(QString::fromUtf8(std::strerror(code))), qPrintable(text));
    }
    if (situation == u"missing folder") {
        // The output may not create the missing folder on its own.
        QVERIFY(!std::filesystem::exists(PathOf(folder)));
    } else {
        ExpectOldFiles(ui);
        for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
            // A failed replacement has to take its temporary file with it; names that begin with
            // .zav_tmp_ would be its remains.
            QVERIFY2(!entry.path().filename().string().starts_with(".zav_tmp_"), qPrintable(text));
        }
    }
    QVERIFY(ui.record == before);
}

void OutputCommandTest::pointerIsBackBeforeTheBoxShows_data() {
    QTest::addColumn<QString>("top");
    QTest::newRow("output done") << QStringLiteral("60");
    QTest::newRow("refused") << QStringLiteral("abc");
}

// The real box this time, closed from inside its own event loop.
void OutputCommandTest::pointerIsBackBeforeTheBoxShows() {
    QFETCH(QString, top);
    WindowUnderTest ui(SampleRecord(1));
    TypeInto(ui.window->txtZAV_Pet_Top, top);
    bool boxShown = false;
    const QCursor* pointerWhileShown = nullptr;
    // The timer is set before the click, because the click does not return while the box is open.
    // It fires once an event loop runs, here that of the box, and has to close the box or the test
    // would hang.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // pointerWhileShown starts as null, which is also the value wanted, so without this flag
        // the test would pass even if no box had come.
        boxShown = box != nullptr;
        pointerWhileShown = QApplication::overrideCursor();
        if (box) box->close();
    });

    Click(ui.window->cmdCreateScript);

    QVERIFY(boxShown);
    QCOMPARE(pointerWhileShown, nullptr);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

ZAV_QTEST_MAIN(OutputCommandTest)
#include "OutputCommandTest.moc"
