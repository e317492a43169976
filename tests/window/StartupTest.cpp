// Start-up: the settings file ensured and loaded, the window shown, repairs told once.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QTest>
#include "ActionListView.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "FileIo.h"
#include "FolderLock.h"
#include "FolderWindow.h"
#include "HostileFolders.h"
#include "HostileScripts.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Output.h"
#include "ScriptImport.h"
#include "StateFolder.h"
#include "Startup.h"
#include "TempFolder.h"
#include "basINI.h"
#include "basMain.h"
#include "frmMain.h"
#include "ChildQtestMain.h"

namespace {

// Binary mode keeps CR LF pairs and CP932 bytes exactly as given. In text mode Windows would turn
// each "\n" into "\r\n", and comparisons with DefaultIniBytes() would fail. A file already at the
// path is replaced.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(PathOf(path), std::ios::binary);
    out << bytes;
}

// The template with one line replaced by another.
std::string TemplateWith(const std::string& line, const std::string& replacement) {
    std::string bytes = DefaultIniBytes();
    // The line end is part of the search, so "ZAV_Pet_Top=60" cannot match the front of a longer
    // value such as "ZAV_Pet_Top=600".
    const std::size_t at = bytes.find(line + "\r\n");
    // An empty result means that the template has no such line. A test that goes on with it would
    // write an empty settings file and check something else.
    if (at == std::string::npos) return {};
    // Just the text of the line is replaced. The "\r\n" behind it stays, so the replacement is
    // passed without a line end and may have any length.
    return bytes.replace(at, line.size(), replacement);
}

#ifndef _WIN32
// Ends the test program when a call waits for longer than it ever should, so that a fault
// fails the test instead of hanging it.
class HangGuard {
public:
    // After 20 seconds SIGALRM arrives, and its default action ends the process. A process has a
    // single alarm, so two guards must not overlap: the second would reset the first one's time,
    // and its end would cancel both.
    HangGuard() { alarm(20); }
    // Zero cancels the pending alarm. Without this the signal would strike some later test that is
    // doing nothing wrong.
    ~HangGuard() { alarm(0); }
    // A copy's destructor would cancel the alarm while the first guard still relies on it.
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
#endif

// The probe has to take the lock to learn whether it is free. The lock is a temporary that goes
// when the function returns, so asking does not itself keep the folder.
bool FolderIsFree(const std::string& folder) { return FolderLock::TryLock(folder).has_value(); }

// A record to write the scripts from, different from the template where it shows.
SettingsRecord ScriptRecord() {
    // The three differences are the ones the tests look for: the name is "ぴよ" instead of empty,
    // the top is 75 instead of 60, and there are two actions instead of one. The index is
    // zero-based, so [1] is the second row, and the first row stays the template's.
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Name = "ぴよ";
    record.ZAV_Pet_Top = 75;
    record.ZAV_Pet_Action_Count = 2;
    record.ActionTable[1] = {"b.gif", "2", "1", "1500"};
    return record;
}

}  // namespace

// The tests share one pattern: put files into the program folder, queue the answers for the boxes,
// call Main, let the event loop run, then compare the boxes shown, the window's fields, the record
// and the files. Answers must be queued before Main. The window is a local of the test, so it is
// gone before cleanup drops the folders, also when a failed check returns early.
class StartupTest : public QObject {
    Q_OBJECT

private:
    // The program folder of the current test, where the settings file and the two scripts stand.
    std::unique_ptr<TempFolder> m_folder;
    // The state folder of the current test, kept apart from the program folder. A draft written by
    // one Main is found by the next one in the same test because both starts use this folder.
    std::unique_ptr<TempFolder> m_state;
    // Main fills this record. Tests read it afterwards to see what was loaded, apart from what the
    // window's boxes show.
    SettingsRecord m_record;

    // A run that changed the pet's name and ended without an output (a kill, a power cut):
    // its draft stays in the state folder.
    void LeaveADraft(const QString& name) {
        // This run is also a first start, so it leaves a template settings file beside the draft.
        // The window ends with this function and gives the folder up, without which the next Main
        // would find it in use and return no window.
        const std::unique_ptr<frmMain> window = Main(m_record);
        window->txtZAV_Pet_Name->setText(name);
        // The draft is written by a direct call, as no event loop runs here.
        window->SaveDraftNow();
    }

private slots:
    void init() {
        m_folder = std::make_unique<TempFolder>();
        m_state = std::make_unique<TempFolder>();
        // Both folders are set before a test calls Main or builds a SiteState, so that the files
        // of an earlier test play no part.
        SetProgramFolder(m_folder->Path());
        SetStateFolder(m_state->Path());
        // Main has to fill the record itself: values left by an earlier test could otherwise make
        // a check pass.
        m_record = SettingsRecord{};
        // Answers left over in the queue would be given to the wrong boxes.
        MessageBoxTesting::Reset();
    }

    // Qt Test calls this after each test function, also after one that failed.
    void cleanup() {
        MessageBoxTesting::Reset();
        m_folder.reset();
        m_state.reset();
    }

