#include "StackThread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <system_error>

#include "Sanitizer.h"

namespace {
void* RunBody(void* body) {
    (*static_cast<const std::function<void()>*>(body))();
    return nullptr;
}

// Whether the calling thread is the process's first and may grow its stack by stackBytes: a
// child started with that stack limit (ChildLimits::mainStackBytes). Under AddressSanitizer the
// first thread keeps the stack the sanitizer measured at the start.
bool MainStackReaches(std::size_t stackBytes) {
    if (kAddressSanitizer || ::gettid() != ::getpid()) return false;
    rlimit limit{};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0) return false;
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= stackBytes;
}

}  // namespace

void RunWithStack(std::size_t stackBytes, const std::function<void()>& body) {
    // A thread's start costs more than a short script.
    if (MainStackReaches(stackBytes)) {
        body();
        return;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, RunBody, const_cast<std::function<void()>*>(&body));
    pthread_attr_destroy(&attributes);
    if (error != 0) throw std::system_error(error, std::generic_category(), "thread");
    pthread_join(thread, nullptr);
}
