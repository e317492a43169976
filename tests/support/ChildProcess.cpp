/*
 * Forks a child for a test's body and polls it until it exits or the limit passes. In such a child
 * BecomeNobody gives up root for good, with the ids NobodyIds looks up.
 */
#include "ChildProcess.h"

#include <csignal>
#include <exception>
#include <thread>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<int> RunInChild(const std::function<int()>& body, std::chrono::milliseconds limit) {
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        int result = 254;
        try {
            result = body();
        } catch (...) {
            result = 253;
        }
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(result);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            // Collects the killed child so that no zombie stays behind.
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

std::optional<UserIds> NobodyIds() {
    const passwd* user = getpwnam("nobody");
    if (!user) return std::nullopt;
    const group* nogroup = getgrnam("nogroup");
    return UserIds{user->pw_uid, nogroup ? nogroup->gr_gid : user->pw_gid};
}

bool BecomeNobody() {
    const std::optional<UserIds> ids = NobodyIds();
    if (!ids || geteuid() != 0) return false;
    // The groups go first: after setuid the process has no right to change them.
    return setgroups(0, nullptr) == 0 && setgid(ids->gid) == 0 && setuid(ids->uid) == 0 && geteuid() == ids->uid;
}
