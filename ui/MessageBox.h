// Every message box of the program goes through here: titled "ZAV Setting", with Japanese
// button texts whatever the user's locale. Tests queue the answers instead of clicking.
#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class QWidget;

enum class MessageKind { Information, Warning, Critical, Question };
enum class MessageAnswer { Ok, Yes, No, Extra };

// Shows a modal box, its text as plain text (a value holding "<h1>" shows as it stands). Information, Warning and Critical have one "OK" button; Question has
// "はい" and "いいえ", defaultAnswer (Yes or No) being the one Enter presses. Returns the
// button pressed (Esc on a question is No). extra: the caption of one more button before OK
// on a box that is no question, which closes it with Extra ("フォルダーを開く").
MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                          MessageAnswer defaultAnswer = MessageAnswer::Yes, const QString& extra = {});

// text with its lines longer than width (in metrics' pixels) broken where Japanese breaks
// between phrases: after 、。）」』：・ and a space, and before （「『. A phrase longer than width
// stays whole, for the box to wrap. The box's text goes through this, so that no line breaks
// inside a word ("読み / 込みますか").
QString BreakAtPhrases(const QString& text, const QFontMetrics& metrics, int width);

// For the tests, which are the only callers: the program itself queues nothing and records
// nothing, since Recording stays false until a test resets or queues.
namespace MessageBoxTesting {
// Whether ShowMessage records its texts: from the first Reset, QueueAnswer or
// QueueDefaultAnswer on.
bool& Recording();
// While answers are queued, ShowMessage shows nothing and returns the next one.
void QueueAnswer(MessageAnswer answer);
// Queues pressing Enter: ShowMessage returns the box's default answer.
void QueueDefaultAnswer();
// The texts of every box ShowMessage was asked for (shown or answered from the queue).
QStringList& ShownTexts();
// Kinds, in the same order as ShownTexts.
QList<MessageKind>& ShownKinds();
void Reset();
}  // namespace MessageBoxTesting
