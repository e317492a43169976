// Baseline of the start-up benchmark: a bare Qt window of the main window's size that shows
// one Japanese label in the main window's 9-point font, so that both pay for the font system.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "StartupProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QuitAfterFirstPaint();
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZAV_Setting"));
    QFont font = QApplication::font();
    font.setPointSize(9);
    window.setFont(font);
    window.setFixedSize(640, 582);
    auto* label = new QLabel(QStringLiteral("基本設定"), &window);
    label->move(16, 8);
    window.show();
    return app.exec();
}
