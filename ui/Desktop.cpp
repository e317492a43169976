/*
 * Passes a path or a text to the desktop through Qt. Opening returns at once, while the clipboard
 * call blocks its thread during retries.
 */
#include "Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QThread>
#include <QUrl>

bool OpenInDesktop(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool PutOnClipboard(const QString& text) {
    constexpr int kTries = 10;
    constexpr unsigned long kPauseMs = 30;
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (int i = 0; i < kTries; ++i) {
        // The first try is immediate, so ten tries pause at most 9 × 30 = 270 ms.
        if (i > 0) QThread::msleep(kPauseMs);
        clipboard->setText(text);
        if (clipboard->text() == text) return true;
    }
    return false;
}
