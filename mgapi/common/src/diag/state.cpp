#include "mgapi/common/src/diag/state.hpp"

#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/terminal.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {

AbortKey::AbortKey(const char* worker, const char* keyLogName)
    : key_(GetAsciiAbortConfigKey()), keyLogName_(keyLogName) {
    TcliDebug("%s: Ascii Abort Key=%d", worker, key_);
}

void AbortKey::poll() const {
    const std::optional<unsigned char> pressed = PollKey();
    if (!pressed) return;
    if (keyLogName_) TcliDebug("%s: Key press=0x%x (%d)", keyLogName_, *pressed, *pressed);
    if (*pressed == key_) g_DiagState = kDiagStopped;
}

}  // namespace mgapi
