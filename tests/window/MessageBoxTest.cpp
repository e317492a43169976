// The one message box function: its question's default button, pressed with Enter.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "Desktop.h"
#include "Errors.h"
#include "MessageBox.h"
#include "Messages.h"
#include "SettingsRecord.h"

// Shows message boxes through ShowMessage and answers them from inside. The call blocks until the
// box is closed, so a test first starts a repeating timer, then calls ShowMessage; the timer's
// slot runs in the box's event loop, notes what it sees through pointers or references to the
// test's locals, and sends the key that closes the box. After the call the test compares the
// answer and the notes. The locals start with values that fail the checks where a missed box could
// otherwise pass. Queued answers take the place of timer and key in the last test.
class MessageBoxTest : public QObject {
    Q_OBJECT

private:
    // Presses key on the box once it is up, and notes the caption of its default button.
    void PressOnceShown(Qt::Key key, QString* defaultCaption) {
        // The timer belongs to the test object, but deletes itself after its one use. The string
        // behind defaultCaption must live until then, which holds as long as the caller waits in
        // ShowMessage.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, key, defaultCaption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The first ticks may come before the box is up; they do nothing and the next tick
            // looks again.
            if (!box || !box->isVisible()) return;
            // Stopped before the key is sent, so that no later tick presses a key in a following
            // box. deleteLater is needed because the timer's own signal is still being delivered.
            timer->stop();
            timer->deleteLater();
            // Read before the key press, since that closes the box.
            if (box->defaultButton()) *defaultCaption = box->defaultButton()->text();
            QTest::keyClick(box, key);
        });
        timer->start(10);
    }

