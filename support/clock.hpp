// Pauses and waits. Everything that lets time pass goes through here.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace support {

using Clock = std::chrono::steady_clock;

/// Pauses for the whole duration, whatever signals arrive.
void Sleep(std::chrono::nanoseconds duration);

/// Measures the time that passes from its creation on.
class Stopwatch {
public:
    uint32_t milliseconds() const {
        return static_cast<uint32_t>((Clock::now() - start_) / std::chrono::milliseconds(1));
    }
    double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    Clock::time_point start_ = Clock::now();
};

/// Lets one thread wait between rounds of work and another, or a signal handler, tell it to stop.
class StopSignal {
public:
    StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    ~StopSignal();

    /// Wakes every waiter at once. Safe to call from a signal handler.
    void requestStop();
    bool stopRequested() const { return stopped_; }
    /// Withdraws the request. Call it while nobody waits.
    void reset();

    /// Waits until the duration has passed (false) or a stop is requested (true).
    bool waitFor(std::chrono::nanoseconds duration);

private:
    std::atomic<bool> stopped_ = false;
    sem_t wakeUp_{};
};

}  // namespace support
