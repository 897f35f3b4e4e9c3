#include "mgapi/common/src/xml/test_reports.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int XML_EmitCheckAdapterSFPModule(SDMDevice*, bool, bool) { return kFailure; }
int XML_EmitCheckAllAdaptersSFPModule(bool, bool) { return kFailure; }

int XML_EmitHBALoopbackTestResult(SDMDevice*, const MGAPI_LoopbackTestResult&, bool, bool) { return kFailure; }
int XML_EmitHBAReadWriteBufferTestResult(SDMDevice*, const MGAPI_ReadWriteBufferTestResult*, int, bool, bool) {
    return kFailure;
}
int XML_EmitDiagnosticsDPortTestResult(SDMDevice*, const MGAPI_DiagnosticsDPortResult*, bool, bool) { return kFailure; }

}  // namespace mgapi
