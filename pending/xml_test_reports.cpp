#include "mgapi/common/src/xml/test_reports.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int XML_EmitCheckAdapterSFPModule(SDMDevice*, bool, bool) { return kFailure; }
int XML_EmitCheckAllAdaptersSFPModule(bool, bool) { return kFailure; }

}  // namespace mgapi
