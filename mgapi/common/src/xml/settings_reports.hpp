// XML reports of settings.
#pragma once

#include <cstdint>

#include <mgapi/model.h>
#include <mgapi/nvram.h>

namespace mgapi {

struct FeatureGetResult;
struct SDMDevice;

/// Status 1 is shown as enabled. Returns 0.
int XML_EmitGetSmartSANFCStatus(const SDMDevice* device, uint8_t status, bool withMainHeader, bool withHbaHeader);

/// The DCBX and ETS parameters. Returns 0 or kAdapterNotFound.
int XML_EmitNicMpiParams(const SDMDevice* device, const MGAPI_DataCenterBridgingParams& params, bool withMainHeader,
                         bool withHbaHeader);

/// Returns 0; kAdapterNotFound or kDriverSettingsFailed for a null argument.
int XML_EmitHBAFeatureList(const SDMDevice* device, const FeatureGetResult* features, bool withMainHeader,
                           bool withHbaHeader);

void XML_PrintBootDeviceInfo(const SDMDevice* device, const MGAPI_HBAParameters& parameters, bool withMainHeader,
                             bool withHbaHeader);
void XML_PrintBootDeviceUnsupport(const SDMDevice* device, bool withMainHeader, bool withHbaHeader, const char* message,
                                  bool withStatus);

int XML_DisplayFCFPrimaryVLanIdSettings(const SDMDevice* device, int32_t vlanId, uint8_t selectionEnabled,
                                        bool withMainHeader, bool withHbaHeader);

}  // namespace mgapi
