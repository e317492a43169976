// This program's own executable run again as a child under hard limits, and what the child
// needs of the system. The parent gives the child its input on standard input and takes its
// answer from standard output; the system, not the child, enforces the limits. Platform code:
// LimitedChild_posix.cpp (posix_spawn, prlimit before the child has its input, kill) and
// LimitedChild_win.cpp (a Job object with a process memory limit and kill-on-close,
// TerminateProcess), chosen in CMake.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

struct ChildLimits {
    std::chrono::milliseconds deadline;  // from the start; the child is ended when it passes
    std::size_t memoryBytes;             // the child's address space (POSIX) or commit (Windows)
    // How far the child's first thread may grow its stack (POSIX; 0: as far as this process's),
    // so that the child can run deep code there instead of starting a thread for it.
    std::size_t mainStackBytes = 0;
};

struct ChildOutcome {
    enum class End {
        Exited,      // ended by itself; exitCode holds its status
        TimedOut,    // ended by the parent at the deadline, or by the system's CPU limit
        Crashed,     // ended by a signal or an exception of the system
        OverMemory,  // ended by the parent when its memory passed limits.memoryBytes
        NotStarted   // the system could not start it
    };
    End end = End::NotStarted;
    int exitCode = 0;
    std::string output;  // what it wrote on standard output, at most maxOutput bytes
};

// Starts executable (empty: this program's own) with the one argument option, writes input to its standard
// input and closes it, reads its standard output (an answer longer than maxOutput ends it as
// Crashed), and waits for it to end within limits.deadline. Standard error is the parent's.
// What the child wrote before it was ended is kept in output. On Windows the parent also
// watches the child's commit while it waits and ends it beyond the limit (OverMemory), since
// not every system enforces a Job object's limit; on POSIX the system's address-space limit
// holds.
ChildOutcome RunChild(const std::string& executable, std::string_view option, std::string_view input,
                      const ChildLimits& limits, std::size_t maxOutput);
inline ChildOutcome RunSelfAsChild(std::string_view option, std::string_view input, const ChildLimits& limits,
                                   std::size_t maxOutput) {
    return RunChild({}, option, input, limits, maxOutput);
}

// Where the helper programs stand, from the folder of the program (CMake gives it as installed,
// and the build lays its programs out the same way).
inline constexpr std::string_view kHelperFolder = ZAV_HELPER_FOLDER;

// A helper program installed with this one, for RunChild: the executable name in the folder
// kHelperFolder, given relative to the folder of program (POSIX: this program's own file, its
// links resolved, when none is given). Empty when there is none that is safe to run: a regular
// file (not a link) that this user may run, which only its owner, root or this user, can change,
// in folders of which the same holds; also when this program's file was replaced while it runs.
// Windows has no helpers (the program is one executable).
std::string HelperProgram(std::string_view name);
std::string HelperProgramBeside(const std::string& program, std::string_view name);

// In a child: whether this process was started with option as its one argument. Reads the
// system's record of the command line, so it works before main.
bool StartedWithOption(std::string_view option);

// In a child, first: the memory allocator set for one short run that grows its heap fast.
void PrepareChildProcess();

// In a child: the whole of standard input, and text written to standard output, unbuffered and
// in binary mode.
std::string ReadStandardInput();
void WriteStandardOutput(std::string_view text);
