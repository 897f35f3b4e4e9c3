// XML reports of settings.
#pragma once

#include <cstdint>

#include <mgapi/model.h>

namespace mgapi {

struct SDMDevice;

/// Status 1 is shown as enabled. Returns 0.
int XML_EmitGetSmartSANFCStatus(const SDMDevice* device, uint8_t status, bool withMainHeader, bool withHbaHeader);

/// The DCBX and ETS parameters. Returns 0 or kAdapterNotFound.
int XML_EmitNicMpiParams(const SDMDevice* device, const MGAPI_DataCenterBridgingParams& params, bool withMainHeader,
                         bool withHbaHeader);

}  // namespace mgapi
