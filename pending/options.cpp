#include "mgapi/common/src/nvram/options.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetAdapterEDCSettings(SDMDevice*, sEDCSettings*) { return kFeatureUnsupported; }

int ConfigureAdapterDPortSettings(SDMDevice*, uint8_t, bool) { return kFeatureUnsupported; }

}  // namespace mgapi
