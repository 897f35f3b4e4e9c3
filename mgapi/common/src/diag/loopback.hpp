// The loopback test: a port sends a pattern and gets it back, inside the adapter, over a plug or from the fabric.
#pragma once

#include <memory>

#include "mgapi/common/src/diag/parameters.hpp"

namespace mgapi {

using sLoopbackTestResult = MGAPI_LoopbackTestResult;

/// The one result record. Its error counts add up from request to request, until one succeeds.
extern std::unique_ptr<sLoopbackTestResult> gDiagLoopbackTestResult;

/// One request, repeated up to 30 times while it meets errors or a busy driver. It stores the size and the pattern
/// that it sent in `parameters`, and its status in g_iDiagResult. Returns the record; null without memory for it.
sLoopbackTestResult* DiagnosticsLoopBackTest(SDMDevice* device, sDiagnosticsParameter& parameters);

/// Releases the record.
void FreeDiagLoopBackList();

// ---- The older front end (loopback_run.cpp)

/// Whether the port can run the option table's loopback type and pattern: 0, kDiagInvalidOption or kAdapterNotFound.
int CheckSupportedLoopbackType(const SDMDevice* device);
bool isDellPolluxCard(const SDMDevice* device);

/// The command: checks adapter, driver and options, then runs the worker.
int DiagnosticsLoopbackTest(SDMDevice* device);
/// The worker: sends the requests that the option table asks for. Returns g_iDiagResult.
int StartAdapterDiagnosticsLoopbackTest(SDMDevice* device);

void PrintDiagnosticsLoopbackHeader();
void PrintWindowsDiagnosticsLoopbackHeader();
/// A failure keeps its line; the next result overwrites any other.
void PrintDiagnosticsLoopBackResult(const sDiagnosticsParameter& parameters, const sLoopbackTestResult& result);

}  // namespace mgapi
