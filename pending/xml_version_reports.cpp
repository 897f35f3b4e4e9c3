#include "mgapi/common/src/xml/version_reports.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int XML_EmitDisplayHbaMultibootVersion(const SDMDevice*, const char*, bool, bool) { return kFailure; }
int XML_EmitDisplayHbaCRBInitVersion(const SDMDevice*, const char*, bool, bool) { return kFailure; }
int XML_EmitDisplayHbaFFVVersion(const SDMDevice*, const char*, bool, bool) { return kFailure; }
int XML_EmitDisplayHbaPegtuneVersion(const SDMDevice*, const char*, bool, bool) { return kFailure; }
int XML_EmitDisplayImageMultibootVersion(const char*, const char*, bool) { return kFailure; }

}  // namespace mgapi
