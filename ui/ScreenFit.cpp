/*
 * Sizes a fixed-layout window to its screen's available area and repositions what it holds. Fit
 * does the work, always from the natural size and foot positions stored at construction, so
 * repeated fits do not add up. Place and Shown centre the window after it, while Moved runs it
 * only when the frame margins have changed.
 */
#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QPoint CentredInside(const QRect& area, const QSize& size) {
    // An odd pixel left over goes above and to the left, never past the area's edge.
    const auto start = [](int edge, int room, int length) { return edge + std::max(0, (room - length + 1) / 2); };
    return {start(area.left(), area.width(), size.width()), start(area.top(), area.height(), size.height())};
}

QSize FittedWindowSize(QSize natural, QSize room, int scrollBar) {
    bool vertical = natural.height() > room.height();
    const bool horizontal = natural.width() + (vertical ? scrollBar : 0) > room.width();
    // A horizontal bar costs height and can force a vertical one: 800 x 600 in 700 x 610 with a 17
    // bar needs 617, so both show and the result is 700 x 610.
    if (horizontal) vertical = natural.height() + scrollBar > room.height();
    return {std::min(natural.width() + (vertical ? scrollBar : 0), room.width()),
            std::min(natural.height() + (horizontal ? scrollBar : 0), room.height())};
}

ScreenFit::ScreenFit(QWidget& window, QScrollArea& area, QSize natural, const std::vector<QWidget*>& foot)
    : QObject(&window), m_window(window), m_area(area), m_natural(natural),
      m_belowArea(natural.height() - area.height()) {
    for (QWidget* widget : foot) m_foot.emplace_back(widget, widget->pos());
}

void ScreenFit::Place() {
    Fit();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_window.move(CentredInside(screen->availableGeometry(), m_window.frameGeometry().size()));
}

void ScreenFit::Shown() {
    Place();
    // The window handle exists once shown; the unique connection keeps repeated shows from
    // stacking fits.
    connect(m_window.windowHandle(), &QWindow::screenChanged, this, &ScreenFit::Fit, Qt::UniqueConnection);
}

void ScreenFit::Moved() {
    const QWindow* handle = m_window.windowHandle();
    if (m_window.isVisible() && handle && handle->frameMargins() != m_fittedFrame) Fit();
}

void ScreenFit::Fit() {
    const QScreen* screen = m_window.screen();
    if (!screen) return;
    const QMargins frame = m_window.windowHandle() ? m_window.windowHandle()->frameMargins() : QMargins();
    // Stored before the resize and move below, so a Moved they trigger sees equal margins and does
    // not fit again.
    m_fittedFrame = frame;
    const QSize room = screen->availableGeometry().size().shrunkBy(frame);
    const QSize size = FittedWindowSize(m_natural, room, m_area.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_window.setFixedSize(size);
    m_area.resize(size.width(), size.height() - m_belowArea);
    // Negative where the window shrank, positive where a scroll bar widened or heightened it.
    const QPoint shift(size.width() - m_natural.width(), size.height() - m_natural.height());
    for (const auto& [widget, place] : m_foot) widget->move(place + shift);
    const QRect area = screen->availableGeometry();
    if (m_window.isVisible() && !area.contains(m_window.frameGeometry()))
        m_window.move(CentredInside(area, m_window.frameGeometry().size()));
}
