#include "esx-cli-plugin/common/stopwatch.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "esx-cli-plugin/common/debug_log.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

namespace chrono = std::chrono;

constexpr std::uint64_t kNotableMilliseconds = 300;
constexpr int kFirstCalendarYear = 1900;
constexpr long kMicrosecondsPerMillisecond = 1000;

std::uint64_t Microseconds(const timeval& time) {
    return (chrono::seconds(time.tv_sec) + chrono::microseconds(time.tv_usec)).count();
}

std::uint64_t Milliseconds(const timeval& time) { return Microseconds(time) / kMicrosecondsPerMillisecond; }

}  // namespace

timeval TimeOfDay() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return now;
}

TimeText LocalTimeText(const timeval& time) {
    tm local{};
    localtime_r(&time.tv_sec, &local);
    TimeText text{};
    std::snprintf(text.data(), text.size(), "%d/%d/%d %02d:%02d:%02d.%03d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + kFirstCalendarYear, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(time.tv_usec / kMicrosecondsPerMillisecond));
    return text;
}

void FormatTime(const timeval& time, NrxStringT& text) { text = LocalTimeText(time).data(); }

void GetTimeStamp(NrxStringT& text) { FormatTime(TimeOfDay(), text); }

std::string DurationText(std::uint64_t milliseconds) {
    const chrono::milliseconds duration(milliseconds);
    // Whole days of 24 hours: a count from calendar years would lose a day for every leap year the duration spans.
    const auto days = chrono::floor<chrono::days>(duration);
    const chrono::hh_mm_ss rest(duration - days);
    const std::string clock = support::Format("%02ld:%02ld:%02ld.%03ld", rest.hours().count(), rest.minutes().count(),
                                              rest.seconds().count(), rest.subseconds().count());
    return days.count() == 0 ? clock : support::Format("%ld days %s", days.count(), clock.c_str());
}

void NrxTimer::Start() {
    mStopTime = {};
    mStartTime = TimeOfDay();
    FormatTime(mStartTime, mstrTimeStart);
}

void NrxTimer::Stop() {
    if (!IsTimeValid(mStartTime) || IsTimeValid(mStopTime)) return;
    mStopTime = TimeOfDay();
    FormatTime(mStopTime, mstrTimeStop);
}

std::uint64_t NrxTimer::ElapsedTimeInMillisec() const {
    if (!IsTimeValid(mStartTime)) return 0;
    const std::uint64_t start = Milliseconds(mStartTime);
    const std::uint64_t stop = Milliseconds(IsTimeValid(mStopTime) ? mStopTime : TimeOfDay());
    return stop > start ? stop - start : 0;  // the time of day can be set back
}

const char* NrxTimer::ElapsedTime() {
    mstrTimeElapsed = DurationText(ElapsedTimeInMillisec());
    return mstrTimeElapsed.c_str();
}

std::uint64_t NrxTimer::GetTimeStamp() { return Microseconds(TimeOfDay()); }

void NrxTimer::PrintMemory(const char* prefix) const {
    const MemoryDump dump(prefix, "NrxTimer", *this);
    dump.field("mStartTime", mStartTime);
    dump.field("mStopTime", mStopTime);
    dump.field("mstrTimeStart", mstrTimeStart);
    dump.field("mstrTimeStop", mstrTimeStop);
    dump.field("mstrTimeElapsed", mstrTimeElapsed);
}

FunctionTrace::FunctionTrace(std::string signature) : signature_(std::move(signature)) {
    if (dwDbgLevel != 0) timer_.Start();
    NrxDebug::Print("STARTING %s", signature_.c_str());
}

FunctionTrace::~FunctionTrace() {
    if (timer_.ElapsedTimeInMillisec() < kNotableMilliseconds) {
        NrxDebug::Print("RETURNING %s", signature_.c_str());
    } else {
        NrxDebug::Print("RETURNING %s ... elapsed %s", signature_.c_str(), timer_.ElapsedTime());
    }
}

}  // namespace fcplugin
