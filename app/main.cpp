// Entry point: runs Main, then the event loop until the window closes.
#include <QApplication>

#include "Startup.h"
#include "frmMain.h"

#ifdef ZAV_STARTUP_PROBE
#include "StartupProbe.h"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#ifdef ZAV_STARTUP_PROBE
    QuitAfterFirstPaint();
#endif
    // Lives for the whole run; the window reads and writes it.
    static SettingsRecord record;
    const std::unique_ptr<frmMain> window = Main(record);
    if (!window) return 1;  // another instance has this folder open
    return app.exec();
}
