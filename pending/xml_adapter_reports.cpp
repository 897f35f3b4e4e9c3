#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {

int XML_EmitSysGenInfo(bool) { return kFailure; }
int XML_EmitAliasInfo(const SDMDevice*, bool, int) { return kFailure; }

}  // namespace mgapi
