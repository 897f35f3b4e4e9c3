// The PEP board configuration of the 32 Gb and 64 Gb adapters.
#pragma once

#include <cstdint>
#include <string>

#include "formats/image_layout.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// Existing is the adapter's version, New a file's.
struct PepBoardCfgVersion {
    uint32_t FileSignature, AdapterSignature;
    uint16_t SubsystemVendorID, SubsystemDeviceID;
    uint8_t ExistingVersionMajor, ExistingVersionMinor, ExistingVersionSubMinor, ExistingVersionTest;
    uint8_t NewVersionMajor, NewVersionMinor, NewVersionSubMinor, NewVersionTest;

    formats::Version existingVersion() const {
        return {ExistingVersionMajor, ExistingVersionMinor, ExistingVersionSubMinor, ExistingVersionTest};
    }
    formats::Version newVersion() const {
        return {NewVersionMajor, NewVersionMinor, NewVersionSubMinor, NewVersionTest};
    }
};
static_assert(sizeof(PepBoardCfgVersion) == 20);

/// Records a region's version as the existing one. Returns 0 (also for no bytes) or kRomSignatureInvalid.
int GetAdapterPEPBrdCfgVersion(support::ByteView region, PepBoardCfgVersion& version);

/// Records a data file's version as the new one. Returns 0, kAdapterUnsupported, kInvalidArgument for no path,
/// kFileOpenFailed or kFileCorrupted.
int ReadPEPBoardConfigBufferFromFile(const SDMDevice* device, const char* path, PepBoardCfgVersion& version);

/// Writes a file that is newer. Returns 0, kUpToDate, kAdapterHasNewerVersion, a refusal of RequireBoardUpdate or a
/// failure of area.hpp.
int UpdateAdapterPEPBoardConfigFromFile(const SDMDevice* device, const std::string& path, bool allPorts,
                                        uint32_t updateType);

}  // namespace mgapi
