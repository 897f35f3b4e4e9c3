// The management processor's configuration: one table on the older converged adapters, a DCBX region for each port on
// the later ones. Failures are those of area.hpp.
#pragma once

#include <mgapi/model.h>

#include <cstdint>
#include <string>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

using DataCenterBridgingParams = MGAPI_DataCenterBridgingParams;

// ---- The table of the older converged adapters

struct MpiCfgVersion {
    uint8_t ExistingVersionMajor, ExistingVersionMinor, ExistingVersionSubMinor;
};

/// Fills the library's one record, or leaves none.
int GetMpiCfgVersionFromAdapter(const SDMDevice* device);
const MpiCfgVersion* GetMpiCfgVersion();
void FreeMpiCfgVersion();

int UpdateAdapterMpiCfgFromDatFile(const SDMDevice* device, const std::string& path);
int SaveAdapterMpiCfgToDatFile(const SDMDevice* device, const std::string& path);

// ---- Data center bridging. Ports count from 0; one that the adapter lacks gives kInvalidArgument.

int GetMpiConfigTableParams(const SDMDevice* device, DataCenterBridgingParams& params, int port);
/// Also for Steppe.
int GetK4KMpiConfigTableParams(const SDMDevice* device, DataCenterBridgingParams& params);
int GetTundraEPortConfigTableParams(const SDMDevice* device, DataCenterBridgingParams& params);

/// Shows a port's settings on the console or as XML.
int DisplayNicMpiParameters(const SDMDevice* device, int port, bool withMainHeader, bool withHbaHeader);

/// Copies the values that the user gave on the command line into the record. Returns 0 or kAdapterNotFound.
int UpdateUserDataCenterBridgingParams(const SDMDevice* device, DataCenterBridgingParams& params, uint32_t port);

/// A data file and `work` hold the first port's DCBX region at byte 0 and the second's at this offset.
inline constexpr size_t kSecondDcbxSectionOffset = 1024;

/// Replaces the region's section of `work` by the file's, keeping its source MAC address, and seals it. Also
/// kFeatureUnsupported for another region, and kWrongFileSize when the file or `work` lacks the section.
int UpdateK4KEPortParametersBuffer(const SDMDevice* device, const std::string& path, support::MutableByteView work,
                                   uint32_t region);

}  // namespace mgapi
