// The one message box function: its question's default button, pressed with Enter.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "MessageBox.h"
#include "Messages.h"
#include "SettingsRecord.h"

class MessageBoxTest : public QObject {
    Q_OBJECT

private:
    // Presses key on the box once it is up, and notes the caption of its default button.
    void PressOnceShown(Qt::Key key, QString* defaultCaption) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, key, defaultCaption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            if (box->defaultButton()) *defaultCaption = box->defaultButton()->text();
            QTest::keyClick(box, key);
        });
        timer->start(10);
    }

private slots:
    void init() { MessageBoxTesting::Reset(); }

    void enterGivesTheDefaultAnswer_data() {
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
        QCOMPARE(defaultCaption, caption);
    }

    void escapeIsNoWhateverTheDefault() {
        QString defaultCaption;
        PressOnceShown(Qt::Key_Escape, &defaultCaption);

        const MessageAnswer answer =
            ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?"), MessageAnswer::Yes);

        QCOMPARE(answer, MessageAnswer::No);
    }

    // The longest notice the import makes: every line with a long value, more lines than shown.
    void longestImportNoticeFitsTheScreen() {
        std::vector<ImportFinding> findings;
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
            shownAt = box->frameGeometry();
            available = box->screen()->availableGeometry();
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer->start(10);

        ShowMessage(nullptr, MessageKind::Warning, ImportNoticeText(findings));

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
        QTest::addColumn<MessageKind>("kind");
        QTest::newRow("information") << MessageKind::Information;
        QTest::newRow("warning") << MessageKind::Warning;
        QTest::newRow("critical") << MessageKind::Critical;
        QTest::newRow("question") << MessageKind::Question;
    }

    void markupInATextShowsAsItStands() {
        QFETCH(MessageKind, kind);
        const QString text = QStringLiteral("Action1 の「<h1>出力しました</h1><!--」はページで実行するとエラーになります");
        Qt::TextFormat format = Qt::RichText;
        QString shown;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, &format, &shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            format = box->textFormat();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                shown = label->textFormat() == Qt::PlainText ? label->text() : QString();
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        timer->start(10);

        ShowMessage(nullptr, kind, text);

        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, text);
    }

    void queuedDefaultAnswerIsTheCallersDefault() {
        MessageBoxTesting::QueueDefaultAnswer();
        MessageBoxTesting::QueueDefaultAnswer();

        QCOMPARE(ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?"), MessageAnswer::No),
                 MessageAnswer::No);
        QCOMPARE(ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?")), MessageAnswer::Yes);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
