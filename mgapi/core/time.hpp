// Times of day in whole milliseconds, time stamps and pauses.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace mgapi {

struct CV_REALTIME_T {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
};

void cvRTime(CV_REALTIME_T& time);
void cvIncRTime(CV_REALTIME_T& time, int64_t milliseconds);
/// Negative, zero or positive as `a` is before, equal to or after `b`.
int32_t cvCompRTime(const CV_REALTIME_T& a, const CV_REALTIME_T& b);
/// The difference in milliseconds, modulo 2^32.
uint32_t cvMSDiffRTime(const CV_REALTIME_T& later, const CV_REALTIME_T& earlier);

/// Sleeps; a signal ends the wait early.
void cvmsleep(uint32_t milliseconds);
/// Sleeps for the whole time, signals or not. Returns 1.
int msleep(uint32_t milliseconds);

/// The local time in a strftime format; empty when it cannot be had.
[[gnu::format(strftime, 1, 0)]] std::string LocalTimeText(const char* format);

/// The local time as "09:05:07 PM", in any locale.
std::string TwelveHourTime(std::time_t when = std::time(nullptr));

// Kinds of CoreGetTimestamp, of which only the low byte counts.
inline constexpr int kTimestampDate = 0;
inline constexpr int kTimestampTime = 1;
inline constexpr int kTimestampDateAndTime = 2;  // and any other value
inline constexpr int kTimestampDigits = 3;
std::string CoreGetTimestamp(int kind);

}  // namespace mgapi
