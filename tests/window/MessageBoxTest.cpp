// The one message box function: its question's default button, pressed with Enter.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MessageBox.h"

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

        const MessageAnswer answer = ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?"), MessageAnswer::Yes);

        QCOMPARE(answer, MessageAnswer::No);
    }

    void queuedDefaultAnswerIsTheCallersDefault() {
        MessageBoxTesting::QueueDefaultAnswer();
        MessageBoxTesting::QueueDefaultAnswer();

        QCOMPARE(ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?"), MessageAnswer::No), MessageAnswer::No);
        QCOMPARE(ShowMessage(nullptr, MessageKind::Question, QStringLiteral("?")), MessageAnswer::Yes);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
