// The child process that runs the page's scripts: this program started again with an internal
// option, under one deadline, a memory limit and a large stack (LimitedChild.h). The import
// reads the scripts in it (ScriptImport.h), the output runs what it writes in it (PageRun.h).
// The child ends before main, so it starts no window system, whatever program links this.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "LimitedChild.h"

// The stack of a thread that runs the engine: large enough that the engine's own recursion
// limits, not the stack, stop deeply nested code and regular expressions.
inline constexpr std::size_t kScriptStack = std::size_t(64) << 20;

// The one deadline of a run of the child: from its start to its answer.
inline constexpr std::chrono::milliseconds kScriptDeadline{3000};

// Runs the child on request (an import's or a page run's) within deadline.
ChildOutcome RunScriptChild(const std::string& request, std::chrono::milliseconds deadline);
