// A flag that one thread raises and another waits for, within a deadline or without one. On
// Windows it is the system's own lock and condition variable: the C++ library's there go through
// a layer of events that costs a tenth of a millisecond per wake-up under Wine, more than a whole
// read of the settings file.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

class WakeFlag {
public:
    WakeFlag();
    ~WakeFlag();
    WakeFlag(const WakeFlag&) = delete;
    WakeFlag& operator=(const WakeFlag&) = delete;

    // Raises the flag and wakes the thread waiting for it. What the raising thread wrote before
    // is seen by the thread that finds the flag raised.
    void Raise();

    // Whether the flag is raised, without waiting.
    bool Raised() const { return m_raised.load(std::memory_order_acquire); }

    // Waits until the flag is raised or until is reached; true when it is raised.
    bool WaitUntil(std::chrono::steady_clock::time_point until);

    // Waits as long as it takes for the flag, then lowers it for the next Raise.
    void Take();

private:
    struct System;
    std::atomic<bool> m_raised{false};
    std::unique_ptr<System> m_system;
};
