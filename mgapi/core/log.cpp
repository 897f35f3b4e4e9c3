#include "mgapi/core/log.hpp"

#include <sys/time.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <new>

#include "mgapi/core/log_file.hpp"
#include "mgapi/core/message_text.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

std::atomic<int> g_CoreEnableDebugMessage = 0;

/// "HH:MM:SS.mmm"; empty when the clock cannot be read.
std::string mgapiGetTimeStamp() {
    timeval now{};
    tm local{};
    char time[sizeof "HH:MM:SS"];
    if (gettimeofday(&now, nullptr) != 0 || localtime_r(&now.tv_sec, &local) == nullptr) return {};
    if (std::strftime(time, sizeof time, "%H:%M:%S", &local) == 0) return {};
    return support::Format("%8.8s.%3.3lu", time, static_cast<unsigned long>(now.tv_usec / 1000));
}

/// The message with the time and its place in the source in front. The message is formatted before the prefix is
/// added, so a file name is never read as a format.
std::string mgapiReFormat(const char* filename, int line, const char* message) {
    const std::string time = mgapiGetTimeStamp();
    if (filename == nullptr) return support::Format("%s:%s", time.c_str(), message);
    const char* slash = std::strrchr(filename, '/');
    return support::Format("%s:%s(%04d):%s", time.c_str(), slash != nullptr ? slash + 1 : filename, line, message);
}

void LogWithPrefix(int type, const char* filename, int line, const char* message) {
    std::string text;
    if (!support::TryAllocate([&] { text = mgapiReFormat(filename, line, message); })) {
        // Without room for the prefix the message is dropped, but the line still says that something was logged.
        OSSLogMessage2(type, "mgapiReFormat Failed");
        return;
    }
    LogMessage(type, "%s", text.c_str());
}

// Without a log file, which is the usual case, a message is not worth formatting.
bool IsLogging() { return !messagesfile.empty(); }
bool IsLogging(uint32_t traceBit) { return IsLogging() && (gTraceLevel & traceBit) != 0; }

}  // namespace

uint32_t gTraceLevel = kTraceOlderCore;

std::string MessageText(size_t limit, const char* format, va_list arguments) {
    std::string text = format != nullptr ? support::FormatList(format, arguments) : std::string();
    if (text.size() > limit) text.resize(limit);
    return text;
}

const char* TCLITranslateMessageTypeToString(int type) {
    switch (type) {
        case kLogInfo: return "Info";
        case kLogWarning: return "Warning";
        case kLogError: return "Error";
        case kLogDebug: return "Debug";
        default: return "Unknown";
    }
}

const char* TranslateMessageTypeToString(int type) {
    return type == kLogProfile ? "Profile" : TCLITranslateMessageTypeToString(type);
}

int GetCoreEnableDebugMessage() { return g_CoreEnableDebugMessage; }

int SetCoreEnableDebugMessage(int value) { return g_CoreEnableDebugMessage = value; }

void TCLILogMessage(int type, const char* format, ...) {
    if (g_CoreEnableDebugMessage == 0) return;
    MGAPI_WRITE_MESSAGE(kShortMessage, format, [type](const char* text) { TCLIOSSLogMessage(type, text); });
}

void TcliDebug(const char* format, ...) {
    if (g_CoreEnableDebugMessage == 0) return;
    MGAPI_WRITE_MESSAGE(kShortMessage, format, [](const char* text) { TCLIOSSLogMessage(kLogDebug, text); });
}

void CoreDebug(const char* format, ...) {
    MGAPI_WRITE_MESSAGE(kLongMessage, format, [](const char* text) { CoreLogMessage(kLogDebug, "%s", text); });
}

void CoreInfo(const char* format, ...) {
    MGAPI_WRITE_MESSAGE(kLongMessage, format, [](const char* text) { CoreLogMessage(kLogInfo, "%s", text); });
}

void CoreWarning(const char* format, ...) {
    MGAPI_WRITE_MESSAGE(kLongMessage, format, [](const char* text) { CoreLogMessage(kLogWarning, "%s", text); });
}

void CoreError(const char* format, ...) {
    MGAPI_WRITE_MESSAGE(kLongMessage, format, [](const char* text) { CoreLogMessage(kLogError, "%s", text); });
}

void LogMessage(int type, const char* format, ...) {
    if (!IsLogging()) return;
    MGAPI_WRITE_MESSAGE(kLongMessage, format, [type](const char* text) { OSSLogMessage2(type, text); });
}

void LogError(const char* filename, int line, const char* format, ...) {
    if (!IsLogging(kTraceError)) return;
    MGAPI_WRITE_MESSAGE(kLongMessage, format,
                        [&](const char* text) { LogWithPrefix(kLogError, filename, line, text); });
}

void LogWarning(const char* filename, int line, const char* format, ...) {
    if (!IsLogging(kTraceWarning)) return;
    MGAPI_WRITE_MESSAGE(kLongMessage, format,
                        [&](const char* text) { LogWithPrefix(kLogWarning, filename, line, text); });
}

void LogInfo(const char* filename, int line, const char* format, ...) {
    if (!IsLogging(kTraceInfo)) return;
    MGAPI_WRITE_MESSAGE(kLongMessage, format, [&](const char* text) { LogWithPrefix(kLogInfo, filename, line, text); });
}

void LogDebug(const char* filename, int line, const char* format, ...) {
    if (!IsLogging()) return;
    MGAPI_WRITE_MESSAGE(kLongMessage, format,
                        [&](const char* text) { LogWithPrefix(kLogDebug, filename, line, text); });
}

}  // namespace mgapi
