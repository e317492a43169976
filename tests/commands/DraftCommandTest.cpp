// The window's draft in the per-user state folder: written after a change, at once when the
// session ends, ended by an output, kept by the exit question's Yes; and the files each output
// replaces, kept first.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <filesystem>
#include <set>

#include "ActionListView.h"
#include "ChildQtestMain.h"
#include "CommandsTestSupport.h"
#include "FileFault.h"
#include "FileIo.h"
#include "FolderLock.h"
#include "FolderWindow.h"
#include "MessageBox.h"
#include "Messages.h"
#include "StateFolder.h"

namespace {

// Hidden entries are listed too, so a leftover file with a leading dot also breaks a comparison
// with an exact list. An empty folder gives an empty list because "." and ".." are left out.
QStringList Listing(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

// A window that keeps its drafts in a state folder of its own, apart from the site folder.
struct DraftedWindow {
    explicit DraftedWindow(int actions) : ui(SampleRecord(actions)) {
        // Called in the body, once the window exists. The state folder is separate from the site
        // folder, so listings of the site folder can show that no draft strays into it.
        ui.window->KeepDrafts(std::make_unique<SiteState>(ui.folder.Path(), state.Path()));
    }

    // Asked of the window on each call instead of being held, because an output into another
    // folder changes the site the window works on. Valid only after KeepDrafts.
    SiteState& Site() { return *ui.window->Site(); }
    // Reads again on each call, which lets the tests poll it until a draft appears.
    std::optional<Draft> ReadDraft() { return Site().ReadDraft().draft; }

    // Declared before ui so that it outlives the window: members are destroyed in reverse order,
    // and the window's drafts live in this folder.
    TempFolder state;
    WindowUnderTest ui;
};

// Leaves an edit pending: row 2 is loaded into the editor and its texts are replaced, but
// cmdActSet is not clicked, so the list still holds the old row. The window needs at least two
// rows.
void StartEdit(frmMain& window) {
    SelectRow(*window.lsvAction, 2);
    Click(window.cmdActSyusei);
    TypeEditor(window, QStringLiteral("typed.gif|typed|移動する|9"));
}

}  // namespace

class DraftCommandTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also after one that a failed check left early.
    // Without it an injected fault or a queued answer would leak into the next test.
    void cleanup() {
        ClearFileFault();
        MessageBoxTesting::Reset();
    }

    void aChangeIsDraftedSoonAfter() {
        DraftedWindow w(3);

        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("ぽち"));

