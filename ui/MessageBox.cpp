#include "MessageBox.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <optional>

#include "Desktop.h"

namespace {

// An empty entry stands for Enter: the default answer.
QList<std::optional<MessageAnswer>>& Queue() {
    static QList<std::optional<MessageAnswer>> queue;
    return queue;
}

// Room in a title bar beside the title: the window's icon, its close box and the frame.
constexpr int kTitleBarRoom = 120;

// QMessageBox sizes itself to its text, so a short text cuts the title in the title bar. Call
// it last: setting the icon or a button lays the box out anew.
void MakeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The width of a text that scrolls, in average characters.
constexpr int kScrolledTextChars = 60;

// A text taller than two thirds of the screen scrolls inside the box, so that the box and its
// buttons stay on the screen. Call it before MakeRoomForTitle.
void KeepOnScreen(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !label) return;
    const QRect available = box.screen()->availableGeometry();
    const int room = available.height() * 2 / 3;
    const int width = std::min(label->fontMetrics().averageCharWidth() * kScrolledTextChars, available.width() * 3 / 4);
    label->setWordWrap(true);
    if (label->heightForWidth(width) <= room) return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(&box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(label);
    scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width(), room);
    grid->addWidget(scroll, row, column, rows, columns);
}

// The widest line the box's label keeps unwrapped: QMessageBox wraps its text past half the
// screen or 500 pixels, less the icon and the margins.
int UnwrappedWidth(const QMessageBox& box) {
    const int half = box.screen() ? box.screen()->availableGeometry().width() / 2 : 500;
    return std::min(half, 500) - 120;
}

// Ctrl+C puts the box's title, text and buttons on the clipboard, as a Windows message box does
// (and Qt's on Windows only), so that a user on any system can paste what a box said into a
// mail or a question. The text as shown, its phrase breaks included.
void CopyOnCtrlC(QMessageBox& box) {
    auto* copy = new QAction(&box);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(copy, &QAction::triggered, &box, [&box] {
        const QString separator = QStringLiteral("---------------------------\n");
        QString text = separator + box.windowTitle() + u'\n' + separator + box.text() + u'\n' + separator;
        for (const QAbstractButton* button : box.buttons()) text += button->text() + QStringLiteral("   ");
        PutOnClipboard(text + u'\n' + separator);
    });
    box.addAction(copy);
}

}  // namespace

QString BreakAtPhrases(const QString& text, const QFontMetrics& metrics, int width) {
    static const QString after = QStringLiteral("、。）」』：・ ");
    static const QString before = QStringLiteral("（「『");
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (metrics.horizontalAdvance(line) <= width) {
            lines << line;
            continue;
        }
        // The phrases: each ends after a closing mark or starts at an opening one.
        QStringList phrases{QString()};
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (before.contains(c) && !phrases.last().isEmpty()) phrases << QString();
            phrases.last() += c;
            if (after.contains(c) && i + 1 < line.size()) phrases << QString();
        }
        QString current;
        for (const QString& phrase : phrases) {
            if (!current.isEmpty() && metrics.horizontalAdvance(current + phrase) > width) {
                lines << current;
                current.clear();
            }
            current += phrase;
        }
        lines << current;
    }
    return lines.join(u'\n');
}

MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const QString& text, MessageAnswer defaultAnswer,
                          const QString& extra) {
    if (MessageBoxTesting::Recording()) {
        MessageBoxTesting::ShownTexts().append(text);
        MessageBoxTesting::ShownKinds().append(kind);
    }
    if (!Queue().isEmpty()) {
        const std::optional<MessageAnswer> answer = Queue().takeFirst();
        if (answer) return *answer;
        return kind == MessageKind::Question ? defaultAnswer : MessageAnswer::Ok;
    }

    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("ZAV Setting"));
    // The texts carry values and engine messages from the site's files: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(BreakAtPhrases(text, box.fontMetrics(), UnwrappedWidth(box)));
    CopyOnCtrlC(box);
    switch (kind) {
        case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
        case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageKind::Critical: box.setIcon(QMessageBox::Critical); break;
        case MessageKind::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (kind != MessageKind::Question) {
        QPushButton* more = extra.isEmpty() ? nullptr : box.addButton(extra, QMessageBox::ActionRole);
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        KeepOnScreen(box);
        MakeRoomForTitle(box);
        box.exec();
        return more && box.clickedButton() == more ? MessageAnswer::Extra : MessageAnswer::Ok;
    }
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    box.setDefaultButton(defaultAnswer == MessageAnswer::No ? no : yes);
    box.setEscapeButton(no);
    KeepOnScreen(box);
    MakeRoomForTitle(box);
    box.exec();
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
}

namespace MessageBoxTesting {

bool& Recording() {
    static bool recording = false;
    return recording;
}

void QueueAnswer(MessageAnswer answer) {
    Recording() = true;
    Queue().append(answer);
}

void QueueDefaultAnswer() {
    Recording() = true;
    Queue().append(std::nullopt);
}

QStringList& ShownTexts() {
    static QStringList texts;
    return texts;
}

QList<MessageKind>& ShownKinds() {
    static QList<MessageKind> kinds;
    return kinds;
}

void Reset() {
    Recording() = true;
    Queue().clear();
    ShownTexts().clear();
    ShownKinds().clear();
}

}  // namespace MessageBoxTesting
