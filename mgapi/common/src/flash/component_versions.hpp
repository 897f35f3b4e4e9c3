// The versions of the components in an adapter's flash, and of an image file. Unless said otherwise, a routine that
// gives a text leaves it empty when it fails.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/fwconfig/pep_config.hpp"

namespace mgapi {

struct SDMDevice;

/// Records the version of each component that can be read, and leaves the other fields alone. Returns the status of
/// reading the last component, or kAdapterNotFound.
int GetAdapterFlashComponentsVersion(const SDMDevice* device, FlashComponentVersion& versions);

// ---- The multi-boot image and the family firmware

/// From the firmware ("1.02.03"), the VPD (its digits) or the memo block ("010203"), as the family keeps it. Returns
/// that reader's status; `text` changes only when there is a version.
int RetrieveMBIVersionFromAdapter(SDMDevice* device, std::string& text);

/// The version that the adapter's firmware carries; "0.00.00" for a family without one. For null: 0, `text` untouched.
int RetrieveFirmwareMBImageVersionFromAdapter(SDMDevice* device, std::string& text);

/// The memo block's family firmware version; with `compare`, the adapter's multi-boot version when the block is
/// unsound or names another. Returns 0, kAdapterNotFound, kSignatureInvalid (also before the 16 Gb chips),
/// kRegionInvalid, kOutOfMemory or the status of RetrieveMBIVersionFromAdapter.
int RetrieveFFVVersionFromAdapter(SDMDevice* device, std::string& text, bool compare);

/// "01.02.03" for "010203".
std::string DottedVersion(std::string digits);

// These record a file's versions as the new ones. They return 0, kFileOpenFailed, kFileReadFailed or kOutOfMemory.

/// From the layout table, else from the firmware's record, else zeros.
int getImageVersionInFromFile(const std::string& path, MultibootVersions& versions);
/// Only from the firmware's record; kMultiBootVersionMissing without it.
int getMBImageVersionInFirmwareFromFile(const std::string& path, MultibootVersions& versions);
int RetrieveFirmwareMBImageVersionFromFile(const std::string& path, std::string& text);

// ---- Single components. They return 0, kVirtualPortRefused, kRomSignatureInvalid for an unsound component, or
// kAdapterNotFound for another family and every other failure.

int getCRBInitVersionFromAdapter(const SDMDevice* device, MultibootVersions& versions);
int RetrieveCRBInitVersionFromAdapter(const SDMDevice* device, std::string& text);
/// Anvil only.
int getPEPBrdCfgVersionFromAdapter(const SDMDevice* device, PepBoardCfgVersion& version);
int RetrievePEPBrdCfgVersionFromAdapter(const SDMDevice* device, std::string& text);

/// The version of a Pegtune region, even of an unsound one, which is only logged. Empty when it is too short.
std::optional<formats::Version> PegtuneVersionOf(support::ByteView region, const char* routine);

inline constexpr int kFileVersionOlder = 0x8000;  ///< or either side is unreadable
inline constexpr int kFileVersionSame = 0x8001;
inline constexpr int kFileVersionNewer = 0x8002;
int ComparePEPBoardConfigVersion(const SDMDevice* device, const char* path);

/// kNotABiosImage when the running boot code starts with an image of another kind; else 0 or the status of the read.
int checkAdapterBios(const SDMDevice* device);

}  // namespace mgapi
