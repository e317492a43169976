// The small widget kit of the program's window: controls made to the window's fixed layout
// (pixels at 96 dots per inch), the group box style, typing limits, the input-method
// preference, and the window's place on the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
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

struct Rect {
    int x, y, w, h;
};

// A style for group boxes over the given one (taking ownership): the frame's top line runs
// through the middle of the caption, which stands indented and with a gap on either side,
// the same under every style, so that the first row of controls 16 pixels below the box's
// top stays clear of the line.
QStyle* MakeFrameStyle(QStyle* base);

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

// The top-left corner of a window of this size (frame included) centred in area; a window
// larger than area starts at its top and left edges, so that the title bar stays reachable.
QPoint CentredInside(const QRect& area, const QSize& size);

// The size of a window whose natural size (frame excluded) may not fit room, the screen's
// available area less the frame: the natural size where it fits; otherwise the window takes
// the room in the dimension that does not fit, and its scrolled part a scroll bar of extent
// scrollBar there, which widens (or heightens) the window where room is left for it.
QSize FittedWindowSize(QSize natural, QSize room, int scrollBar);

// Opens folder in the desktop's file manager (Explorer on Windows), without waiting for it.
void OpenFolder(const std::string& folder);

// What screen readers hear (AT-SPI on Linux, UI Automation on Windows): a plain top-level
// widget is a frame (a window of its own) named by its title, and a drop-down list is named by
// its accessible name, its current choice being its value. Qt's own Linux drop-down list takes
// the current choice as its name. Installed once for the whole program; safe to call again.
void InstallAccessibleRoles();
