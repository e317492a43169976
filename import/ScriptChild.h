// The child process that runs the page's scripts, under one deadline, a memory limit
// (LimitedChild.h) and a large stack (StackThread.h). The import reads the scripts in it
// (ScriptImport.h), the output runs what it writes in it (PageRun.h).
// The child is the helper program kScriptChildName where it is installed with this one (POSIX:
// it loads neither the window system's libraries nor a shared C++ library, and starts in a
// fraction of the time), else this program started again with an internal option. Each program
// that starts the child therefore calls EnterScriptChildIfAsked (ScriptChildEntry.h) first in
// main, so the child starts no window system and uses no static of another unit.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "LimitedChild.h"

// The stack of a thread that runs the engine (RunWithStack): large enough that the engine's own
// recursion limits, not the stack, stop deeply nested code and regular expressions.
inline constexpr std::size_t kScriptStack = std::size_t(64) << 20;

// The one deadline of a run of the child: from its start to its answer.
inline constexpr std::chrono::milliseconds kScriptDeadline{3000};

// What the child's own start may take beside the deadline (under Wine a process takes some
// 0.3 s to start): the deadline's parts count from the moment the child has its request, at
// the latest from this long after the parent asked, and the parent ends the child at the
// deadline plus this.
inline constexpr std::chrono::milliseconds kChildStartAllowance{1000};

// In the child: when the deadline's parts begin for a request the parent made at asked.
std::chrono::steady_clock::time_point ChildClockStart(std::chrono::steady_clock::time_point asked);

// The helper program's name, in kHelperFolder (LimitedChild.h).
inline constexpr std::string_view kScriptChildName = "zav_script_child";

// The child's executable for RunChild: the helper program when it is there and safe to run
// (HelperProgram) and does not stand in ProgramFolder, whose every file may be somebody else's;
// empty (this program) otherwise.
std::string ScriptChildProgram();
// helper, or empty when it stands in folder or beneath it (both with their links resolved).
std::string HelperOutsideFolder(const std::string& helper, const std::string& folder);

// Runs the child on request (an import's or a page run's) within deadline and the start's
// allowance.
ChildOutcome RunScriptChild(const std::string& request, std::chrono::milliseconds deadline);

// Whether this process was started as the child (with the internal option).
bool StartedAsScriptChild();

// The child's whole run: the request from standard input to answer, which sends its answer to
// standard output part by part through the function it is given, and is false for a request it
// does not know. Returns the process's exit status.
using ChildSend = std::function<void(std::string_view)>;
int ServeScriptChild(const std::function<bool(std::string_view, const ChildSend&)>& answer);
