// The FC ping: a target proves that it is there by answering INQUIRY commands.
#pragma once

#include "mgapi/common/src/diag/ping_request.hpp"
#include "mgapi/common/src/diag/target_results.hpp"

namespace mgapi {

/// Pings one target; the last iteration decides. Returns 0, kAdapterNotFound, kDiagTargetMissing (the port has no
/// targets), kInvalidTargetWwn, kLunNotFound or kFcPingFailed.
int DiagnosticsFCPing(const SDMDevice* device, const PingOrder& order);

/// The older front end's form: one pass over the port's targets. The list is the caller's. The counters that each
/// target had when it was first pinged are kept in gDiagRWBufferTestResultList.
sReadWriteBufferTestResult* DiagnosticsFCPingTest(SDMDevice* device, sDiagnosticsParameter& parameters);

}  // namespace mgapi
