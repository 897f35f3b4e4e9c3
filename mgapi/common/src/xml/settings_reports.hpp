// XML reports of a port's settings.
#pragma once

#include <cstdint>

#include <mgapi/model.h>
#include <mgapi/nvram.h>
#include <mgapi/sensors.h>

namespace mgapi {

struct FeatureGetResult;
struct SDMDevice;

/// The NVRAM parameters. Returns 0, kAdapterNotFound or kVirtualPortRefused.
int XML_EmitHbaParametersSettingInfo(const SDMDevice* device, const MGAPI_HBAParameters& parameters,
                                     bool withMainHeader, bool withHbaHeader);
int XML_2_EmitHbaParametersSettingInfo(const SDMDevice* device, const MGAPI_HBAParameters& parameters,
                                       bool withMainHeader, bool withHbaHeader);
/// An empty document at most. Returns 0.
int XML_2_EmitAllHbaParametersSettingInfo(bool withMainHeader);

// These print nothing without a device.
void XML_PrintBootDeviceInfo(const SDMDevice* device, const MGAPI_HBAParameters& parameters, bool withMainHeader,
                             bool withHbaHeader);
void XML_2_PrintBootDeviceInfo(const SDMDevice* device, const MGAPI_HBAParameters& parameters, bool withMainHeader,
                               bool withHbaHeader);
void XML_PrintBootDeviceUnsupport(const SDMDevice* device, bool withMainHeader, bool withHbaHeader, const char* message,
                                  bool withStatus);
void XML_2_PrintBootDeviceUnsupport(const SDMDevice* device, bool withMainHeader, bool withHbaHeader,
                                    const char* message, bool withStatus);

/// The driver's binding settings. Returns 0; kAdapterNotFound or kDriverSettingsFailed for a null argument.
int XML_EmitHBAFeatureList(const SDMDevice* device, const FeatureGetResult* features, bool withMainHeader,
                           bool withHbaHeader);
int XML_2_EmitHBAFeatureList(const SDMDevice* device, const FeatureGetResult* features, bool withMainHeader,
                             bool withHbaHeader);

/// The DCBX and ETS parameters. Returns 0 or kAdapterNotFound.
int XML_EmitNicMpiParams(const SDMDevice* device, const MGAPI_DataCenterBridgingParams& params, bool withMainHeader,
                         bool withHbaHeader);

/// Returns 0, or kUnknownAdapter without a device.
int XML_DisplayFCFPrimaryVLanIdSettings(const SDMDevice* device, int32_t vlanId, uint8_t selectionEnabled,
                                        bool withMainHeader, bool withHbaHeader);

/// Status 1 is shown as enabled. Returns 0.
int XML_EmitGetSmartSANFCStatus(const SDMDevice* device, uint8_t status, bool withMainHeader, bool withHbaHeader);

/// Returns the reading's Status; -1 without a reading, kAdapterNotFound without a device.
int XML_EmitHBAThermalTempInfo(const SDMDevice* device, const MGAPI_BoardThermalTemp* reading, bool withMainHeader,
                               bool withHbaHeader);

/// The PCI address. These return 0 or kAdapterNotFound.
int XML_EmitHbaPCIFunction(const SDMDevice* device, bool withMainHeader, bool withHbaHeader);
int XML_EmitAllAdaptersPCIFunction();

/// A whole document. Returns 0, kAdapterNotFound or kSerdesUnreadable.
int XML_EmitReadAdaptersSerdesParams(const SDMDevice* device);

}  // namespace mgapi
