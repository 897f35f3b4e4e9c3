#include "mgapi/common/src/flash/adapter_update.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

UpdateClass doHCPCheckForOptionROM(const SDMDevice*) { return UpdateClass::Unsupported; }

int updateOptionROMSingleHBA(SDMDevice*, const std::string&, uint16_t&, bool, uint16_t) { return kFailure; }

}  // namespace mgapi
