#include "MessageBox.h"

#include <QList>
#include <QMessageBox>
#include <QPushButton>

namespace {

QList<MessageAnswer>& Queue() {
    static QList<MessageAnswer> queue;
    return queue;
}

}  // namespace

MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const QString& text) {
    MessageBoxTesting::ShownTexts().append(text);
    MessageBoxTesting::ShownKinds().append(kind);
    if (!Queue().isEmpty()) return Queue().takeFirst();

    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("ZAV Setting"));
    box.setText(text);
    switch (kind) {
        case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
        case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageKind::Critical: box.setIcon(QMessageBox::Critical); break;
        case MessageKind::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (kind != MessageKind::Question) {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return MessageAnswer::Ok;
    }
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
}

namespace MessageBoxTesting {

void QueueAnswer(MessageAnswer answer) { Queue().append(answer); }

QStringList& ShownTexts() {
    static QStringList texts;
    return texts;
}

QList<MessageKind>& ShownKinds() {
    static QList<MessageKind> kinds;
    return kinds;
}

void Reset() {
    Queue().clear();
    ShownTexts().clear();
    ShownKinds().clear();
}

}  // namespace MessageBoxTesting
