// The firmware of the Cobalt management processor: its update, its reset and the general information.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mgapi {

struct SDMDevice;

/// The largest image that the processor takes.
inline constexpr int32_t kCobaltLargestImage = 0x60000;

struct CobaltRunningVersion {
    uint8_t major, minor, subminor;
    bool golden;  ///< the processor runs its fallback image
};

/// Asks the processor through GetCobaltFWVersion into `version`, which stays empty when that fails. Returns 0, or
/// kOutOfMemory when there is no room for the request, which a report tells apart from a processor that does not
/// answer.
int ReadCobaltRunningVersion(SDMDevice& device, std::optional<CobaltRunningVersion>& version);

/// Updates the processor from an image file. Returns 0, kFileOpenFailed, kWrongFileSize, kAdapterNotFound,
/// kImageFileCorrupted, kOutOfMemory, the image check's status or the channel's.
int32_t CobaltFirmwareUpdate(SDMDevice* pDevice, const std::string& pCobaltFwFile);
/// Returns 0, kAdapterNotFound, kOutOfMemory or the channel's status.
int32_t ResetCobaltChip(SDMDevice* pDevice);
/// Host, model, description and running version, as text or XML. Returns 0, kAdapterNotFound or the print's status.
int32_t DisplayCobaltGeneralInfo(SDMDevice* pDevice);
/// The text form. Returns 0, or kOutOfMemory.
int32_t PrintCobaltGenInfo(SDMDevice* pDevice);

}  // namespace mgapi
