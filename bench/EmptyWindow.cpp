// Baseline of the start-up benchmark: an empty Qt window of the main window's size.
#include <QApplication>
#include <QWidget>

#include "StartupProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QuitAfterFirstPaint();
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZAV_Setting"));
    window.setFixedSize(640, 582);
    window.show();
    return app.exec();
}
