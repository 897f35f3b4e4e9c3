// Updates that go over several ports, or that pick each adapter's image from the flash configuration file.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/core/device.hpp"

namespace mgapi {

// The wizards update what the configuration file has newer versions for. Besides their own results they give
// kAdapterNotFound and the failures of BuildFlashCtrListFromFile.

/// Returns the update's result, kVirtualPortRefused, kNoFlashConfigEntry or kNoUpdateNeeded.
int updateFlashWizardSingleHBA(SDMDevice* device);
/// Returns 0, kNoUpdateNeeded or kSomeUpdatesFailed.
int updateFlashWizardAllHBAs();
/// The same for an update package: it writes whatever the versions are, and only logs.
int DUPupdateFlashWizard(uint16_t disableReset);

/// The adapters that an image file is meant for.
namespace flash_family {
inline constexpr uint32_t kAny = 0;
inline constexpr uint32_t kPewter = 1;
inline constexpr uint32_t kK4K = 2;
inline constexpr uint32_t kTundra = 3;
inline constexpr uint32_t k4Gb = 4;
inline constexpr uint32_t k8Gb = 5;
inline constexpr uint32_t kAnvil = 7;
inline constexpr uint32_t kFerrule = 8;
inline constexpr uint32_t kVesper = 9;
}  // namespace flash_family

/// Returns the update's result, kAdapterNotFound, or kFlashUnsupported for a virtual port or another family.
int DoFlashUpdateAdapterPortFromFile(SDMDevice* device, const std::string& path, uint16_t disableReset, uint32_t family,
                                     bool allPorts, bool withHead, bool withFoot);

/// Goes through the first port of each adapter, or through all. Returns 0 when any update succeeded, else
/// kUpdateFailed, kAdapterNotFound or the failure of getFileSize.
int DoFlashUpdateAllAdaptersFromFile(const std::string& path, uint16_t disableReset, uint32_t family, bool allPorts);

}  // namespace mgapi
