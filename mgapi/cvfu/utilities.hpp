// The flash-update engine's log and its other small services.
#pragma once

#include <mgapi/cvfu.h>

#include <optional>
#include <string>
#include <string_view>

namespace mgapi {

/// The log callback of the last entry that found its adapter's registration. Lines are dropped while it is null.
extern CVFU_LOG_HANDLER g_cvfuLogMsg;

/// A level whose lines never reach the callback.
inline constexpr int kCvfuLogSuppressed = 5;

/// Sends a line of at most 255 characters to the callback.
[[gnu::format(printf, 2, 3)]] void cvfuLogMessage(int level, const char* format, ...);
/// That at the debug level.
[[gnu::format(printf, 1, 2)]] void cvfuDebug(const char* format, ...);

/// The last `length` characters; empty for an empty text.
std::optional<std::string> cvfuRightTrim(std::string_view text, size_t length);

/// A cleared block for a caller who releases it with `free`, or null.
void* cvfuZMalloc(size_t size);

/// Returns 0.
int cvfuOSSSleep(unsigned seconds);

}  // namespace mgapi
