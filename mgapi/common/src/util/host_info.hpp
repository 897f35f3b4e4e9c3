// The older front end's copy of the host's type and version, and its host summary.
#pragma once

#include <cstddef>
#include <string>

namespace mgapi {

/// Takes the copy that the next three read. Returns the host query's status.
int getHostSystemType();
/// Whether the text occurs in the host type; false for null.
bool isHostSystemType(const char* text);
const std::string& OSSGetHostType();
const std::string& OSSGetHostVersion();

/// Queries the host and fills each buffer of `size` bytes that is not null. Returns the query's status.
int GetHostInfo(char* name, char* type, char* version, size_t size);
/// Prints the host summary.
void ShowHostInfo();

}  // namespace mgapi
