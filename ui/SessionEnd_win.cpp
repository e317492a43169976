// The session's end on Windows: WM_QUERYENDSESSION reaches Qt's session manager as a save
// request, and WM_ENDSESSION, after which the system may end the process at any moment, is
// caught before Qt sees it.
#include "SessionEnd.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSessionManager>

#include <windows.h>

namespace {

class EndSessionFilter : public QObject, public QAbstractNativeEventFilter {
public:
    EndSessionFilter(QObject* owner, std::function<void()> save) : QObject(owner), m_save(std::move(save)) {
        qApp->installNativeEventFilter(this);
    }
    ~EndSessionFilter() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // wParam FALSE: the end was called off, and the session goes on.
        if (msg->message != WM_ENDSESSION || !msg->wParam) return false;
        // Each of the program's top-level windows gets the message; the first one saves.
        if (!m_saved) {
            m_saved = true;
            m_save();
            // Not quit(), as Qt itself would do here: that asks the windows to close, and the
            // window would ask the exit question while the system waits for the answer.
            QCoreApplication::exit(0);
        }
        *result = 0;
        return true;
    }

private:
    std::function<void()> m_save;
    bool m_saved = false;
};

}  // namespace

void WatchSessionEnd(QObject* owner, std::function<void()> save) {
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, owner, [save](QSessionManager&) { save(); });
    new EndSessionFilter(owner, std::move(save));
}
