// The firmware preload table. Failures are those of area.hpp.
#pragma once

#include <cstdint>
#include <string>

#include "formats/image_layout.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// The adapter's table, and the version of a file that is compared with it.
struct FwPreloadVersion {
    uint32_t SignatureId;
    uint8_t ExistingVersionMajor, ExistingVersionMinor, ExistingVersionSubMinor;
    uint8_t NewVersionMajor, NewVersionMinor, NewVersionSubMinor;

    formats::Version existingVersion() const {
        return {ExistingVersionMajor, ExistingVersionMinor, ExistingVersionSubMinor};
    }
    formats::Version newVersion() const { return {NewVersionMajor, NewVersionMinor, NewVersionSubMinor}; }
};

/// The library's one record; null while no adapter's version has been read.
const FwPreloadVersion* GetFwPreloadVersion();
void FreeFwPreloadVersion();

// These two start the record afresh, and leave none when they fail.
int GetFwPreloadVersionFromAdapter(const SDMDevice* device);
int RetrieveFwPreloadVersion(support::ByteView region);

/// Adds a file's version to the record; that of an unfit file counts as 0.
int GetFwPreloadVersionFromFile(const SDMDevice* device, const std::string& path);

/// Negative when the file's version is the greater, positive when the adapter's is; 0 also without a record.
int CompareFwPreloadVersion();

/// Writes the file's table whatever its version.
int UpdateAdapterFirmwareTableFromFile(const SDMDevice* device, const std::string& path);
int SaveAdapterFirmwareTableToFile(const SDMDevice* device, const std::string& path);

}  // namespace mgapi
