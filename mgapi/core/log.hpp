// The library's three kinds of message. All are printf-style and cut a text that is too long.
//
//   TcliDebug(...)         the older core's messages: to the log file, while they are switched on
//   CoreDebug(...)         the core's messages: to the console, or to the program's own CoreLogMessage
//   MGAPI_LOG_ERROR(...)   the management API's messages: to the log file, with time, file and line
#pragma once

#include <cstdint>

/// Prints "<type>: <text>" on the console unless the OS layer is quiet. A program that defines it takes it over.
extern "C" [[gnu::visibility("default"), gnu::format(printf, 2, 3)]] int CoreLogMessage(int type, const char* format,
                                                                                        ...);

namespace mgapi {

// Message types.
inline constexpr int kLogPlain = 0;  // console only: the text without a type name
inline constexpr int kLogInfo = 1;
inline constexpr int kLogWarning = 2;
inline constexpr int kLogError = 3;
inline constexpr int kLogDebug = 100;
inline constexpr int kLogProfile = 200;

// Bits of gTraceLevel.
inline constexpr uint32_t kTraceInfo = 1;  // also makes the initialisation create the log file
inline constexpr uint32_t kTraceWarning = 2;
inline constexpr uint32_t kTraceError = 4;
inline constexpr uint32_t kTraceOlderCore = 8;

extern uint32_t gTraceLevel;

const char* TranslateMessageTypeToString(int type);
/// The same names, except that the older core does not know "Profile".
const char* TCLITranslateMessageTypeToString(int type);

/// Appends a line of the given type to the log file while the older core's messages are switched on.
[[gnu::format(printf, 2, 3)]] void TCLILogMessage(int type, const char* format, ...);
/// TCLILogMessage of type kLogDebug.
[[gnu::format(printf, 1, 2)]] void TcliDebug(const char* format, ...);
int GetCoreEnableDebugMessage();
/// Returns the value.
int SetCoreEnableDebugMessage(int value);

// CoreLogMessage of each type.
[[gnu::format(printf, 1, 2)]] void CoreDebug(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void CoreInfo(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void CoreWarning(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void CoreError(const char* format, ...);

// Each is gated by its bit of gTraceLevel; LogDebug has none. The file name may be null.
[[gnu::format(printf, 3, 4)]] void LogError(const char* filename, int line, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void LogWarning(const char* filename, int line, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void LogInfo(const char* filename, int line, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void LogDebug(const char* filename, int line, const char* format, ...);

#define MGAPI_LOG_ERROR(...) ::mgapi::LogError(__FILE__, __LINE__, __VA_ARGS__)
#define MGAPI_LOG_WARNING(...) ::mgapi::LogWarning(__FILE__, __LINE__, __VA_ARGS__)
#define MGAPI_LOG_INFO(...) ::mgapi::LogInfo(__FILE__, __LINE__, __VA_ARGS__)
#define MGAPI_LOG_DEBUG(...) ::mgapi::LogDebug(__FILE__, __LINE__, __VA_ARGS__)

/// Appends a line of the given type to the log file, ungated and without a prefix.
[[gnu::format(printf, 2, 3)]] void LogMessage(int type, const char* format, ...);

}  // namespace mgapi
