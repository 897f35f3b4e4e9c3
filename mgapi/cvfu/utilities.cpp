#include "mgapi/cvfu/utilities.hpp"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "mgapi/core/status.hpp"
#include "support/clock.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestLine = 255;

[[gnu::format(printf, 2, 0)]] void Log(int level, const char* format, va_list arguments) {
    if (!g_cvfuLogMsg || level == kCvfuLogSuppressed) return;
    std::array<char, kLongestLine + 1> line{};
    std::vsnprintf(line.data(), line.size(), format, arguments);
    g_cvfuLogMsg(level, line.data());
}

}  // namespace

CVFU_LOG_HANDLER g_cvfuLogMsg = nullptr;

void cvfuLogMessage(int level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Log(level, format, arguments);
    va_end(arguments);
}

void cvfuDebug(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Log(CVFU_LOG_DEBUG, format, arguments);
    va_end(arguments);
}

std::optional<std::string> cvfuRightTrim(std::string_view text, size_t length) {
    if (text.empty()) return std::nullopt;
    return std::string(text.substr(text.size() - std::min(length, text.size())));
}

void* cvfuZMalloc(size_t size) { return std::calloc(size, 1); }

int cvfuOSSSleep(unsigned seconds) {
    support::Sleep(std::chrono::seconds(seconds));
    return kSuccess;
}

}  // namespace mgapi