        // The draft follows within 5 s of the change; the bound leaves room for a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(w.ReadDraft().has_value(), 30000);
        QVERIFY(w.ReadDraft()->state == w.ui.window->CurrentState());
        QCOMPARE(w.ReadDraft()->folder, w.Site().SiteFolder());
        // No output was made, so the site folder must still be empty: the draft went to the state
        // folder alone.
        QCOMPARE(Listing(w.ui.folder.Path()), QStringList{});
    }

    void theSessionsEndWritesEverythingAtOnce() {
        DraftedWindow w(3);
        TypeInto(w.ui.window->txtZAV_Pet_Top, QStringLiteral("12x"));
        // Deleting row 3 comes before the edit of row 2, so the expected draft has two rows and
        // edit index 2, with the typed texts still only in the editor.
        SelectRow(*w.ui.window->lsvAction, 3);
        Click(w.ui.window->cmdActDelete);
        StartEdit(*w.ui.window);

        w.ui.window->SaveDraftNow();
        // Read without polling, unlike the test above: the draft must already be there when
        // SaveDraftNow returns.
        const std::optional<Draft> draft = w.ReadDraft();

        QVERIFY(draft.has_value());
        QVERIFY(draft->state == w.ui.window->CurrentState());
        QCOMPARE(draft->state.editIndex, 2);
        QCOMPARE(draft->state.rows.size(), std::size_t{2});
        QCOMPARE(draft->state.editor[0], std::string("typed.gif"));
    }

    void nothingUnwrittenLeavesNoDraft() {
        DraftedWindow w(3);
        const QString name = w.ui.window->txtZAV_Pet_Name->text();
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("x"));
        w.ui.window->SaveDraftNow();
        // Proves that a draft existed, so that its absence at the end means it was removed and not
        // that it was never written.
        QVERIFY(w.ReadDraft().has_value());

        // Typing the first name back makes the window equal to its starting record again, which
        // leaves nothing to draft.
        TypeInto(w.ui.window->txtZAV_Pet_Name, name);
        w.ui.window->SaveDraftNow();

        QVERIFY(!FileExists(w.Site().DraftPath()));
    }

    void aDraftFillsAnotherWindowAsItWas() {
        DraftedWindow w(3);
        TypeInto(w.ui.window->txtZAV_Msg_Border, QStringLiteral("1px solid red"));
        StartEdit(*w.ui.window);
        const WindowState state = w.ui.window->CurrentState();
        // This window starts with one row while the state has three and edits row 2, so rows and
        // edit index can only match if ApplyState brings them over.
        WindowUnderTest other(SampleRecord(1));

        other.window->ApplyState(state);

        QVERIFY(other.window->CurrentState() == state);
        QCOMPARE(other.window->EditIndex(), 2);
    }

    void theOutputEndsTheDraftAndKeepsWhatItReplaced() {
        DraftedWindow w(3);
        Output(w.ui);  // the first output: nothing there to keep
        QCOMPARE(w.Site().EarlierStates().size(), std::size_t{0});
        // The first output's bytes are read now, because the second output overwrites these files
        // and the kept copies are compared with them.
        const std::string iniA = FileOrNone(w.ui.File("zav_setting.ini"));
        const std::string constA = FileOrNone(w.ui.File("zav_const.js"));
        const std::string actionA = FileOrNone(w.ui.File("zav_action.js"));
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("B"));
        // Writes a draft on purpose, so that the second output has one to end.
        w.ui.window->SaveDraftNow();

        Output(w.ui);
        const std::vector<EarlierState> states = w.Site().EarlierStates();

        // Output empties the box queue first, so this list holds the boxes of the second output
        // alone.
        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Information});
        // Polled, because the draft may still be on disk when the click returns.
        QTRY_VERIFY_WITH_TIMEOUT(!FileExists(w.Site().DraftPath()), 30000);
        QCOMPARE(states.size(), std::size_t{1});
        QCOMPARE(FileOrNone(JoinPath(states[0].folder, "zav_setting.ini")), iniA);
        QCOMPARE(FileOrNone(JoinPath(states[0].folder, "zav_const.js")), constA);
        QCOMPARE(FileOrNone(JoinPath(states[0].folder, "zav_action.js")), actionA);
        // An exact list: the kept copies are in the state folder, and no temporary or backup file
        // may stay beside the three outputs.
        QCOMPARE(Listing(w.ui.folder.Path()),
                 (QStringList{QStringLiteral("zav_action.js"), QStringLiteral("zav_const.js"),
                              QStringLiteral("zav_setting.ini")}));
    }

    void anOutputOfTheSameBytesKeepsNoGeneration() {
        DraftedWindow w(3);
        Output(w.ui);

        Output(w.ui);

        QCOMPARE(w.Site().EarlierStates().size(), std::size_t{0});
    }

    void twentyOneOutputsKeepTwentyGenerations() {
        DraftedWindow w(1);
        Output(w.ui);

        // A new number each round makes the bytes differ from the output before, without which no
        // generation is kept. The first output had nothing to replace, so these 21 rounds go over
        // the limit by one and the oldest must make room.
        for (int i = 0; i < 21; ++i) {
            TypeInto(w.ui.window->txtZAV_Pet_Name, QString::number(i));
            Output(w.ui);
        }

        QCOMPARE(w.Site().EarlierStates().size(), kKeptGenerations);
    }

    void filesThatCannotBeKeptAreReplacedOnlyWhenTheUserSaysSo() {
        DraftedWindow w(3);
        Output(w.ui);
        const std::string before = FileOrNone(w.ui.File("zav_setting.ini"));
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("B"));
        // Injected only after the first output has succeeded, so it hits the second one, where
        // files are there to be kept.
        InjectFileFault(FileStep::Write, FileFault::NoSpace);
        MessageBoxTesting::Reset();
        // The default answer must be the one that replaces nothing, which the unchanged file below
        // confirms.
        MessageBoxTesting::QueueDefaultAnswer();

        // Clicked directly, because Output would empty the queue and put an Ok in place of the
        // default answer.
        Click(w.ui.window->cmdCreateScript);

        ClearFileFault();
        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Question});
        QVERIFY(MessageBoxTesting::ShownTexts().at(0).contains(QStringLiteral("元に戻せません")));
        QCOMPARE(FileOrNone(w.ui.File("zav_setting.ini")), before);
        QCOMPARE(w.Site().EarlierStates().size(), std::size_t{0});
    }

    void theExitQuestionsYesKeepsTheStateAmongTheEarlierOnes() {
        DraftedWindow w(3);
        StartEdit(*w.ui.window);
        // Taken before the click, since the exit closes the window; the kept draft is compared
        // with it.
        const WindowState state = w.ui.window->CurrentState();
        MessageBoxTesting::QueueAnswer(MessageAnswer::Yes);

        Click(w.ui.window->cmdEnd);
        const std::vector<EarlierState> states = w.Site().EarlierStates();

        QVERIFY(!w.ui.window->isVisible());
        // The state has left the draft's place and is found among the earlier states instead, so
        // it is not offered as a live draft as well.
        QVERIFY(!FileExists(w.Site().DraftPath()));
        QCOMPARE(states.size(), std::size_t{1});
        QCOMPARE(int(states[0].kind), int(EarlierState::Kind::Draft));
        // Decoded from the file's own bytes, so the check covers what was stored on disk. Reading
        // a missing file would give "(none)" and fail the next check.
        const auto kept = DecodeDraft(FileOrNone(JoinPath(states[0].folder, "draft")));
        QVERIFY(std::holds_alternative<Draft>(kept));
        QVERIFY(std::get<Draft>(kept).state == state);
        QCOMPARE(Listing(w.ui.folder.Path()), QStringList{});
    }

    void aDraftThatCannotBeWrittenIsToldOnceAndEditingGoesOn() {
        DraftedWindow w(3);
        // The fault stays on across the first two changes, so both of their draft writes fail.
        InjectFileFault(FileStep::Rename, FileFault::ReadOnlyFileSystem);
        // One answer is enough: only the first failure may raise a box.
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("a"));
        QTRY_COMPARE_WITH_TIMEOUT(MessageBoxTesting::ShownTexts().size(), 1, 30000);
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("ab"));
        // A second failing write, then one that passes: the writer runs them in this order.
        QTRY_VERIFY_WITH_TIMEOUT(!w.ui.window->findChild<QTimer*>(QStringLiteral("draftTimer"))->isActive(), 30000);
        ClearFileFault();
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("abc"));
        // Waits for "abc" itself, because an earlier draft text would not show that writing works
        // again after the failures.
        QTRY_VERIFY_WITH_TIMEOUT(w.ReadDraft() && w.ReadDraft()->state.fields[0].second == "abc", 30000);
        // Still the single box from the first failure: neither the second failure nor the recovery
        // added one.
        QCOMPARE(MessageBoxTesting::ShownTexts().size(), 1);
        QVERIFY(MessageBoxTesting::ShownTexts().at(0).contains(QString::fromStdString(w.Site().Folder())));
        QCOMPARE(w.ui.window->txtZAV_Pet_Name->text(), QStringLiteral("abc"));
        QCOMPARE(Listing(w.ui.folder.Path()), QStringList{});
    }

    // Typed texts the frame held are never lost to loading another row: one step of the history.
    void loadingARowOverTypedTextsIsOneUndoableStep() {
        WindowUnderTest ui(SampleRecord(3));
        StartEdit(*ui.window);  // row 2, texts typed and not set
        // Counted after the typing, so the difference below is due to loading row 3 alone.
        const int steps = ui.window->ActionListHistory()->count();
        SelectRow(*ui.window->lsvAction, 3);

        Click(ui.window->cmdActSyusei);
        QCOMPARE(ui.window->EditIndex(), 3);
        QCOMPARE(ui.window->ActionListHistory()->count(), steps + 1);
        // Focus leaves the line edits first, since a focused QLineEdit would take Ctrl+Z for its
        // own text undo instead of the window's history.
        ui.window->cmdActSet->setFocus();
        QTest::keySequence(ui.window->cmdActSet, QKeySequence(Qt::CTRL | Qt::Key_Z));

        // Undo must bring back the typed texts together with the row they belong to; redo then
        // loads row 3 again with its stored texts.
        QCOMPARE(EditorText(*ui.window), QStringLiteral("typed.gif|typed|移動する|9"));
        QCOMPARE(ui.window->EditIndex(), 2);
        QTest::keySequence(ui.window->cmdActSet, QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(ui.window->EditIndex(), 3);
        QCOMPARE(EditorText(*ui.window), SampleRow(3));
    }

    void loadingARowOverNothingTypedAddsNoStep() {
        WindowUnderTest ui(SampleRecord(3));
        SelectRow(*ui.window->lsvAction, 2);
        // Row 2 is loaded but nothing is typed, so loading row 3 over it loses nothing and the
        // history must stay empty.
        Click(ui.window->cmdActSyusei);
        SelectRow(*ui.window->lsvAction, 3);

        Click(ui.window->cmdActSyusei);

        QCOMPARE(ui.window->ActionListHistory()->count(), 0);
        QCOMPARE(ui.window->EditIndex(), 3);
    }

    // A folder that cannot take the output: the failure box offers another folder, the same
    // output goes there, and the window works on it with its lock.
    void aFolderThatRefusesTheOutputOffersAnother() {
        DraftedWindow w(3);
        // The window is given the lock and the mark of its folder, so that the checks at the end
        // can show both moving to the new folder.
        w.ui.window->HoldFolderLock(*FolderLock::TryLock(w.ui.folder.Path()));
        MarkFolderWindow(*w.ui.window, w.ui.folder.Path());
        // This output creates the files, so that one of them can be made read-only below.
        Output(w.ui);
        const std::string before = FileOrNone(w.ui.File("zav_setting.ini"));
        // One read-only file is enough to refuse the whole output: zav_setting.ini must also keep
        // its old bytes.
        std::filesystem::permissions(PathOf(w.ui.File("zav_action.js")), std::filesystem::perms::owner_read);
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("B"));
        TempFolder other;
        frmMain::SetFolderChooser([&other](QWidget*, const QString&) { return QString::fromStdString(other.Path()); });
        MessageBoxTesting::Reset();
        // Extra answers the failure box with the choice of another folder; the Ok is for the done
        // box after the output there.
        MessageBoxTesting::QueueAnswer(MessageAnswer::Extra);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        Click(w.ui.window->cmdCreateScript);

        QCOMPARE(MessageBoxTesting::ShownKinds(),
                 (QList<MessageKind>{MessageKind::Critical, MessageKind::Information}));
        QCOMPARE(ProgramFolder(), other.Path());
        // The name typed before the refusal arrives in the new folder, so the same output went
        // there and not an older state.
        QVERIFY(FileOrNone(other.File("zav_setting.ini")).find("ZAV_Pet_Name=\"B\"") != std::string::npos);
        QVERIFY(FileExists(other.File("zav_action.js")));
        QCOMPARE(FileOrNone(w.ui.File("zav_setting.ini")), before);
        // A lock can be taken on the old folder again but not on the new one: the window let go of
        // the first and holds the second.
        QVERIFY(FolderLock::TryLock(w.ui.folder.Path()).has_value());
        QVERIFY(!FolderLock::TryLock(other.Path()).has_value());
        QCOMPARE(w.Site().SiteFolder(), CanonicalFolder(other.Path()));
        // A second start on the new folder finds this window, where windows are marked; one on
        // the old folder finds none.
#ifdef _WIN32
        const bool marked = true;
#else
        const bool marked = false;
#endif
        QCOMPARE(RaiseFolderWindow(other.Path()), marked);
        QVERIFY(!RaiseFolderWindow(w.ui.folder.Path()));
    }

    // The chooser gives "/" on every system; choosing the folder that refused asks for another.
    void theFolderThatRefusedChosenAgainAsksForAnother() {
        DraftedWindow w(3);
        w.ui.window->HoldFolderLock(*FolderLock::TryLock(w.ui.folder.Path()));
        Output(w.ui);
        std::filesystem::permissions(PathOf(w.ui.File("zav_action.js")), std::filesystem::perms::owner_read);
        TempFolder other;
        // The chooser hands these out in order: first the folder that refused, then a usable one.
        // The list must be empty afterwards, which shows that the user was asked exactly twice.
        QStringList chosen{QDir::fromNativeSeparators(QString::fromStdString(w.ui.folder.Path())),
                           QDir::fromNativeSeparators(QString::fromStdString(other.Path()))};
        frmMain::SetFolderChooser([&chosen](QWidget*, const QString&) { return chosen.takeFirst(); });
        MessageBoxTesting::Reset();
        // Three answers in the order of the boxes: Extra for the failure, Ok for the warning about
        // the same folder, Ok for the done box.
        MessageBoxTesting::QueueAnswer(MessageAnswer::Extra);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);

        Click(w.ui.window->cmdCreateScript);

        QCOMPARE(MessageBoxTesting::ShownKinds(),
                 (QList<MessageKind>{MessageKind::Critical, MessageKind::Warning, MessageKind::Information}));
        QCOMPARE(MessageBoxTesting::ShownTexts().at(1), SameFolderChosenText(w.ui.folder.Path()));
        QVERIFY(chosen.isEmpty());
        QCOMPARE(ProgramFolder(), other.Path());
        QVERIFY(FileExists(other.File("zav_action.js")));
    }

    void cancellingTheFolderChoiceLeavesAllAsItWas() {
        DraftedWindow w(3);
        Output(w.ui);
        std::filesystem::permissions(PathOf(w.ui.File("zav_action.js")), std::filesystem::perms::owner_read);
        const std::string folder = ProgramFolder();
        // An empty path stands for a cancelled choice, as QFileDialog returns it.
        frmMain::SetFolderChooser([](QWidget*, const QString&) { return QString(); });
        MessageBoxTesting::Reset();
        // Only the failure box is answered: after a cancelled choice no further box may come.
        MessageBoxTesting::QueueAnswer(MessageAnswer::Extra);

        Click(w.ui.window->cmdCreateScript);

        QCOMPARE(MessageBoxTesting::ShownKinds(), QList<MessageKind>{MessageKind::Critical});
        QCOMPARE(ProgramFolder(), folder);
        QCOMPARE(w.Site().SiteFolder(), CanonicalFolder(folder));
    }

    // The files output A wrote, kept when output B replaced them, fill the window as one step.
    void anEarlierOutputFillsTheWindowAsOneStep() {
        DraftedWindow w(3);
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("A"));
        Output(w.ui);
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("B"));
        // The first output found an empty folder and kept nothing, so this one, which replaces A's
        // files, leaves exactly one earlier state.
        Output(w.ui);
        const std::string written = FileOrNone(w.ui.File("zav_setting.ini"));
        SelectRow(*w.ui.window->lsvAction, 2);
        // Makes the window differ from output A in two ways, the name and a missing action, so
        // that restoring has to bring back both.
        Click(w.ui.window->cmdActDelete);
        QStringList shown;
        // Stands in for the dialog: it records the offered lines and picks the first one, index 0.
        frmMain::SetEarlierStateChooser([&shown](QWidget*, const QStringList& lines) {
            shown = lines;
            return 0;
        });

        w.ui.window->findChild<QAction*>(QStringLiteral("actRestore"))->trigger();

        QCOMPARE(shown.size(), 1);
        const QString& label = w.ui.window->FieldControls().front().label;
        // The line tells what restoring would change: the first field's label for the name, and
        // one action added, as A has three rows and the window two.
        QVERIFY2(shown[0].contains(label) && shown[0].contains(QStringLiteral("アクション 1 件追加")) &&
                     shown[0].contains(QStringLiteral("出力前のファイル")),
                 qPrintable(shown[0]));
        QCOMPARE(w.ui.window->txtZAV_Pet_Name->text(), QStringLiteral("A"));
        QCOMPARE(w.ui.window->lsvAction->Rows()->Count(), 3);
        // Restoring fills the window only; the files on disk stay those of output B until the next
        // output.
        QCOMPARE(FileOrNone(w.ui.File("zav_setting.ini")), written);
        // A single undo must take back the name and the rows together.
        w.ui.window->ActionListHistory()->undo();
        QCOMPARE(w.ui.window->txtZAV_Pet_Name->text(), QStringLiteral("B"));
        QCOMPARE(w.ui.window->lsvAction->Rows()->Count(), 2);
    }

    void aKeptDraftIsListedAndCancelChangesNothing() {
        DraftedWindow w(3);
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("kept"));
        w.ui.window->SaveDraftNow();
        // Moves the draft among the earlier states, so the chooser has one line to offer.
        w.Site().KeepDraft(StateClock::now());
        // Typed after the draft was kept, so the window differs from it and a wrongly applied
        // restore would show.
        TypeInto(w.ui.window->txtZAV_Pet_Name, QStringLiteral("now"));
        const int steps = w.ui.window->ActionListHistory()->count();
        QStringList shown;
        frmMain::SetEarlierStateChooser([&shown](QWidget*, const QStringList& lines) {
            shown = lines;
            // A negative index means that nothing was chosen, so neither the fields nor the
            // history may change.
            return -1;
        });

        w.ui.window->RestoreEarlierState();

        QCOMPARE(shown.size(), 1);
        // A kept draft is worded differently from kept output files, which the test above finds as
        // "出力前のファイル".
        QVERIFY2(shown[0].contains(QStringLiteral("編集中の内容")), qPrintable(shown[0]));
        QCOMPARE(w.ui.window->txtZAV_Pet_Name->text(), QStringLiteral("now"));
        QCOMPARE(w.ui.window->ActionListHistory()->count(), steps);
    }
};

ZAV_QTEST_MAIN(DraftCommandTest)
#include "DraftCommandTest.moc"
