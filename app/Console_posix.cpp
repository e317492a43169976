/*
 * Serves the console through descriptors, C streams and environment variables, converting text
 * between the locale's encoding and QString.
 */
#include "Console.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

void OpenClosedStandardDescriptors() {
    // Ascending order matters: open takes the lowest free number, so with 0 and 2 closed it
    // normally lands on each directly.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Without O_CLOEXEC: the child's descriptor is the null device too.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // Closing here would undo the repair when opened is fd itself.
        if (opened < 0 || opened == fd) continue;
        dup2(opened, fd);
        close(opened);
    }
}

QStringList ProgramArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void ShowConsoleText(const QString& text, bool toError) {
    std::fputs(text.toLocal8Bit().constData(), toError ? stderr : stdout);
}

bool HasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }
