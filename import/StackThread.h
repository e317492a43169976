// A thread with a stack of a chosen size: the script engine recurses as deep as the scripts
// make it, further than a process's first thread may go. Platform code: StackThread_posix.cpp
// (pthread_attr_setstacksize) and StackThread_win.cpp (_beginthreadex with a reservation),
// chosen in CMake.
#pragma once

#include <cstddef>
#include <functional>

// Runs body on a new thread whose stack reserves stackBytes, and waits for it to end. Throws
// std::system_error (POSIX) or std::runtime_error (Windows) when the system gives no thread.
void RunWithStack(std::size_t stackBytes, const std::function<void()>& body);
