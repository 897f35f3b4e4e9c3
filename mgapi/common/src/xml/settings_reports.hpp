// XML reports of settings.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

/// Status 1 is shown as enabled. Returns 0.
int XML_EmitGetSmartSANFCStatus(const SDMDevice* device, uint8_t status, bool withMainHeader, bool withHbaHeader);

}  // namespace mgapi
