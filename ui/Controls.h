// The controls of the program's window, made to its fixed layout (pixels at 96 dots per inch):
// group boxes, labels, text boxes with their typing limits, the input-method preference and
// the number boxes' forms, drop-down lists, buttons and the report list. The group boxes' style
// is FrameStyle.h's, the window's place on the screen ScreenFit.h's, what screen readers hear
// Accessibility.h's.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "Numbers.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyle;
class ActionListView;
class QWidget;

// What a text box does with the input method (the Japanese conversion input) at its focus.
enum class Ime {
    Leave,  // as the user has it
    On,     // switched on when the box receives the focus (Windows)
    Off     // switched off, and the user cannot switch it on in the box
};

// A control's place in its parent: left, top, width, height.
struct Rect {
    int x, y, w, h;
};

// A group box with its caption, drawn in style (MakeFrameStyle's, not owned) and heard by its
// caption.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, Rect at, QStyle* style);

// A single-line label that sizes itself to its text and takes no focus. A text reaching right
// (in the parent's coordinates; 0 for no limit) is set closer, so that nothing hides behind
// the control that follows: the layout was drawn for a narrower font.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int right);

// A single-line text box. maxLength (0: none) limits typing only: a longer text set by the
// program shows whole and can be shortened but not lengthened, and a paste keeps its first
// characters up to the limit.
QLineEdit* MakeEdit(QWidget* parent, const char* name, Rect at, int maxLength, Qt::Alignment alignment, Ime ime);

// Makes a box from MakeEdit one for a whole number of width: full-width digits, signs and
// separators (typed with the IME on, or pasted) become their half-width forms at once, and on
// leaving the box a number shows as the integer the output writes ("2.5" as "2", halves to the
// even neighbour; " +12" as "12"). A text that is no number, or out of range, stays as typed,
// for the output to name.
void MakeNumberBox(QLineEdit* edit, IntWidth width);

// The numbers a box can hold: its field's range, narrowed by its typing limit (4 characters:
// -999 to 9999).
struct NumberRange {
    std::int64_t least;
    std::int64_t most;
};
NumberRange BoxRange(const QLineEdit* edit, IntWidth width);

// A drop-down list that takes no typed text.
QComboBox* MakeCombo(QWidget* parent, const char* name, Rect at);

// A push button with its access key, never the default button; Enter and Return press it
// while it has the focus, as Space does.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, Rect at);

// A report list over a model of its rows: one row per entry, left-aligned headers, the columns
// at their widths, rows in the order given (no sorting), whole rows selected (several with
// Shift and Ctrl), rows dragged inside the list, nothing editable in place.
ActionListView* MakeReportList(QWidget* parent, const char* name, Rect at, const QStringList& headers,
                               const std::vector<int>& widths);
