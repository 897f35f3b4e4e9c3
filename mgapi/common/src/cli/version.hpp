// What the older front end tells about itself: its version and its exit codes.
#pragma once

#include <cstdint>

namespace mgapi {

/// Prints the banner.
void DisplayVersion();
/// Returns major, minor, patch level and build in one byte each, from the top down. Writes them with the build date
/// into `buffer`, as far as they fit; it may be null.
uint32_t GetAppVersion(char* buffer, uint32_t length);
/// Prints the exit-code file. Returns 0 or kFileOpenFailed.
int DisplayAppExitCodes();

inline constexpr int kLinesPerPage = 25;

}  // namespace mgapi
