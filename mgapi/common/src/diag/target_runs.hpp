// The older front end's commands for the tests that visit each target: passes by the option table, and their display.
#pragma once

namespace mgapi {

struct SDMDevice;

// The workers. They return 0 once they have run, and leave the verdict of the console display in g_iDiagResult.
// They refuse with kAdapterNotFound, kTargetNotFound or kDiagInvalidOption.
int StartAdapterDiagnosticsReadWriteBufferTest(SDMDevice* device);
int StartAdapterDiagnosticsFCPingTest(SDMDevice* device);
int StartAdapterDiagnosticsCTPingTest(SDMDevice* device);
int StartAdapterDiagnosticsCTFabricTraceRouteTest(SDMDevice* device);

// The commands: kAdapterNotFound, kDiagTargetMissing or kDiagAllTargetsExcluded, or else the worker's result.
int RunDiagnosticsReadWriteBufferTest(SDMDevice* device);
int RunFCPingTest(SDMDevice* device);
int RunCTPingTest(SDMDevice* device);
int RunCTFabricTraceRouteTest(SDMDevice* device);

}  // namespace mgapi
