// The session's end on POSIX systems: SIGTERM, SIGHUP and SIGINT reach the event loop through a
// socket pair (a signal handler may only write to it), and the session manager's save request.
#include "SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalSockets[2] = {-1, -1};

void OnEndSignal(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full socket already holds the news.
    [[maybe_unused]] const ssize_t ignored = write(g_signalSockets[0], &byte, 1);
}

}  // namespace

void WatchSessionEnd(QObject* owner, std::function<void()> save) {
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, owner, [save](QSessionManager&) { save(); });
    if (g_signalSockets[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0) return;
    fcntl(g_signalSockets[0], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [save] {
        char bytes[16];
        [[maybe_unused]] const ssize_t ignored = read(g_signalSockets[1], bytes, sizeof bytes);
        save();
        // Not quit(): that asks the windows to close, and the window would ask the exit question.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}
