// Time stamps, the stopwatch, and the trace of a function's entry and exit.
#pragma once

#include <sys/time.h>

#include <array>
#include <cstdint>
#include <string>

#include "esx-cli-plugin/common/nrx_string.hpp"

namespace fcplugin {

using TimeText = std::array<char, 96>;

timeval TimeOfDay();

/// The local time as "month/day/year hh:mm:ss.mmm". Allocates nothing.
TimeText LocalTimeText(const timeval& time);
void FormatTime(const timeval& time, NrxStringT& text);
void GetTimeStamp(NrxStringT& text);

/// "hh:mm:ss.mmm", from one day on with "<n> days " ahead of it.
std::string DurationText(std::uint64_t milliseconds);

class NrxTimer {
public:
    void Start();
    /// Takes effect only on a timer that is running.
    void Stop();

    /// From the start to the stop, or to now while it runs; 0 when it was never started.
    std::uint64_t ElapsedTimeInMillisec() const;
    /// The same as text, valid until the next call.
    const char* ElapsedTime();
    /// Empty while that time is not set.
    const char* StartTime() const { return IsTimeValid(mStartTime) ? mstrTimeStart.c_str() : ""; }
    const char* StopTime() const { return IsTimeValid(mStopTime) ? mstrTimeStop.c_str() : ""; }

    /// Microseconds since the epoch.
    static std::uint64_t GetTimeStamp();
    static bool IsTimeValid(const timeval& time) { return time.tv_sec != 0; }

    void PrintMemory(const char* prefix) const;

private:
    timeval mStartTime{};
    timeval mStopTime{};
    NrxStringT mstrTimeStart;
    NrxStringT mstrTimeStop;
    NrxStringT mstrTimeElapsed;
};

/// Logs that a function starts and, however the scope is left, that it returns; from 300 ms on with the time it took.
class FunctionTrace {
public:
    explicit FunctionTrace(std::string signature);
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;
    ~FunctionTrace();

private:
    std::string signature_;
    NrxTimer timer_;
};

}  // namespace fcplugin
