// Console text, and its copy in the user's log file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fcplugin {

/// What a console text is. Only kLogOnly is treated differently.
enum class OutputLevel : std::uint16_t {
    kPlain = 0,
    kNote = 10,
    kHeading = 11,
    kError = 12,
    kHelp = 15,
    kLogOnly = 0xFFFF,
};

/// Prints to standard output and copies the text, cut to 4095 characters, to the user's log file.
[[gnu::format(printf, 2, 3)]] void Output(OutputLevel level, const char* format, ...);

/// Writes to the user's log file, if one is open.
void LogToFile(std::string_view text);

/// Creates or empties the user's log file, in place of the one that is open. False, with errno set, on failure.
bool OpenUserLog(const std::string& path);
void CloseUserLog();

/// Writes to standard error and ends the process with status -1.
[[noreturn, gnu::format(printf, 1, 2)]] void Panic(const char* format, ...);

}  // namespace fcplugin
