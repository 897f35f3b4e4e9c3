// What the management API tells about the host.
#pragma once

#include <mgapi/host.h>

#include <span>

namespace mgapi {

/// "Linux - <distribution> <machine>" from the release file; MGAPI_FAILURE without one. With too small a *bufSize
/// both routines store the needed size and return MGAPI_BUFFER_TOO_SMALL.
MGAPI_STATUS LinuxGetDistributionType(MG_INT8* buffer, MG_SIZE& bufSize);
/// The node name, the system name and the release without anything between them, then a blank and the machine.
MGAPI_STATUS GetOSNameUsingUname(MG_INT8* buffer, MG_SIZE& bufSize);

inline constexpr int kKeyFound = 1;
inline constexpr int kKeyNotFound = 0;
inline constexpr int kKeyArgumentMissing = -1;
inline constexpr int kKeyFileUnreadable = -2;

/// Looks a key up, in any letter case, in a file of "key<delimiter>value" lines, and copies as much as fits of the
/// value's first word. Returns one of the results above.
int ReadKeyValue(const char* file, const char* key, std::span<char> buffer, char delimiter);

}  // namespace mgapi
