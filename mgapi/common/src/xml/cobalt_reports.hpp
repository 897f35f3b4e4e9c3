// XML reports of the Cobalt management processor.
#pragma once

#include <cstdint>

#include "mgapi/common/src/cna/cobalt_parameters.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

// These return 0 or kAdapterNotFound.
int XML_EmitCobaltParametersSettingInfo(const SDMDevice* device, const COBALT_PARAMS& parameters, bool withMainHeader,
                                        bool withHbaHeader);
/// Returns 0, kAdapterNotFound, or kOutOfMemory when there is no room for the version request.
int XML_EmitCobaltGenInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader);

/// The entries of one log, as far as `data` holds them: an entry is read only while it lies wholly inside `data`,
/// so a log whose table claims more entries than came back never reads past them. Returns 0, kCobaltNoLogData or
/// kCobaltLogIdNotFound.
int XML_EmitPrintSpecificLogData(const SDMDevice* device, support::ByteView data, int32_t logId, bool withMainHeader,
                                 bool withHbaHeader);

}  // namespace mgapi
