// What the NVRAM tests share.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "mgapi/common/src/nvram/definition_writer.hpp"
#include "mgapi/common/src/nvram/nvram_files.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {

using harness::Callback;
using harness::Library;
using harness::ReadNvram;
using support::Bytes;
using testing::HasSubstr;

inline constexpr size_t kFrameSizeOffset = 12;

inline unsigned WordAt(support::ByteView image, size_t offset) { return image.read<support::le16>(offset).value(); }

inline Bytes Slice(support::ByteView image, size_t offset, size_t size) {
    const support::ByteView part = image.clamp(offset, size);
    return {part.begin(), part.end()};
}

/// The text with its first `from` replaced, which must be there.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

/// The definition text of the port's NVRAM, with a frame size of 1024 in place of the factory's 2048.
inline std::string ChangedDefinition(SDMDevice* port) {
    EXPECT_EQ(SaveNVRAMToFile(port, "/tmp/saved.dat"), 0);
    return Replaced(harness::FileContent("/tmp/saved.dat"), "Frame size [0-65535] = 2048",
                    "Frame size [0-65535] = 1024");
}

}  // namespace mgapi
