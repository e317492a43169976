// The wake-up flag with Windows' slim reader/writer lock and condition variable.
#include "WakeFlag.h"

#include <windows.h>

#include <algorithm>

struct WakeFlag::System {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE raised = CONDITION_VARIABLE_INIT;
};

namespace {

class Locked {
public:
    explicit Locked(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~Locked() { ReleaseSRWLockExclusive(&m_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SRWLOCK& m_lock;
};

}  // namespace

WakeFlag::WakeFlag() : m_system(std::make_unique<System>()) {}
WakeFlag::~WakeFlag() = default;

void WakeFlag::Raise() {
    {
        // Raised under the lock, so that a waiter between its look and its sleep cannot miss it.
        const Locked locked(m_system->lock);
        m_raised.store(true, std::memory_order_release);
    }
    WakeConditionVariable(&m_system->raised);
}

bool WakeFlag::WaitUntil(std::chrono::steady_clock::time_point until, std::chrono::microseconds lookFor) {
    if (Look(LookUntil(lookFor, until))) return true;
    const Locked locked(m_system->lock);
    while (!Raised()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // A wait ends early at times (its timeout or a spurious wake-up): the loop looks again.
        const DWORD ms = static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(left.count(), INFINITE - 1));
        SleepConditionVariableSRW(&m_system->raised, &m_system->lock, ms, 0);
    }
    return true;
}

void WakeFlag::Take(std::chrono::microseconds lookFor) {
    Look(LookUntil(lookFor, std::chrono::steady_clock::time_point::max()));
    const Locked locked(m_system->lock);
    while (!Raised()) SleepConditionVariableSRW(&m_system->raised, &m_system->lock, INFINITE, 0);
    m_raised.store(false, std::memory_order_relaxed);
}
