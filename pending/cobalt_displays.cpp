#include "mgapi/common/src/cna/dcbx.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {

int DisplayCNAGeneralInfo(SDMDevice*, bool, bool) { return kFailure; }
int GetCnaDcbxParametersInfo(SDMDevice*, int, bool, bool) { return kFailure; }

}  // namespace mgapi
