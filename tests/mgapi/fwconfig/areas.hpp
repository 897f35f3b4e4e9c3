// Data files made from the simulated adapter's own areas.
#pragma once

#include <string>

#include "support/checksum.hpp"
#include "support/file.hpp"
#include "support/text.hpp"
#include "tests/harness/host.hpp"

namespace harness {

/// The start of a region with its major version moved by `step`, and its first table sealed again.
inline support::Bytes AreaWithVersion(uint16_t region, size_t size, int step) {
    support::Bytes area = ReadRegion(0, region);
    area.resize(size);
    area[7] = static_cast<uint8_t>(area[7] + step);
    const support::MutableByteView view = area;
    support::SealSum32(view.clamp(0, *view.read<support::le32>(12) * 4), 8);
    return area;
}

inline std::string DataFile(support::ByteView area, const std::string& path = "/tmp/area.dat") {
    std::string text = "; a test area\n";
    for (const uint8_t byte : area) text += support::Format("Some byte [0-255] = %d\n", byte);
    support::WriteFile(path, support::TextBytes(text));
    return path;
}

}  // namespace harness