    void aDraftIsOfferedAndYesFillsTheWindow() {
        LeaveADraft(QStringLiteral("ぽち"));
        // Taken between the two runs, so that the comparison below shows that filling the window
        // from the draft leaves the settings file alone.
        const std::string ini = ReadWholeFile(m_folder->File("zav_setting.ini"), kTestFileLimit).value_or("");
        // Drops the boxes of the first run, so that the checks below count those of the second
        // start alone.
        MessageBoxTesting::Reset();
        // The default answer is used to show that it means yes for this question: the draft's name
        // must appear in the window.
        MessageBoxTesting::QueueDefaultAnswer();

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Question});
        // The folder as the other messages name it: on Windows the canonical text is lower-cased.
        QVERIFY(MessageBoxTesting::ShownTexts().at(0).contains(QString::fromStdString(m_folder->Path())));
        QCOMPARE(window->txtZAV_Pet_Name->text(), QStringLiteral("ぽち"));
        QCOMPARE(ReadWholeFile(m_folder->File("zav_setting.ini"), kTestFileLimit).value_or(""), ini);
        // Accepting the draft does not use it up. If this run ended without an output too, the
        // draft would still be there.
        QVERIFY(window->Site()->ReadDraft().draft.has_value());
    }

    void aDraftDeclinedIsKeptAmongTheEarlierStates() {
        LeaveADraft(QStringLiteral("ぽち"));
        MessageBoxTesting::Reset();
        MessageBoxTesting::QueueAnswer(MessageAnswer::No);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        // The name is empty because that is the template's value, which the first run wrote to the
        // settings file.
        QCOMPARE(window->txtZAV_Pet_Name->text(), QString());
        QVERIFY(!FileExists(window->Site()->DraftPath()));
        // The declined draft moves instead of being deleted: its own path is free, and exactly one
        // earlier state, marked as a draft, has taken it in.
        QCOMPARE(window->Site()->EarlierStates().size(), std::size_t{1});
        QCOMPARE(int(window->Site()->EarlierStates()[0].kind), int(EarlierState::Kind::Draft));
    }

    void aDraftLikeTheFilesIsNotOffered() {
        // An empty name is what the template already holds, so this draft differs in nothing from
        // the settings file written by the same run. No answer is queued below, as no box is
        // expected.
        LeaveADraft(QString());
        MessageBoxTesting::Reset();

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        QCOMPARE(MessageBoxTesting::ShownTexts(), QStringList{});
    }

    void aBrokenDraftIsSetAsideWithANotice_data() {
        // The rows cover four ways a draft can be unusable: no bytes at all, a text that breaks
        // off early, 4096 bytes of 0xFF, and the same opening line with 7 where the cut one has 1.
        // They share one outcome: a single notice and a normal window.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("ZAV Setting draft 1\nfolder 3\n/tm");
        QTest::newRow("garbled") << QByteArray(4096, '\xff');
        QTest::newRow("newer") << QByteArray("ZAV Setting draft 7\nsomething new\n");
    }

    void aBrokenDraftIsSetAsideWithANotice() {
        QFETCH(QByteArray, bytes);
        // With the template already in place this is not a first start, and the broken draft is
        // the one thing that can call for a box.
        WriteBytes(m_folder->File("zav_setting.ini"), DefaultIniBytes());
        // The draft is written for the program folder's path, the same folder Main will open, and
        // after init has set the state folder.
        SiteState(m_folder->Path()).WriteDraft(bytes.toStdString());
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);
        // The macro runs the event loop until the count is 1 and gives up after 30 seconds, so the
        // test does not depend on how many turns the notice needs.
        QTRY_COMPARE_WITH_TIMEOUT(MessageBoxTesting::ShownTexts().size(), 1, 30000);

        QVERIFY(window->isVisible());
        QVERIFY(MessageBoxTesting::ShownTexts().at(0).contains(QStringLiteral("使わずに")));
        // The broken draft has left its place, so the next start does not meet it again.
        QVERIFY(!FileExists(window->Site()->DraftPath()));
    }

    void firstStartCreatesTheFileAndShowsTheTemplate() {
        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        // Both sides are optionals, so a file that is missing or cannot be read fails the
        // comparison instead of passing for an empty one.
        QCOMPARE(ReadWholeFile(m_folder->File("zav_setting.ini"), kTestFileLimit),
                 std::optional<std::string>(DefaultIniBytes()));
        QVERIFY(window->isVisible());
        // The template's own values: a top of 60, this cookie name and one action row. They prove
        // that the window was filled, not merely opened.
        QCOMPARE(window->txtZAV_Pet_Top->text(), QStringLiteral("60"));
        QCOMPARE(window->txtZAV_Cookie_Name->text(), QStringLiteral("hoge_lumino_counter"));
        QCOMPARE(window->lsvAction->Rows()->Count(), 1);
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
    }

    // The template exists twice, as the bytes of a file and as a record in code. Whoever changes a
    // default in one must change the other, or this test fails.
    void templateRecordIsWhatTheTemplateFileLoads() {
        WriteBytes(m_folder->File("zav_setting.ini"), DefaultIniBytes());
        SettingsRecord loaded;

        // The load is called directly, without Main, and reads from the program folder set in
        // init. No window or box takes part.
        const SettingsLoad load = LoadSettings(loaded);

        QVERIFY(load.notices.empty());
        QVERIFY(loaded == TemplateRecord());
    }

    void damagedValuesAreToldOnceAfterTheWindowIsUp() {
        const std::string damaged = TemplateWith("ZAV_Pet_Top=60", "ZAV_Pet_Top=abc");
        // Catches a template whose line has changed, since TemplateWith then returns an empty
        // string.
        QVERIFY(!damaged.empty());
        WriteBytes(m_folder->File("zav_setting.ini"), damaged);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);

        QVERIFY(window->isVisible());
        // No box may appear while Main is still running. The notice waits for the event loop, by
        // which time the window is visible.
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
        QCoreApplication::processEvents();
        // A second turn gives a notice that was queued twice the chance to appear, so the count of
        // 1 below really means once.
        QCoreApplication::processEvents();
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        const QString text = MessageBoxTesting::ShownTexts().first();
        // "abc" is not a number, so the template's 60 takes its place, and the notice names the
        // key, the value found and the value used.
        QVERIFY2(text.contains(QStringLiteral("\nZAV_Pet_Top: abc → 60")), qPrintable(text));
        QCOMPARE(MessageBoxTesting::ShownKinds().first(), MessageKind::Warning);
        QCOMPARE(window->txtZAV_Pet_Top->text(), QStringLiteral("60"));
    }

    void fileThatCannotBeCreatedOpensTheTemplate() {
        // A folder that does not exist: creating the file fails, as it would in a read-only one.
        SetProgramFolder(m_folder->File("missing"));
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        // One box tells the whole story: what failed, the full path of the file, and that the
        // template's values are used. The three checks that follow test its start, middle and end.
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        const QString text = MessageBoxTesting::ShownTexts().first();
        QVERIFY2(text.startsWith(QStringLiteral("設定ファイルを用意できませんでした。\n")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromStdString(JoinPath(m_folder->File("missing"), "zav_setting.ini"))),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n\n初期設定の値で開きます。")), qPrintable(text));
        QCOMPARE(MessageBoxTesting::ShownKinds().first(), MessageKind::Warning);
        // With no file to load, the record must still be complete, and it equals the template in
        // full.
        QVERIFY(m_record == TemplateRecord());
        QCOMPARE(window->txtZAV_Pet_Message_Top->text(), QStringLiteral("-60"));
    }

    void secondInstanceEndsWithoutAWindow() {
        // This lock plays the first instance. It has to be a named variable that lives to the end
        // of the test, as a temporary would free the folder before Main runs.
        const std::optional<FolderLock> first = FolderLock::TryLock(m_folder->Path());
        QVERIFY(first.has_value());
        // The name is of the kind that a start removes as stale, as
        // staleTemporaryFilesAreRemovedAtStart shows. Here it belongs to the running instance, so
        // the second start must take the lock before it cleans up.
        WriteBytes(m_folder->File(".zav_tmp_Ab12Cd"), "in use by the first instance");
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        // Main returns a null pointer when the folder is held by another instance, so callers have
        // to test the result before using it.
        QVERIFY(!window);
        QCOMPARE(MessageBoxTesting::ShownTexts(),
                 QStringList{QStringLiteral("フォルダー「%1」の設定は、すでに別の ZAV Setting で開かれています。")
                                 .arg(QString::fromStdString(ProgramFolder()))});
        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Warning});
        // The refused start leaves the folder as it was: no settings file is created and the other
        // instance's temporary file survives.
        QVERIFY(!std::filesystem::exists(PathOf(m_folder->File("zav_setting.ini"))));
        QVERIFY(std::filesystem::exists(PathOf(m_folder->File(".zav_tmp_Ab12Cd"))));
    }

    // A second start on the folder finds the window that holds it, where windows are marked.
    void theWindowThatHoldsTheFolderIsFoundAgain() {
        std::unique_ptr<frmMain> window = Main(m_record);
        QVERIFY(window);
#ifdef _WIN32
        const bool marked = true;
#else
        // Outside Windows the windows carry no mark, so the search is expected to find nothing
        // even while the window is open.
        const bool marked = false;
#endif

        QCOMPARE(RaiseFolderWindow(ProgramFolder()), marked);
        // The same folder in capitals has to give the same result, as the letter case of a path
        // does not tell folders apart on Windows.
        QCOMPARE(RaiseFolderWindow(QString::fromStdString(ProgramFolder()).toUpper().toStdString()), marked);
        QVERIFY(!RaiseFolderWindow(m_folder->File("another")));
        window.reset();
        // The mark goes with the window. A search after the reset finds nothing on either
        // platform.
        QVERIFY(!RaiseFolderWindow(ProgramFolder()));
    }

    void windowHoldsTheFolderUntilItIsGone() {
        std::unique_ptr<frmMain> window = Main(m_record);
        QVERIFY(window);

        // The folder stays locked after Main has returned, so the lock belongs to the window's
        // lifetime and not to the call.
        QVERIFY(!FolderIsFree(m_folder->Path()));
        window.reset();
        QVERIFY(FolderIsFree(m_folder->Path()));
    }

    // A folder the user did not name is named once: at the start that creates the settings file.
    void folderChosenForTheUserIsNamedAtItsFirstStart() {
        // A single answer serves both starts, since the second one is expected to show nothing.
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        std::unique_ptr<frmMain> first = Main(m_record, true);
        QCoreApplication::processEvents();
        // The first window has to go before the second start, or that start would find the folder
        // locked and end without a window.
        first.reset();
        std::unique_ptr<frmMain> second = Main(m_record, true);
        QCoreApplication::processEvents();

        // There is no reset between the starts, so this counts the boxes of both together.
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        QVERIFY(MessageBoxTesting::ShownTexts().first().endsWith(QStringLiteral("次のフォルダーに置きます。\n") +
                                                                 QString::fromStdString(m_folder->Path())));
        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Information});
    }

    void folderNamedByTheUserIsNotTold() {
        // The same first start as above, with false in place of true: the settings file is created
        // here too, but no box names the folder.
        const std::unique_ptr<frmMain> window = Main(m_record, false);
        QCoreApplication::processEvents();

        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
    }

    void staleTemporaryFilesAreRemovedAtStart() {
        WriteBytes(m_folder->File(".zav_tmp_Ab12Cd"), "half a settings file");
        // It shares the prefix with the file above but has five characters after it instead of
        // six. The prefix alone must not be enough for removal, or a user's own file would be
        // lost.
        WriteBytes(m_folder->File(".zav_tmp_notes"), "the user's");

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        QVERIFY(!std::filesystem::exists(PathOf(m_folder->File(".zav_tmp_Ab12Cd"))));
        QVERIFY(std::filesystem::exists(PathOf(m_folder->File(".zav_tmp_notes"))));
        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
    }

    void settingsFileThatIsNoFileOpensTheTemplate_data() {
        QTest::addColumn<QString>("odd");
        QTest::addColumn<QString>("reason");
        // Opening a FIFO for reading normally blocks until some process opens it for writing. A
        // start that simply opened the file would wait for ever.
        QTest::newRow("fifo") << QStringLiteral("fifo") << QStringLiteral("名前付きパイプ（FIFO）です。");
        QTest::newRow("linkToItself") << QStringLiteral("link") << QStringLiteral("シンボリックリンクが循環");
    }

    void settingsFileThatIsNoFileOpensTheTemplate() {
        QFETCH(QString, odd);
        QFETCH(QString, reason);
#ifdef _WIN32
        QSKIP("FIFOs and symbolic links that loop are POSIX cases");
#else
        const std::string path = m_folder->File("zav_setting.ini");
        if (odd == QStringLiteral("fifo")) {
            QCOMPARE(mkfifo(path.c_str(), 0644), 0);
        } else {
            // The target is relative and is resolved in the link's own folder, so the link points
            // at itself and cannot be followed to a file.
            std::filesystem::create_symlink("zav_setting.ini", path);
        }
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
        // Set before Main, which is the call that could block.
        const HangGuard guard;

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        QVERIFY(window->isVisible());
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        const QString text = MessageBoxTesting::ShownTexts().first();
        QVERIFY2(text.startsWith(QStringLiteral("設定ファイルを用意できませんでした。\n")), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(m_record == TemplateRecord());
        // The start must not replace the odd entry with a file of its own. symlink_status looks at
        // the link itself, whereas following a link that loops would be an error.
        QVERIFY(!std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
#endif
    }

    void onlyTheScriptsAskOnceAndYesFillsTheWindowFromThem() {
        const SettingsRecord written = ScriptRecord();
        WriteBytes(m_folder->File("zav_const.js"), BuildConstScript(written));
        WriteBytes(m_folder->File("zav_action.js"), BuildActionScript(written));
        // Answers are used in the order they were queued: Yes goes to the question about the
        // scripts, Ok to the box that follows it.
        MessageBoxTesting::QueueAnswer(MessageAnswer::Yes);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        // The question names the folder; the short box after it says where the settings are now.
        QCOMPARE(
            MessageBoxTesting::ShownTexts(),
            (QStringList{QStringLiteral("フォルダー「%1」に設定ファイル zav_setting.ini がありません。\n"
                                        "同じフォルダーの zav_const.js と zav_action.js から設定を読み込みますか？\n"
                                        "「いいえ」では初期設定（テンプレート）から始めます。"
                                        "スクリプトは出力するまでそのまま残ります。")
                             .arg(QString::fromStdString(ProgramFolder())),
                         QStringLiteral("zav_const.js と zav_action.js から設定を読み込みました。\n"
                                        "読み込んだ設定は、まだこのウィンドウの中にしかありません。"
                                        "「スクリプト出力」で zav_setting.ini に保存されます。")}));
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments, as the preprocessor does not pair braces.
        QCOMPARE(MessageBoxTesting::ShownKinds(), (QList{MessageKind::Question, MessageKind::Information}));
        QCOMPARE(window->txtZAV_Pet_Name->text(), QStringLiteral("ぴよ"));
        QCOMPARE(window->txtZAV_Pet_Top->text(), QStringLiteral("75"));
        // The window holds the two rows of the scripts, while the settings file checked below
        // still has the template's one. The import changes the window and not the file.
        QCOMPARE(window->lsvAction->Rows()->Count(), 2);
        // Nothing but what a first start writes: the template.
        QCOMPARE(ReadWholeFile(m_folder->File("zav_setting.ini"), kTestFileLimit),
                 std::optional<std::string>(DefaultIniBytes()));
        QCOMPARE(ReadWholeFile(m_folder->File("zav_const.js"), kTestFileLimit),
                 std::optional<std::string>(BuildConstScript(written)));
    }

    // A folder with only its two scripts, the import declined: the window holds the template,
    // and the first output asks before the template's one row replaces the scripts' actions.
    void aDeclinedImportAsksBeforeTheFirstOutputReplacesTheScripts() {
        SettingsRecord written = ScriptRecord();
        // Nine actions make the scripts plainly differ from the template's one row, and the
        // question must state this number.
        written.ZAV_Pet_Action_Count = 9;
        // The table is zero-based, so rows 1 to 9 fill the indexes 0 to 8. The template's first
        // row is overwritten as well.
        for (int n = 1; n <= 9; ++n) written.ActionTable[static_cast<std::size_t>(n - 1)] = {"a.gif", "m", "0", ""};
        const std::string constScript = BuildConstScript(written);
        const std::string actionScript = BuildActionScript(written);
        WriteBytes(m_folder->File("zav_const.js"), constScript);
        WriteBytes(m_folder->File("zav_action.js"), actionScript);
        MessageBoxTesting::QueueAnswer(MessageAnswer::No);
        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();
        // Forgets the question of the start, so that the checks below see the output's boxes
        // alone.
        MessageBoxTesting::Reset();
        // The default has to be the careful answer here: after it, both scripts must still hold
        // their old bytes.
        MessageBoxTesting::QueueDefaultAnswer();

        window->cmdCreateScript->click();

        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Question});
        const QString question = MessageBoxTesting::ShownTexts().at(0);
        QVERIFY2(question.contains(QStringLiteral("zav_action.js（アクション 9 件）")), qPrintable(question));
        QVERIFY2(question.contains(QString::fromStdString(window->Site()->Folder())), qPrintable(question));
        QCOMPARE(ReadWholeFile(m_folder->File("zav_action.js"), kTestFileLimit),
                 std::optional<std::string>(actionScript));
        QCOMPARE(ReadWholeFile(m_folder->File("zav_const.js"), kTestFileLimit),
                 std::optional<std::string>(constScript));

        MessageBoxTesting::Reset();
        // Yes allows the replacement, and Ok closes the box that reports the finished output.
        MessageBoxTesting::QueueAnswer(MessageAnswer::Yes);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
        window->cmdCreateScript->click();

        QCOMPARE(ReadWholeFile(m_folder->File("zav_action.js"), kTestFileLimit),
                 std::optional<std::string>(BuildActionScript(TemplateRecord())));
        // Replacing the scripts must not lose them. The output keeps one earlier state, and its
        // folder holds the nine actions byte for byte.
        const std::vector<EarlierState> kept = window->Site()->EarlierStates();
        QCOMPARE(kept.size(), std::size_t{1});
        QCOMPARE(ReadWholeFile(JoinPath(kept[0].folder, "zav_action.js"), kTestFileLimit),
                 std::optional<std::string>(actionScript));
        // Once replaced, the scripts are the window's own: the next output asks nothing.
        MessageBoxTesting::Reset();
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
        window->cmdCreateScript->click();
        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Information});
    }

    void scriptsTheSettingsWroteAskNothing() {
        // The settings file and both scripts come from the same template values, so an output
        // would replace nothing that the window does not hold. The single Information box reports
        // the output, with no question before it.
        WriteBytes(m_folder->File("zav_setting.ini"), DefaultIniBytes());
        WriteBytes(m_folder->File("zav_const.js"), BuildConstScript(TemplateRecord()));
        WriteBytes(m_folder->File("zav_action.js"), BuildActionScript(TemplateRecord()));
        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();
        MessageBoxTesting::Reset();
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        window->cmdCreateScript->click();

        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Information});
    }

    // A start that read the scripts and ended without an output left only the template: the
    // scripts still hold the user's settings, and the next start offers them again.
    void scriptsAreOfferedAgainWhileOnlyTheTemplateWasSaved() {
        const SettingsRecord written = ScriptRecord();
        WriteBytes(m_folder->File("zav_const.js"), BuildConstScript(written));
        WriteBytes(m_folder->File("zav_action.js"), BuildActionScript(written));
        // One pair of answers for each of the two starts: Yes to the question, Ok to the box after
        // it.
        for (int start = 0; start < 2; ++start) {
            MessageBoxTesting::QueueAnswer(MessageAnswer::Yes);
            MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
        }

        std::unique_ptr<frmMain> first = Main(m_record);
        QCoreApplication::processEvents();
        // Frees the folder for the second start. No output was made, so the settings file is still
        // the bare template.
        first.reset();
        const std::unique_ptr<frmMain> second = Main(m_record);
        QCoreApplication::processEvents();

        // Two boxes at each of two starts make four, so index 2 is the second start's question.
        // Its wording differs from the first because the settings file now exists, though nothing
        // of the user's was saved in it.
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 4);
        QVERIFY2(MessageBoxTesting::ShownTexts().at(2).contains(
                     QStringLiteral("の設定ファイル zav_setting.ini はまだ保存されていません")),
                 qPrintable(MessageBoxTesting::ShownTexts().at(2)));
        QCOMPARE(second->txtZAV_Pet_Name->text(), QStringLiteral("ぴよ"));
    }

    void answeredNoOpensTheTemplate() {
        WriteBytes(m_folder->File("zav_const.js"), BuildConstScript(ScriptRecord()));
        WriteBytes(m_folder->File("zav_action.js"), BuildActionScript(ScriptRecord()));
        MessageBoxTesting::QueueAnswer(MessageAnswer::No);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        // The question is the one box: after No there is nothing to report. The top stays at the
        // template's 60 and not the scripts' 75.
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        QVERIFY(m_record == TemplateRecord());
        QCOMPARE(window->txtZAV_Pet_Top->text(), QStringLiteral("60"));
    }

    void notAskedWhenTheSettingsFileIsThere() {
        SettingsRecord saved = TemplateRecord();
        // One value apart from the template is enough for the file to count as saved. With the
        // bare template the scripts would be offered, as in
        // scriptsAreOfferedAgainWhileOnlyTheTemplateWasSaved.
        saved.ZAV_Pet_Top = 61;
        WriteBytes(m_folder->File("zav_setting.ini"), EncodeSettingsFrom(DefaultIniBytes(), saved));
        WriteBytes(m_folder->File("zav_const.js"), BuildConstScript(ScriptRecord()));
        WriteBytes(m_folder->File("zav_action.js"), BuildActionScript(ScriptRecord()));

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        QVERIFY(MessageBoxTesting::ShownTexts().isEmpty());
        // The record equals the saved one, top 61 included, so nothing of the scripts' 75 or "ぴよ"
        // was mixed in.
        QVERIFY(m_record == saved);
    }

    void whatTheScriptsLackIsToldAfterTheWindowIsUp() {
        std::string constScript = BuildConstScript(ScriptRecord());
        // The spaces must match what BuildConstScript writes. If its layout changes, find returns
        // npos and replace throws std::out_of_range, so the test cannot pass on an unchanged
        // script.
        const std::string top = "var ZAV_Pet_Top             = 75;";
        // In quotes the 75 is a string and no longer a number. The import does not convert it but
        // uses the template's 60 and says so.
        constScript.replace(constScript.find(top), top.size(), "var ZAV_Pet_Top             = \"75\";");
        WriteBytes(m_folder->File("zav_const.js"), constScript);
        WriteBytes(m_folder->File("zav_action.js"), BuildActionScript(ScriptRecord()));
        MessageBoxTesting::QueueAnswer(MessageAnswer::Yes);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        // The question and one more box. The second is the warning about the value, which takes
        // the place of the plain report of a clean import.
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 2);
        const QString notice = MessageBoxTesting::ShownTexts().at(1);
        QVERIFY2(notice.contains(QStringLiteral("\nZAV_Pet_Top: \"75\"（値の種類が違います） → 60")),
                 qPrintable(notice));
        QCOMPARE(MessageBoxTesting::ShownKinds().at(1), MessageKind::Warning);
        QCOMPARE(window->txtZAV_Pet_Top->text(), QStringLiteral("60"));
        // One bad value does not spoil the rest: the name still comes from the script.
        QCOMPARE(window->txtZAV_Pet_Name->text(), QStringLiteral("ぴよ"));
    }

    // Folders that attack through what stands under the three names: the window comes within the
    // import's deadline, the settings file is blamed only when it is the one at fault, a link out
    // of the folder is told at the start and asked about at the output (where the default
    // writes nothing), and nothing outside the folder changes.
    void hostileFoldersCannotCrashTheStartNorReachOutside_data() {
        QTest::addColumn<int>("index");
        // The rows carry an index because each entry also holds a function that plants its files,
        // which the test body calls.
        for (std::size_t i = 0; i < HostileFolders().size(); ++i) QTest::newRow(HostileFolders()[i].name) << int(i);
        // Where the list is empty, a row with -1 lets the test be reported as skipped.
        if (HostileFolders().empty()) QTest::newRow("none on this system") << -1;
    }

    void hostileFoldersCannotCrashTheStartNorReachOutside() {
        QFETCH(int, index);
        if (index < 0) QSKIP("links, FIFOs and /proc are the POSIX file layer's");
        const HostileFolder& row = HostileFolders()[static_cast<std::size_t>(index)];
        const TempFolder outside;
        // A file with known bytes outside the program folder. The end of the test checks that it
        // is unchanged and still alone there.
        WriteBytes(outside.File(kOutsideFileName), kOutsideFileBytes);
        row.plant(m_folder->Path(), outside.Path());
        // More default answers than one start should need, so that the number of boxes does not
        // have to be known for each folder. The reset below drops the unused ones.
        for (int i = 0; i < 8; ++i) MessageBoxTesting::QueueDefaultAnswer();
        QElapsedTimer clock;
        clock.start();
#ifndef _WIN32
        // Covers the start and the output alike, since both touch the planted entries and either
        // could block.
        const HangGuard guard;
#endif

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Copied before the reset, so that the boxes of the start and those of the output can be
        // judged apart.
        const QStringList atStart = MessageBoxTesting::ShownTexts();
        MessageBoxTesting::Reset();
        for (int i = 0; i < 8; ++i) MessageBoxTesting::QueueDefaultAnswer();
        window->cmdCreateScript_Click();
        const QStringList atOutput = MessageBoxTesting::ShownTexts();

        QVERIFY(window && window->isVisible());
        // A bound that only a hang passes, not a measure of speed.
        QVERIFY2(clock.elapsed() < 2 * kScriptDeadline.count() + 10000, qPrintable(QString::number(clock.elapsed())));
        using Settings = HostileFolder::Settings;
        const QString started = atStart.join(QStringLiteral("\n----\n"));
        // Comparing the two truth values tests both directions: the message must appear when the
        // settings file is at fault and must be absent when it is fine.
        QVERIFY2(
            started.contains(QStringLiteral("設定ファイルを用意できませんでした")) == (row.settings != Settings::Fine),
            qPrintable(started));
        QVERIFY2(
            started.contains(QStringLiteral("フォルダーの外のファイルを指すシンボリックリンクです")) == row.leadsOut,
            qPrintable(started));
        const QString output = atOutput.join(QStringLiteral("\n----\n"));
        QVERIFY(!atOutput.isEmpty());
        // Settings that could not be read at the start come first: this case holds whether or not
        // the folder also leads outside, and the output opens by telling of it.
        if (row.settings == Settings::Unreadable) {
            QVERIFY2(atOutput.first().startsWith(QStringLiteral("起動時に設定ファイルを読み込めなかった")),
                     qPrintable(output));
        } else if (row.leadsOut) {
            QVERIFY2(atOutput.first().contains(QStringLiteral("リンクの先に書き込みますか")), qPrintable(output));
            QCOMPARE(atOutput.size(), 1);  // いいえ, the default: nothing more, nothing written
        } else {
            // A script's problem is the script's: what the window holds, an output accepts.
            QVERIFY2(!output.contains(QStringLiteral("設定ファイル")), qPrintable(output));
            // The record is encoded directly, so the check covers the values read at the start and
            // not what the planted entries do to the writing.
            const EncodedOutput encoded = EncodeOutput(m_record, std::nullopt);
            QVERIFY2(std::holds_alternative<OutputFiles>(encoded), qPrintable(output));
        }
        // The listing catches a file added outside the folder, which comparing the known file
        // alone would miss.
        std::vector<std::string> outsideNow;
        for (const auto& entry : std::filesystem::directory_iterator(PathOf(outside.Path()))) {
            outsideNow.push_back(Utf8Of(entry.path().filename()));
        }
        QCOMPARE(outsideNow, std::vector<std::string>{kOutsideFileName});
        QCOMPARE(ReadWholeFile(outside.File(kOutsideFileName), kTestFileLimit),
                 std::optional<std::string>(kOutsideFileBytes));
    }

    // Scripts written to attack the import: the window comes within the import's deadline, the
    // notice stays small, and an output afterwards writes a settings file that keeps every
    // value as it is.
    void hostileScriptsCannotKeepTheWindowAway_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < HostileScripts().size(); ++i) QTest::newRow(HostileScripts()[i].name) << int(i);
    }

    void hostileScriptsCannotKeepTheWindowAway() {
        QFETCH(int, index);
        // One entry supplies the bytes of both scripts, so the attack may sit in either of them or
        // in both.
        const HostileBytes bytes = HostileScriptBytes(HostileScripts()[static_cast<std::size_t>(index)]);
        WriteBytes(m_folder->File("zav_const.js"), bytes.constBytes);
        WriteBytes(m_folder->File("zav_action.js"), bytes.actionBytes);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Yes);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
        QElapsedTimer clock;
        clock.start();

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        QVERIFY(window && window->isVisible());
        // A bound that only a hang passes, not a measure of speed.
        QVERIFY2(clock.elapsed() < kScriptDeadline.count() + 5000, qPrintable(QString::number(clock.elapsed())));
        const QStringList& shown = MessageBoxTesting::ShownTexts();
        // The box after the question exists only if the import got that far. Its text is built
        // from hostile input, so both its number of lines and their length are bounded.
        if (shown.size() > 1) {
            const QStringList lines = shown.at(1).split(QLatin1Char('\n'));
            // The lines of both lists together, their headings, the blank lines between, the counts.
            QVERIFY2(lines.size() <= int(kNoticeLines) + 8, qPrintable(shown.at(1).left(2000)));
            for (const QString& line : lines) QVERIFY2(line.size() <= 200, qPrintable(line.left(300)));
        }
        const EncodedOutput output = EncodeOutput(m_record, std::nullopt);
        // The result holds either the files or a refusal, and get_if gives null for the refusal.
        // An import must not let in a value that the output would later reject.
        const OutputFiles* files = std::get_if<OutputFiles>(&output);
        QVERIFY2(files, "the output refused what was read");
        bool invalid = false;
        // The new settings file has to be readable as CP932 throughout, so no hostile byte
        // sequence has passed into it.
        const std::string settings = DecodeCp932(files->settings.bytes, &invalid);
        QVERIFY(!invalid);
        for (std::size_t at = 0; at < settings.size();) {
            // On a last line without CR LF, end is npos. substr then takes the rest of the text,
            // and the step at the end of the loop moves to its end and stops.
            const std::size_t end = settings.find("\r\n", at);
            const std::string line = settings.substr(at, end - at);
            const std::size_t equals = line.find('=');
            // The value starts after the first equals sign, so further ones belong to it. A line
            // without one, such as a heading, counts as empty.
            const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
            // The limit counts CP932 bytes, so the decoded text is encoded again before measuring:
            // a kana takes two bytes there but three in UTF-8.
            QVERIFY2(EncodeCp932(value).size() <= 1024 + 2, line.substr(0, 80).c_str());  // with its quotes
            at = end == std::string::npos ? settings.size() : end + 2;
        }
    }

    // The load reads numbers as the output command reads the boxes: in the user's locale.
    void numbersLoadInTheUsersLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("repaired");
        // Halves round to the even neighbour: 12,5 becomes 12 and 13,5 becomes 14. Both rows are
        // needed, as 12 alone would also fit cutting off and 14 alone would also fit rounding up.
        QTest::newRow("comma locale, 12,5") << "de_DE"
                                            << "12,5"
                                            << "12" << false;
        QTest::newRow("comma locale, 13,5") << "de_DE"
                                            << "13,5"
                                            << "14" << false;
        // In a German locale the period is no decimal sign, so 12.5 is refused and the template's
        // 60 is used with a notice. It must not be read as 125.
        QTest::newRow("comma locale, a period is no number") << "de_DE"
                                                             << "12.5"
                                                             << "60" << true;
        QTest::newRow("period locale, 12.5") << "en_US"
                                             << "12.5"
                                             << "12" << false;
        QTest::newRow("period locale, a comma is no number") << "en_US"
                                                             << "12,5"
                                                             << "60" << true;
    }

    void numbersLoadInTheUsersLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(bool, repaired);
        WriteBytes(m_folder->File("zav_setting.ini"),
                   TemplateWith("ZAV_Pet_Top=60", "ZAV_Pet_Top=" + value.toStdString()));
        // Set before Main, which reads the file with the default locale.
        QLocale::setDefault(QLocale(locale));
        // An answer is queued for the rows that expect the notice. The others must show no box at
        // all.
        if (repaired) MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();
        // The default locale belongs to the whole process. It is put back before the checks,
        // because a failed check leaves the function at once and would pass the locale on to later
        // tests.
        QLocale::setDefault(QLocale::c());

        QCOMPARE(window->txtZAV_Pet_Top->text(), shown);
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), repaired ? 1 : 0);
    }

    void noticeTextNamesEncodingKeyFoundAndUsed() {
        using Kind = LoadNotice::Kind;
        SettingsLoad load;
        // Built by hand, with one notice of each kind used below, so the wording is tested without
        // a file or a window. The text must keep this order: the last entry is checked at the very
        // end.
        load.notices = {
            {FieldPlace::Setting(SettingKeyNamed("ZAV_Move_Spd")), Kind::Empty, "", "400"},
            {FieldPlace::Setting(SettingKeyNamed("ZAV_Pet_Top")), Kind::Missing, "", "60"},
            {FieldPlace::Setting(SettingKeyNamed("ZAV_Pet_Left")), Kind::NotNumber, "abc", "10"},
            {FieldPlace::Setting(SettingKeyNamed("ZAV_Pet_Cookie_Date")), Kind::OutOfRange, "99999", "30"},
            {FieldPlace::Setting(SettingKeyNamed("ZAV_Pet_Action_Count")), Kind::NegativeCount, "-1", "0"},
            {FieldPlace::Action(2, ActionField::Image), Kind::UnreadableBytes, "a\xEF\xBF\xBD", "a\xEF\xBF\xBD"}};

        const QString text = LoadNoticeText(load);

        QVERIFY2(text.startsWith(QStringLiteral("設定ファイル zav_setting.ini を CP932 で読み込みました。")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("読み込めない値がありました。")));
        QVERIFY2(text.contains(QStringLiteral("\nZAV_Move_Spd: （空） → 400\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nZAV_Pet_Top: （なし） → 60\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nZAV_Pet_Left: abc → 10（数値ではありません）\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nZAV_Pet_Cookie_Date: 99999 → 30（範囲外の数値です）\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nZAV_Pet_Action_Count: -1 → 0（負の数はアクションなしと同じです）\n")),
                 qPrintable(text));
        // For unreadable bytes the line names the row and field and describes the problem in place
        // of the value found. EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
        QVERIFY2(text.endsWith(
                     QStringLiteral("\nアクション 2 行目の画像（Act2_Image）: CP932 として読めないバイト → a\uFFFD")),
                 qPrintable(text));
        // Six notices fit in the list, so the closing count of those left out must not appear.
        QVERIFY(!text.contains(QStringLiteral("ほか")));
    }

    void longNoticeListEndsInACount() {
        SettingsLoad load;
        // Twenty of the 25 are listed and the other five become the count at the end. Row 20 is
        // thus the last one named and row 21 the first one missing.
        for (int n = 1; n <= 25; ++n) {
            load.notices.push_back(
                {FieldPlace::Action(n, ActionField::Image), LoadNotice::Kind::UnreadableBytes, "x", "y"});
        }

        const QString text = LoadNoticeText(load);

        QVERIFY(text.contains(QStringLiteral("Act20_Image")));
        QVERIFY(!text.contains(QStringLiteral("Act21_Image")));
        QVERIFY(text.endsWith(QStringLiteral("\nほか 5 件")));
    }

    void negativeCountIsToldAndOpensWithoutActions() {
        // The template's single action is still in the file. The negative count alone decides that
        // no row is shown.
        WriteBytes(m_folder->File("zav_setting.ini"),
                   TemplateWith("ZAV_Pet_Action_Count=1", "ZAV_Pet_Action_Count=-1"));
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        QVERIFY(MessageBoxTesting::ShownTexts().first().contains(QStringLiteral("\nZAV_Pet_Action_Count: -1 → 0")));
        // The record holds the repaired 0 and not -1, so code that loops up to the count needs no
        // case for negative numbers.
        QCOMPARE(m_record.ZAV_Pet_Action_Count, 0);
        QCOMPARE(window->lsvAction->Rows()->Count(), 0);
    }

    // A file without a byte-order mark whose bytes are valid UTF-8: CP932 "縺Ａ" is UTF-8 "あ`".
    void possiblyUtf8FileAsksAndKeepsCp932ByDefault_data() {
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("name");
        // The name's bytes are E3 81 82 60. CP932 pairs them as E3 81 and 82 60, giving "縺Ａ".
        // UTF-8 takes the first three as "あ" and the last as a backquote. Both readings are valid,
        // so the bytes alone cannot decide.
        QTest::newRow("default answer") << false << QStringLiteral("縺Ａ");
        QTest::newRow("yes") << true << QStringLiteral("あ`");
    }

    void possiblyUtf8FileAsksAndKeepsCp932ByDefault() {
        QFETCH(bool, answerYes);
        QFETCH(QString, name);
        std::string file = TemplateWith("ZAV_Pet_Name=\"\"", "ZAV_Pet_Name=\"\xE3\x81\x82\x60\"");
        // These four values become plain ASCII, so that no CP932 bytes of theirs can make the file
        // invalid as UTF-8, in which case the doubt this test needs would not arise.
        for (const std::string& line : {std::string("ZAV_Cookie_Count_Msg"), std::string("ZAV_AnchorMsg_Msg"),
                                        std::string("ZAV_AnchorMsgAft_Msg"), std::string("Act1_Message")}) {
            const std::size_t at = file.find(line + "=");
            // Replaces from the key up to the line end and leaves the "\r\n" in place.
            file.replace(at, file.find("\r\n", at) - at, line + "=\"x\"");
        }
        const std::string path = m_folder->File("zav_setting.ini");
        WriteBytes(path, file);
        if (answerYes) {
            MessageBoxTesting::QueueAnswer(MessageAnswer::Yes);
        } else {
            // The default stands for No at this question, and a second box then explains how to
            // get the other reading, hence the extra Ok.
            MessageBoxTesting::QueueDefaultAnswer();
            MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
        }

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        QStringList expected{
            QStringLiteral(
                "フォルダー「%1」の設定ファイル zav_setting.ini は、UTF-8 で保存されている可能性があります。\n"
                "UTF-8 として読み込みますか？")
                .arg(QString::fromStdString(ProgramFolder()))};
        // After いいえ the start tells how to read it as UTF-8 after all.
        if (!answerYes) {
            expected << QStringLiteral(
                "設定ファイル zav_setting.ini を CP932 で読み込みました。保存も同じ文字コードで行います。\n"
                "UTF-8 として読み込むには、起動し直して、UTF-8 として読み込むかの問いに「はい」と答えてください。");
        }
        QCOMPARE(MessageBoxTesting::ShownTexts(), expected);
        QCOMPARE(MessageBoxTesting::ShownKinds().first(), MessageKind::Question);
        if (!answerYes) QCOMPARE(MessageBoxTesting::ShownKinds().last(), MessageKind::Information);
        QCOMPARE(window->txtZAV_Pet_Name->text(), name);
        // Reading the file in either encoding must not rewrite it. A change of bytes is left to an
        // output.
        QCOMPARE(ReadWholeFile(path, kTestFileLimit), std::optional<std::string>(file));
        // The save the output makes keeps the encoding chosen here.
        m_record.ZAV_Pet_Name = "ねこ";
        const std::string saved = EncodeSettingsFile(m_record);
        // The same two kana in both encodings: the literal itself is UTF-8, with three bytes for
        // each, while CP932 has 82 CB and 82 B1.
        const std::string nameLine = answerYes ? "ZAV_Pet_Name=\"ねこ\"\r\n" : "ZAV_Pet_Name=\"\x82\xCB\x82\xB1\"\r\n";
        QVERIFY(saved.find(nameLine) != std::string::npos);
    }

    void fileWithAMarkTellsItsEncoding() {
        // EF BB BF is the UTF-8 byte-order mark. The template is decoded first, so that the text
        // behind the mark really is UTF-8.
        WriteBytes(m_folder->File("zav_setting.ini"), "\xEF\xBB\xBF" + DecodeCp932(DefaultIniBytes()));
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        const std::unique_ptr<frmMain> window = Main(m_record);
        QCoreApplication::processEvents();

        // The mark settles the encoding, so the doubtful case's question is not asked. One box of
        // information says how the file was read.
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        QVERIFY2(MessageBoxTesting::ShownTexts().first().startsWith(
                     QStringLiteral("設定ファイル zav_setting.ini を BOM 付きの UTF-8 で読み込みました。")),
                 qPrintable(MessageBoxTesting::ShownTexts().first()));
        QCOMPARE(MessageBoxTesting::ShownKinds().first(), MessageKind::Information);
        // The record remembers the mark as well as the encoding, since the save takes its encoding
        // from the record.
        QVERIFY(m_record.Encoding == FileEncoding::Utf8WithMark);
    }
};

// The class with Q_OBJECT stands in this .cpp file, so the code that moc generates for it has to
// be included after the class is complete.
ZAV_QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
