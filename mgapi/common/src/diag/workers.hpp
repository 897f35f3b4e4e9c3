// Each of these runs a test's worker on a thread and waits for it. They return -1 when no thread can be made.
#pragma once

namespace mgapi {

struct SDMDevice;

// These return g_iDiagResult.
int CreateLoopbackThreadTest(SDMDevice* device);
int CreateDPortDiagnosticThreadTest(SDMDevice* device);

// These return g_DiagState.
int CreateReadWriteBufferThreadTest(SDMDevice* device);
int CreateFCPingThreadTest(SDMDevice* device);
int CreateCTPingThreadTest(SDMDevice* device);
int CreateCTFabricTraceRouteThreadTest(SDMDevice* device);
int CreateEchoElsPingThreadTest(SDMDevice* device);

/// Checks the excluded targets, runs the buffer test on a thread and forgets them. Returns kAdapterNotFound, a
/// refusal of CheckExDevicesToRunDiagnostics, or g_iDiagResult.
int RunDiagnosticsRwBufferTest(SDMDevice* device);

}  // namespace mgapi
