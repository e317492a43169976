/*
 * Hands the caller's function object to a new thread through a void pointer and blocks until that
 * thread has ended.
 */
#include "StackThread.h"

#include <windows.h>

#include <process.h>

#include <cstdint>
#include <stdexcept>

namespace {
unsigned __stdcall RunBody(void* body) {
    (*static_cast<const std::function<void()>*>(body))();
    return 0;
}
}  // namespace

void RunWithStack(std::size_t stackBytes, const std::function<void()>& body) {
    // The thread gets body's address, not a copy, so this function must not return before the wait
    // below ends.
    const uintptr_t thread =
        _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), RunBody, const_cast<std::function<void()>*>(&body),
                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) throw std::runtime_error("thread");
    WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
    CloseHandle(reinterpret_cast<HANDLE>(thread));
}
