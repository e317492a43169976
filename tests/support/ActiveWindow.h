// A window shown and made the active one, as the user's click on it would, for the tests whose
// keys reach it as window shortcuts (access keys, Esc): those go to the active window alone.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace window_test {

// How long a window is given to be exposed or to become active: generous, for a machine busy
// with other builds, and spent only when the window system is that slow.
inline constexpr int kWindowWaitMs = 20000;

// Whether window is Qt's active window, the one that its shortcuts are routed to. Not
// QWidget::isActiveWindow(), which also asks the system and so is true before Qt has handled
// an activation that the system has made, and while Qt still holds the window inactive.
inline bool IsActive(const QWidget& window) { return QApplication::activeWindow() == &window; }

// Makes the shown window the active one and waits until it is. A real window system (Windows,
// also under Wine) activates a new window a moment after it is shown, and may take the
// activation away again while other programs show windows (under Wine, those of one prefix); the
// activation is then asked for again, and at last Qt's own active window is set as the system
// would set it. False (with a warning) only when the window is not active even then. Called
// right before a key that a shortcut takes: no event comes between it and a key sent at once.
inline bool MakeActive(QWidget& window) {
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts && !IsActive(window); ++attempt) {
        window.raise();
        window.activateWindow();
        if (QTest::qWaitFor([&window] { return IsActive(window); }, kWindowWaitMs / kAttempts)) break;
    }
    if (!IsActive(window)) QApplication::setActiveWindow(&window);
    if (!IsActive(window)) qWarning("the window did not become active");
    return IsActive(window);
}

// Shows window and waits until it is exposed and active.
inline bool ShowActive(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kWindowWaitMs)) qWarning("the window was not exposed");
    return MakeActive(window);
}

}  // namespace window_test
