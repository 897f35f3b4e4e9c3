// The FC board configuration with its SerDes table. Failures are those of area.hpp.
#pragma once

#include <cstdint>
#include <string>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

// An update keeps the adapter's own settings: error correction, credit recovery and SFP temperature polling.

/// Writes the file whatever its version.
int UpdateAdapterSerdesRegionFromFile(const SDMDevice* device, const std::string& path);
/// Writes a file that is newer; else kUpToDate, kAdapterHasNewerVersion or a refusal of RequireBoardUpdate.
int UpdateAdapterFCBoardConfigFromFile(const SDMDevice* device, const std::string& path, bool allPorts,
                                       uint32_t updateType);
int SaveAdapterSerdesRegionToFile(const SDMDevice* device, const std::string& path);

/// Gives one byte for each port: the first port's lies at `offset`, the others formats::kBoardPortStride apart.
int ReadPortSettings(const SDMDevice& device, size_t offset, support::Bytes& settings);

/// Changes the bits of `mask` in one port's byte; kInvalidArgument for a port number outside 1 to 4.
int WritePortSetting(const SDMDevice& device, unsigned portNumber, size_t offset, uint8_t mask, uint8_t value);

}  // namespace mgapi
