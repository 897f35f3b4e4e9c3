/*
 * Reads back options from the shared state; the display mode keeps only silent or not, so other
 * modes come back as 0.
 */
#include "mgapi/common/src/cli/option_state.hpp"

#include "mgapi/core/log.hpp"

namespace mgapi {

void SetDisplayMode(uint32_t mode) { bSilent = mode == kDisplaySilent ? 1 : 0; }

uint32_t GetDisplayMode() { return bSilent; }

uint8_t GetForceUpdateOption() { return g_ForceUpdate; }

uint8_t GetOEMTypeFromCmdLine() {
    TcliDebug("GetOEMTypeFromCmdLine: OEM=%d", uOEMType);
    return uOEMType;
}

uint32_t GetOEMType() { return g_OEMType; }

}  // namespace mgapi
