// Single options of a port: the diagnostic-port and congestion-management bits of its NVRAM (options.cpp), and the
// setting of the EDC chip in the adapter's global NVRAM (edc_settings.cpp). All but the getters report their outcome.
#pragma once

#include <mgapi/sensors.h>

#include <functional>

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// Reads the port's NVRAM into `image`, which may be the cached one. Returns 0 or kNvramUnreadable.
int ReadPortNvram(const SDMDevice& port, NvramImage& image);

/// Reads the NVRAM so, edits it and stores it. Returns 0, kNvramUnreadable or kNvramWriteFailed.
int ChangePortNvram(SDMDevice& port, NvramImage& image, const std::function<void(NvramImage&)>& edit);

// `option` is 1 to enable and 0 to disable, else kInvalidSetting. With `allPorts` every port of the adapter is tried
// until one cannot be read, and a failed store of any gives kNvramWriteFailed. Null gives 0.

/// Also kDPortAdapterUnsupported, kFeatureUnsupported or kDPortFirmwareUnsupported.
int ConfigureAdapterDPortSettings(SDMDevice* device, uint8_t option, bool allPorts);

/// Success is kRebootRequired; an older chip gives kFeatureUnsupported.
int ConfigureAdapterSANCongMgmtOption(SDMDevice* device, uint8_t option, bool allPorts);

/// Prints whether the diagnostic-port bit is set; nothing in XML mode.
int DisplayAdapterDPortCfgInfo(SDMDevice* device, bool allPorts);

using sEDCSettings = MGAPI_sEDCSettings;

/// Sets the four EDC fields of a zeroed record. Returns 0, kAdapterNotFound, kVirtualPortRefused,
/// kGlobalNvramSignatureMissing or a status of the region readers.
int GetAdapterEDCSettings(SDMDevice* device, sEDCSettings* settings);

/// 1 or 0; kWrongFirmwareImage without a buffer.
int isValidGlobalNVRAMSignature(support::ByteView region);

/// Shows the configured and the running setting. Returns the failure to get them or, in console mode, how they
/// agree: 0, kEdcRunningInvalid, kEdcSettingMismatch or kEdcSettingInvalid.
int DisplayAdapterEDCSettings(SDMDevice* device, bool withMainHeader, bool withMainFooter);

/// The XML form, which returns how they agree; kUnknownAdapter for null.
int XML_DisplayEDCSettings(const SDMDevice* device, const sEDCSettings& settings, bool withMainHeader,
                           bool withHbaHeader);

/// Every port that has the chip. Returns 0, kAdapterNotFound when none has, or kEdcPortsNotAllQueried.
int DisplayAllAdapterEDCSettings();

}  // namespace mgapi
