// A flag that one thread raises and another waits for, within a deadline or without one. On
// Windows it is the system's own lock and condition variable: the C++ library's there go through
// a layer of events that costs a tenth of a millisecond per wake-up under Wine, more than a whole
// read of the settings file.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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

    // Waits until the flag is raised or until is reached; true when it is raised. The waiting
    // thread looks for the flag for lookFor before it sleeps: a flag raised within microseconds
    // then costs no wake-up, which on a virtual machine or under Wine costs more than a short
    // read.
    bool WaitUntil(std::chrono::steady_clock::time_point until, std::chrono::microseconds lookFor = {});

    // Waits as long as it takes for the flag (looking for it for lookFor first), then lowers it
    // for the next Raise.
    void Take(std::chrono::microseconds lookFor = {});

private:
    // Looks for the flag until it is raised (true) or until has passed.
    bool Look(std::chrono::steady_clock::time_point until) const {
        for (;;) {
            if (Raised()) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::yield();
        }
    }
    static std::chrono::steady_clock::time_point LookUntil(std::chrono::microseconds lookFor,
                                                           std::chrono::steady_clock::time_point until) {
        return std::min(std::chrono::steady_clock::now() + lookFor, until);
    }

    struct System;
    std::atomic<bool> m_raised{false};
    std::unique_ptr<System> m_system;
};
