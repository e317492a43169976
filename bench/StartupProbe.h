// Start-up measurement only (the start-up benchmark builds the program with it): the program
// quits right after a window of it is first painted, so that a run times the way from the
// program's start to the first shown window, not its way out. Exits with 3 when nothing is
// painted in 10 s.
#pragma once

#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

class QuitAfterFirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->isWindow() && !m_seen) {
            m_seen = true;
            // Leave on the next turn of the event loop, once the whole window is painted, at
            // once: tearing the window down is no part of the start-up (and closing it would
            // ask the exit question).
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// Call after creating the application and before showing any window.
inline void QuitAfterFirstPaint() {
    qApp->installEventFilter(new QuitAfterFirstPaintFilter(qApp));
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });
}
