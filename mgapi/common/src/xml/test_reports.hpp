// XML reports of tests and checks.
#pragma once

#include <mgapi/diagnostics.h>

namespace mgapi {

struct SDMDevice;

/// These return what CheckAdapterSFPModule and CheckAllAdaptersSFPModule do.
int XML_EmitCheckAdapterSFPModule(SDMDevice* device, bool withMainHeader, bool withHbaHeader);
int XML_EmitCheckAllAdaptersSFPModule(bool withMainHeader, bool withHbaHeader);

// These return kAdapterNotFound without a device.

/// Returns the test's status.
int XML_EmitHBALoopbackTestResult(SDMDevice* device, const MGAPI_LoopbackTestResult& result, bool withMainHeader,
                                  bool withHbaHeader);
int XML_2_EmitHBALoopbackTestResult(SDMDevice* device, const MGAPI_LoopbackTestResult& result, bool withMainHeader,
                                    bool withHbaHeader);
/// `diagType` is a DiagMode from kDiagReadWriteBuffer to kDiagTraceRoute. Returns 0 or -1.
int XML_EmitHBAReadWriteBufferTestResult(SDMDevice* device, const MGAPI_ReadWriteBufferTestResult* list, int diagType,
                                         bool withMainHeader, bool withHbaHeader);
int XML_2_EmitHBAReadWriteBufferTestResult(SDMDevice* device, const MGAPI_ReadWriteBufferTestResult* list, int diagType,
                                           bool withMainHeader, bool withHbaHeader);
/// Returns the record's HBAOveralTestResult; 0 for null.
int XML_EmitDiagnosticsDPortTestResult(SDMDevice* device, const MGAPI_DiagnosticsDPortResult* result,
                                       bool withMainHeader, bool withHbaHeader);

}  // namespace mgapi
