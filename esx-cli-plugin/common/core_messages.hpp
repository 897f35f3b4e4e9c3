// The plug-in's stand-in for the management library's message routine, and two plain trace files.
#pragma once

#include <cstdint>
#include <string_view>

/// Exported, so that the management library's own calls land here and its core messages stay out of the documents.
/// Prints "<type>: <message>" unless the plug-in is quiet. Returns 0.
extern "C" [[gnu::format(printf, 2, 3)]] int CoreLogMessage(unsigned type, const char* format, ...);

namespace fcplugin {

inline constexpr unsigned kMessageInfo = 1;
inline constexpr unsigned kMessageWarning = 2;
inline constexpr unsigned kMessageError = 3;
inline constexpr unsigned kMessageDebug = 100;

/// "Info", "Warning", "Error", "Debug" or "Unknown".
const char* TranslateMessageTypeToString(unsigned type);

/// Sets the quiet flag, which is 1 at the start, and returns its address.
std::uint8_t* CV_setDebugMode(int quiet);

/// Append a line to /tmp/APILog.txt and /tmp/HashLog.txt, or say on standard output why they cannot. They return 0.
int APILog(const char* text);
int HashLog(const char* text);

/// Passes both texts, each cut to 511 characters, to CoreLogMessage and APILog.
void CVDM_DebugPrint(std::string_view first, std::string_view second);

}  // namespace fcplugin
