#include "mgapi/common/src/flash/adapter_update.hpp"

namespace mgapi {

UpdateClass doHCPCheckForOptionROM(const SDMDevice*) { return UpdateClass::Unsupported; }

}  // namespace mgapi
