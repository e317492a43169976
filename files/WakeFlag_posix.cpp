// The wake-up flag with the C++ library's lock and condition variable.
#include "WakeFlag.h"

#include <condition_variable>
#include <mutex>

struct WakeFlag::System {
    std::mutex mutex;
    std::condition_variable raised;
};

WakeFlag::WakeFlag() : m_system(std::make_unique<System>()) {}
WakeFlag::~WakeFlag() = default;

void WakeFlag::Raise() {
    {
        // Raised under the lock, so that a waiter between its look and its sleep cannot miss it.
        const std::lock_guard<std::mutex> lock(m_system->mutex);
        m_raised.store(true, std::memory_order_release);
    }
    m_system->raised.notify_one();
}

bool WakeFlag::WaitUntil(std::chrono::steady_clock::time_point until, std::chrono::microseconds lookFor) {
    if (Look(LookUntil(lookFor, until))) return true;
    std::unique_lock<std::mutex> lock(m_system->mutex);
    return m_system->raised.wait_until(lock, until, [this] { return Raised(); });
}

void WakeFlag::Take(std::chrono::microseconds lookFor) {
    Look(LookUntil(lookFor, std::chrono::steady_clock::time_point::max()));
    std::unique_lock<std::mutex> lock(m_system->mutex);
    m_system->raised.wait(lock, [this] { return Raised(); });
    m_raised.store(false, std::memory_order_relaxed);
}
