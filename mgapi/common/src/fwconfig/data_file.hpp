// The data files of the configuration areas: definition files (nvram/definition_line.hpp) that list an area's fields
// from its first byte on.
#pragma once

#include <string>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// Packs the file's fields. Returns 0, kFileOpenFailed, kFileReadFailed or kInvalidData.
int ReadDataFile(const std::string& path, support::Bytes& data);

/// Writes a file that gives those bytes back, as 16-bit words. Returns 0 or kFileOpenFailed.
int WriteDataFile(const std::string& path, const char* title, support::ByteView data);

/// Packs the file into the start of a region's image. Returns 0, kAdapterNotFound, a failure of ReadDataFile, or
/// kFileCorrupted when the file has no fields or too many.
int updateBufferFromHex32File(const SDMDevice* device, const std::string& path, support::MutableByteView image);

}  // namespace mgapi
