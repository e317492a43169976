#include "LimitedChild.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Sanitizer.h"

namespace {

// AddressSanitizer reserves terabytes of address space for its shadow; an address-space limit
// would stop such a build's child before it starts. Its heap limit and the deadline still hold.
constexpr bool kLimitAddressSpace = !kAddressSanitizer;

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// The system's limits for the child, set by the parent before the child has its input: it
// reads no script before then.
void LimitChild(pid_t pid, const ChildLimits& limits) {
    if (kLimitAddressSpace) {
        const rlimit memory{limits.memoryBytes, limits.memoryBytes};
        ::prlimit(pid, RLIMIT_AS, &memory, nullptr);
    }
    // The CPU limit backs the deadline up should the parent itself stop.
    const rlim_t seconds = static_cast<rlim_t>(limits.deadline.count() / 1000 + 1);
    const rlimit cpu{seconds, seconds + 1};
    ::prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
}

// The stack limit raised to bytes while a child is spawned, so that the child's first thread
// may grow its stack that far: the system lays a new program's memory out below its stack by
// the limit at its start, so only a limit it starts with leaves the room free. Nothing of this
// process's own threads changes (their stacks are made), and the old limit is back after.
class StackLimitWhileSpawning {
public:
    explicit StackLimitWhileSpawning(std::size_t bytes) {
        if (bytes == 0 || ::getrlimit(RLIMIT_STACK, &m_old) != 0) return;
        const auto wanted = static_cast<rlim_t>(bytes);
        if (m_old.rlim_cur == RLIM_INFINITY || m_old.rlim_cur >= wanted) return;
        if (m_old.rlim_max != RLIM_INFINITY && m_old.rlim_max < wanted) return;  // the child makes a thread
        const rlimit raised{wanted, m_old.rlim_max};
        m_raised = ::setrlimit(RLIMIT_STACK, &raised) == 0;
    }
    ~StackLimitWhileSpawning() {
        if (m_raised) ::setrlimit(RLIMIT_STACK, &m_old);
    }
    StackLimitWhileSpawning(const StackLimitWhileSpawning&) = delete;
    StackLimitWhileSpawning& operator=(const StackLimitWhileSpawning&) = delete;

private:
    rlimit m_old{};
    bool m_raised = false;
};

// Starts the child with its standard input and output on the two ends given and nothing else
// of this process open; the spawn does not copy this process's memory as fork would.
pid_t StartChild(const std::string& executable, int input, int output, const std::string& option,
                 std::size_t mainStackBytes) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A child whose parent ignores SIGPIPE would inherit that; it takes the default.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::string program = executable.empty() ? std::string("/proc/self/exe") : executable;
    char* argv[] = {program.data(), const_cast<char*>(option.c_str()), nullptr};
    pid_t pid = -1;
    int error = 0;
    {
        const StackLimitWhileSpawning stack(mainStackBytes);
        error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int RemainingMs(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

ChildOutcome RunChild(const std::string& executable, std::string_view option, std::string_view input,
                      const ChildLimits& limits, std::size_t maxOutput) {
    ChildOutcome outcome;
    // A socket for the input, so that writing to a child that has gone raises no SIGPIPE.
    int inPair[2];
    int outPipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) != 0) return outcome;
    Fd inParent(inPair[0]), inChild(inPair[1]);
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return outcome;
    Fd outParent(outPipe[0]), outChild(outPipe[1]);
    const std::string optionText(option);
    const auto end = std::chrono::steady_clock::now() + limits.deadline;

    const pid_t pid = StartChild(executable, inChild.fd, outChild.fd, optionText, limits.mainStackBytes);
    if (pid < 0) return outcome;
    LimitChild(pid, limits);
    inChild.Close();
    outChild.Close();
    ::fcntl(inParent.fd, F_SETFL, ::fcntl(inParent.fd, F_GETFL) | O_NONBLOCK);

    std::size_t written = 0;
    if (input.empty()) inParent.Close();
    bool timedOut = false;
    bool tooLong = false;
    char buffer[65536];
    while (outParent.fd >= 0) {
        pollfd fds[2] = {{outParent.fd, POLLIN, 0}, {inParent.fd, POLLOUT, 0}};
        const int waitMs = RemainingMs(end);
        if (waitMs == 0) {
            timedOut = true;
            break;
        }
        const int ready = ::poll(fds, inParent.fd >= 0 ? 2 : 1, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (inParent.fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::send(inParent.fd, input.data() + written, input.size() - written, MSG_NOSIGNAL);
            if (n > 0) written += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) inParent.Close();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(outParent.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                outParent.Close();
                break;
            }
            outcome.output.append(buffer, static_cast<std::size_t>(n));
            if (outcome.output.size() > maxOutput) {
                tooLong = true;
                break;
            }
        }
    }
    inParent.Close();
    if (timedOut && outParent.fd >= 0) {
        // What the child wrote before its end is still in the pipe: the parts it sent are kept.
        ::kill(pid, SIGKILL);
        for (;;) {
            const ssize_t n = ::read(outParent.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            outcome.output.append(buffer, static_cast<std::size_t>(n));
            if (outcome.output.size() > maxOutput) break;
        }
    }
    outParent.Close();
    int status = 0;
    // The answer is complete once standard output closes; the child's end follows at once,
    // unless it keeps running with its output closed.
    // The wait sleeps on a descriptor of the child that becomes readable when it ends, so the
    // parent wakes the moment it does, and no later than the deadline.
    pid_t done = 0;
    if (!timedOut && !tooLong) {
        Fd child(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
        for (;;) {
            done = ::waitpid(pid, &status, WNOHANG);
            const int waitMs = RemainingMs(end);
            if (done != 0 || waitMs == 0) break;
            if (child.fd >= 0) {
                pollfd fd{child.fd, POLLIN, 0};
                ::poll(&fd, 1, waitMs);
            } else {
                ::usleep(100);  // a kernel without pidfd_open
            }
        }
    }
    if (done <= 0) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (!tooLong) timedOut = true;
    }
    if (timedOut) {
        outcome.end = ChildOutcome::End::TimedOut;
    } else if (tooLong) {
        outcome.end = ChildOutcome::End::Crashed;
    } else if (WIFEXITED(status)) {
        outcome.end = ChildOutcome::End::Exited;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        outcome.end = ChildOutcome::End::TimedOut;
    } else {
        outcome.end = ChildOutcome::End::Crashed;
    }
    return outcome;
}

namespace {

// Whether only root or this user can change what st describes.
bool OnlyOwnerChanges(const struct stat& st) {
    return (st.st_uid == 0 || st.st_uid == ::geteuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool SafeFolder(const std::filesystem::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && OnlyOwnerChanges(st);
}

}  // namespace

std::string HelperProgramBeside(const std::string& program, std::string_view name) {
    const std::filesystem::path folder =
        (std::filesystem::path(program).parent_path() / kHelperFolder).lexically_normal();
    const std::filesystem::path helper = folder / name;
    struct stat st {};
    if (::lstat(helper.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !OnlyOwnerChanges(st)) return {};
    if (::access(helper.c_str(), X_OK) != 0) return {};
    // Whoever may rename in a folder on the way could put another file in the helper's place.
    if (!SafeFolder(folder) || !SafeFolder(folder.parent_path())) return {};
    return helper.string();
}

std::string HelperProgram(std::string_view name) {
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    // A program replaced while it runs (an upgrade) would start the new version's helper, which
    // may speak otherwise; its own file still runs as the child.
    if (error || self.ends_with(" (deleted)")) return {};
    return HelperProgramBeside(self, name);
}

bool StartedWithOption(std::string_view option) {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t first = line.find('\0');
    if (first == std::string::npos) return false;
    const std::string expected = std::string(option) + '\0';
    return line.compare(first + 1, std::string::npos, expected) == 0;
}

void PrepareChildProcess() {
    // The heap grows in large steps, and an engine on a thread of its own (RunWithStack) takes
    // its memory from it instead of from a heap of its own grown page by page.
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_TOP_PAD, 16 << 20);
}

std::string ReadStandardInput() {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

void WriteStandardOutput(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}
