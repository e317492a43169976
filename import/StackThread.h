// A thread with a stack of a chosen size: the script engine recurses as deep as the scripts
// make it, further than a process's first thread may go. Platform code: StackThread_posix.cpp
// (pthread_attr_setstacksize) and StackThread_win.cpp (_beginthreadex with a reservation),
// chosen in CMake.
#pragma once

#include <cstddef>
#include <functional>

// Runs body with a stack of stackBytes: on a new thread whose stack reserves that much, waiting
// for it to end, or on POSIX on the calling thread itself when it is the process's first and the
// system lets its stack grow that far (a child started so). Throws std::system_error (POSIX) or
// std::runtime_error (Windows) when the system gives no thread.
void RunWithStack(std::size_t stackBytes, const std::function<void()>& body);
