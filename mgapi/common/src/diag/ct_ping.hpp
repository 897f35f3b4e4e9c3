// The CT ping and the fabric trace route, which the fabric answers on a target's behalf.
#pragma once

#include "mgapi/common/src/diag/ping_request.hpp"
#include "mgapi/common/src/diag/target_results.hpp"

namespace mgapi {

/// Asks about one target; the last iteration decides. `type` is MGAPI_CT_PING or MGAPI_CT_TRACE_ROUTE. Returns 0,
/// kAdapterNotFound, kTargetOffline (or none at all), kCtInvalidTarget, kCtLunNotAvailable, kCtPingFailed (also when
/// the SNIA library cannot open the adapter) or kTraceRouteFailed.
int DiagnosticsCTCommand(const SDMDevice* device, const PingOrder& order, int32_t type);

/// The older front end's forms: one pass over the port's targets. They append to gDiagRWBufferTestResultList and
/// return its head; null without a device.
sReadWriteBufferTestResult* DiagnosticsCTPingTest(SDMDevice* device, sDiagnosticsParameter& parameters);
sReadWriteBufferTestResult* DiagnosticsCTFabricTraceRouteTest(SDMDevice* device, sDiagnosticsParameter& parameters);

}  // namespace mgapi
