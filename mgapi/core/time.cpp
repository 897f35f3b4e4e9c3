#include "mgapi/core/time.hpp"

#include <sys/time.h>

#include <ctime>

#include "support/clock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr int64_t kMillisPerSecond = 1000;
constexpr int64_t kMicrosPerMilli = 1000;
constexpr int64_t kNanosPerMilli = 1'000'000;

}  // namespace

void cvRTime(CV_REALTIME_T& time) {
    timeval now{};
    gettimeofday(&now, nullptr);
    time = {.seconds = now.tv_sec, .nanoseconds = now.tv_usec / kMicrosPerMilli * kNanosPerMilli};
}

void cvIncRTime(CV_REALTIME_T& time, int64_t milliseconds) {
    const int64_t total = milliseconds + time.nanoseconds / kNanosPerMilli;
    time.seconds += total / kMillisPerSecond;
    time.nanoseconds = total % kMillisPerSecond * kNanosPerMilli;
    if (time.nanoseconds < 0) {
        --time.seconds;
        time.nanoseconds += kMillisPerSecond * kNanosPerMilli;
    }
}

int32_t cvCompRTime(const CV_REALTIME_T& a, const CV_REALTIME_T& b) {
    const auto seconds = static_cast<int32_t>(a.seconds - b.seconds);
    return seconds != 0 ? seconds : static_cast<int32_t>(a.nanoseconds - b.nanoseconds);
}

uint32_t cvMSDiffRTime(const CV_REALTIME_T& later, const CV_REALTIME_T& earlier) {
    return static_cast<uint32_t>((later.seconds - earlier.seconds) * kMillisPerSecond +
                                 (later.nanoseconds - earlier.nanoseconds) / kNanosPerMilli);
}

void cvmsleep(uint32_t milliseconds) {
    const timespec wait{.tv_sec = milliseconds / kMillisPerSecond,
                        .tv_nsec = milliseconds % kMillisPerSecond * kNanosPerMilli};
    nanosleep(&wait, nullptr);
}

int msleep(uint32_t milliseconds) {
    support::Sleep(std::chrono::milliseconds(milliseconds));
    return 1;
}

std::string LocalTimeText(const char* format) {
    const time_t now = std::time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) return {};
    char text[128];
    return {text, std::strftime(text, sizeof text, format, &local)};
}

std::string TwelveHourTime(std::time_t when) {
    constexpr int kNoon = 12;
    std::tm local{};
    localtime_r(&when, &local);
    // The hour of noon is PM (12:30 is "12:30:00 PM"), as on any 12-hour clock; midnight shows as 12 AM.
    const int hour = local.tm_hour % kNoon;
    return support::Format("%02d:%02d:%02d %s", hour == 0 ? kNoon : hour, local.tm_min, local.tm_sec,
                           local.tm_hour < kNoon ? "AM" : "PM");
}

std::string CoreGetTimestamp(int kind) {
    switch (static_cast<uint8_t>(kind)) {
        case kTimestampDate: return LocalTimeText("%m/%d/%Y");
        case kTimestampTime: return LocalTimeText("%H:%M:%S");
        case kTimestampDigits: return LocalTimeText("%m%d%Y%H%M%S");
        default: return LocalTimeText("%m/%d/%Y %H:%M:%S");
    }
}

}  // namespace mgapi
