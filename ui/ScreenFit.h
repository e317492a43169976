// A window of a fixed layout on its screen: where it stands, and how it fits a screen smaller
// than the layout.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <utility>
#include <vector>

class QScrollArea;
class QWidget;

// The top-left corner of a window of this size (frame included) centred in area; a window
// larger than area starts at its top and left edges, so that the title bar stays reachable.
QPoint CentredInside(const QRect& area, const QSize& size);

// The size of a window whose natural size (frame excluded) may not fit room, the screen's
// available area less the frame: the natural size where it fits; otherwise the window takes
// the room in the dimension that does not fit, and its scrolled part a scroll bar of extent
// scrollBar there, which widens (or heightens) the window where room is left for it.
QSize FittedWindowSize(QSize natural, QSize room, int scrollBar);

// Keeps a window of a fixed layout on its screen. Display scaling multiplies the layout: at
// 150 % on 1366 x 768 or 200 % on 1920 x 1080 the window would be taller than the screen. It
// then takes the screen's available area (taskbar excluded), the part in the scroll area
// scrolls, and the widgets below that part keep their place at the window's bottom right. A
// shown window that no longer fits its screen moves inside it.
class ScreenFit : public QObject {
public:
    // window: of the fixed size natural (frame excluded), which owns the fit; area: the part
    // that scrolls, at the window's top and its full width, the rest of the window below it;
    // foot: the widgets below area, each where the natural layout puts it now.
    ScreenFit(QWidget& window, QScrollArea& area, QSize natural, const std::vector<QWidget*>& foot);

    // Fits the window to its screen and centres it on the primary screen.
    void Place();
    // From the window's showEvent, for a show that is not spontaneous: its frame is known now.
    // Places the window, and fits it again on each new screen.
    void Shown();
    // From the window's moveEvent: on X11 the window manager reparents the shown window into
    // its frame and reports the frame's margins then; the window's place on the screen changes
    // with it, and the fit, made with no frame, is made again with the real one. A move by the
    // user leaves the margins as they were.
    void Moved();

private:
    void Fit();

    QWidget& m_window;
    QScrollArea& m_area;
    QSize m_natural;
    int m_belowArea;                                // the natural height below the scroll area
    std::vector<std::pair<QWidget*, QPoint>> m_foot;  // each with its place in the natural layout
    QMargins m_fittedFrame;                         // the frame's margins of the last fit
};