private slots:
    void init() { MessageBoxTesting::Reset(); }

    void enterGivesTheDefaultAnswer_data() {
        // Both answers are tried as the default, so a box that gave a fixed answer to Enter would
        // fail one of the rows.
        QTest::addColumn<MessageAnswer>("defaultAnswer");
        QTest::addColumn<QString>("caption");
        QTest::newRow("yes") << MessageAnswer::Yes << QStringLiteral("はい");
        QTest::newRow("no") << MessageAnswer::No << QStringLiteral("いいえ");
    }

    void enterGivesTheDefaultAnswer() {
        QFETCH(MessageAnswer, defaultAnswer);
        QFETCH(QString, caption);
        QString defaultCaption;
        PressOnceShown(Qt::Key_Return, &defaultCaption);

        const MessageAnswer answer = ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?"), defaultAnswer);

        QCOMPARE(answer, defaultAnswer);
        // The caption shows that the button marked as default is the one whose answer came back.
        QCOMPARE(defaultCaption, caption);
    }

    // The default is Yes on purpose: with No as the default, a No could not show whether Escape or
    // the default had decided.
    void escapeIsNoWhateverTheDefault() {
        QString defaultCaption;
        PressOnceShown(Qt::Key_Escape, &defaultCaption);

        const MessageAnswer answer =
            ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?"), MessageAnswer::Yes);

        QCOMPARE(answer, MessageAnswer::No);
    }

    // Ctrl+C copies what the box says, on every system, as a Windows box does: the title, the
    // text and the buttons' captions; the box stays until answered.
    void ctrlCCopiesTheBoxText() {
        // Under Wine another program of the prefix may hold the clipboard for a while.
        QTRY_VERIFY_WITH_TIMEOUT(PutOnClipboard(QStringLiteral("before")), 60000);
        // Set after Ctrl+C and before Escape, so it tells whether copying alone left the box open.
        bool stayed = false;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, &stayed] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            stayed = box->isVisible();
            // Without this second key the box would stay open and ShowMessage would not return.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        timer->start(10);

        const MessageAnswer answer =
            ShowMessage(nullptr, MessageKind::Question, QStringLiteral("置き換えますか？"), MessageAnswer::No);

        QCOMPARE(answer, MessageAnswer::No);
        QVERIFY(stayed);
        const QString separator = QStringLiteral("---------------------------\n");
        // The clipboard held "before" until now, so a match can only come from the box. The
        // captions share one line, each followed by three blanks. The comparison is repeated,
        // because the clipboard may be slow to show the new text.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(),
                                  separator + QStringLiteral("ZAV Setting\n") + separator +
                                      QStringLiteral("置き換えますか？\n") + separator +
                                      QStringLiteral("はい   いいえ   \n") + separator,
                                  60000);
    }

    // The longest notice the import makes: every line with a long value, more lines than shown.
    void longestImportNoticeFitsTheScreen() {
        std::vector<ImportFinding> findings;
        // Each of the 40 findings carries this value twice, as found and as used, so the notice
        // has to shorten long lines as well as cut their number.
        const std::string longValue(4000, 'x');
        for (int n = 1; n <= 40; ++n) {
            findings.push_back({.kind = ImportFinding::Kind::WrongKind,
                                .script = ScriptFile::Action,
                                .place = FieldPlace::Action(n, ActionField::Message),
                                .found = "\"" + longValue + "\"",
                                .used = longValue});
        }
        QRect shownAt;
        QRect available;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, &shownAt, &available] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            // The frame is included, since the title bar has to fit as well, and the available
            // area leaves out panels and taskbars.
            shownAt = box->frameGeometry();
            available = box->screen()->availableGeometry();
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer->start(10);

        ShowMessage(nullptr, MessageKind::Warning, ImportNoticeText(findings));

        // An empty rectangle would pass the size check below, so this first makes sure that a box
        // was measured.
        QVERIFY(!shownAt.isEmpty());
        QVERIFY2(shownAt.width() <= available.width() && shownAt.height() <= available.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(shownAt.width())
                                .arg(shownAt.height())
                                .arg(available.width())
                                .arg(available.height())));
    }

    // A value or an engine message from a site's script may hold markup; the box shows it as
    // the characters it is, in every kind of box.
    void markupInATextShowsAsItStands_data() {
        // The kinds are tried one by one, so that none of them can be left with another text
        // format.
        QTest::addColumn<MessageKind>("kind");
        QTest::newRow("information") << MessageKind::Information;
        QTest::newRow("warning") << MessageKind::Warning;
        QTest::newRow("critical") << MessageKind::Critical;
        QTest::newRow("question") << MessageKind::Question;
    }

    void markupInATextShowsAsItStands() {
        QFETCH(MessageKind, kind);
        const QString text =
            QStringLiteral("Action1 の「<h1>出力しました</h1><!--」はページで実行するとエラーになります");
        // Starts as the wrong format, so the check below fails if the slot never stored the box's
        // own.
        Qt::TextFormat format = Qt::RichText;
        QString shown;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, &format, &shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            format = box->textFormat();
            // This is the object name Qt gives the label that holds a message box's text. The
            // label is checked besides the box, as it does the drawing; with any other format
            // shown stays empty and the comparison fails.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                shown = label->textFormat() == Qt::PlainText ? label->text() : QString();
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        timer->start(10);

        ShowMessage(nullptr, kind, text);

        QCOMPARE(format, Qt::PlainText);
        // The same text, broken between phrases where it is wider than the box.
        QCOMPARE(QString(shown).remove(u'\n'), text);
    }

    // The box breaks a long line between phrases, never inside a word, and shows it unwrapped.
    void longLinesBreakBetweenPhrases_data() {
        // Texts with line ends of their own and lines too long for one row, with paths in them
        // that must not be cut.
        QTest::addColumn<QString>("text");
        QTest::newRow("import question") << ImportQuestionText(ImportOffer::TemplateOnly, "/home/u/site");
        QTest::newRow("utf-8 question") << ReadAsUtf8QuestionText("/home/u/site");
        QTest::newRow("read-only file system")
            << FileErrorReasonText(FileError("/home/u/site/zav_setting.ini", "EROFS", FileError::Action::Write,
                                             FileError::Kind::ReadOnlyFileSystem, "/home/u/site"));
    }

    void longLinesBreakBetweenPhrases() {
        QFETCH(QString, text);
        QString shown;
        // Starts as true, so a label that was not found fails the first check.
        bool wrapped = true;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, &shown, &wrapped] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                shown = label->text();
                wrapped = label->wordWrap();
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        timer->start(10);

        ShowMessage(nullptr, MessageKind::Question, text);

        QVERIFY2(!wrapped, qPrintable(shown));
        // With the line ends taken out of both, the texts must be equal: breaking may add line
        // ends, but not lose, add or move a character.
        QCOMPARE(QString(shown).remove(u'\n'), QString(text).remove(u'\n'));
        const QStringList lines = shown.split(u'\n');
        // The text's own line ends make count + 1 lines; more than that means at least one break
        // was added, so the loop has something to check.
        QVERIFY2(lines.size() > text.count(u'\n') + 1, qPrintable(shown));
        qsizetype at = 0;  // where the line ends in the text as given
        // Walks the breaks, so the last line, which has none after it, is left out. For
        // "ab、cd\nef" shown as "ab、", "cd", "ef": after the first line at is 3, where the text has
        // "c", so that break was added; after the second it is 5, where the text has its own line
        // end, and at steps over it to 6.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            at += lines[i].size();
            // The text's own breaks may stand anywhere. Leaving here also keeps its empty lines
            // away from back() below, which needs at least one character.
            if (text.at(at) == u'\n') {  // the text's own line end
                ++at;
                continue;
            }
            const QChar last = lines[i].back();
            const QChar next = lines[i + 1].front();
            // An added break is allowed behind a closing mark, a middle dot, a colon or a blank,
            // or in front of an opening bracket.
            QVERIFY2(QStringLiteral("、。）」』：・ ").contains(last) || QStringLiteral("（「『").contains(next),
                     qPrintable(lines[i] + u'|' + lines[i + 1]));
        }
    }

    // One queued entry for each of the two calls. No timer stands by to press a key, so both must
    // return without waiting for the user. The second call names no default and shows that a
    // question's default is then Yes.
    void queuedDefaultAnswerIsTheCallersDefault() {
        MessageBoxTesting::QueueDefaultAnswer();
        MessageBoxTesting::QueueDefaultAnswer();

        QCOMPARE(ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?"), MessageAnswer::No),
                 MessageAnswer::No);
        QCOMPARE(ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?")), MessageAnswer::Yes);
    }
};

// The boxes, their labels and the clipboard need the QApplication that this macro creates.
QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
