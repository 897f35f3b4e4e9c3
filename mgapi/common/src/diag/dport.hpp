// The D-Port test, in which a port and its switch test the link between them. It takes the link out of service.
#pragma once

#include <cvsdm/sd_api.h>
#include <mgapi/diagnostics.h>

#include <string>
#include <vector>

namespace mgapi {

struct SDMDevice;

using sDiagnosticsDPortResult = MGAPI_DiagnosticsDPortResult;

/// 1 when D-Port mode is on in the port's current NVRAM, else 0.
int CheckAdapterDPortOption(const SDMDevice* device);

/// Runs the test, fills the record and sets g_iDiagResult. The switch's numbers stay big-endian. Returns the record.
sDiagnosticsDPortResult* DPortDiagnosticTest(const SDMDevice& device, sDiagnosticsDPortResult* result);

/// The driver's request in its present and its older form, made up to ten times while the switch is not ready.
/// Both return the last SD status.
SD_UINT32 AppRunDportDiagTestEx(const SDMDevice& device, DPORT_DATA& data);
SD_UINT32 AppRunDportDiagTest(const SDMDevice& device, void* buffer, SD_UINT32& size);

/// The name of a test result. Also stores the matching status in g_iDiagResult.
const char* GetDportTestResult(int code);

/// The switch's half of a result, as lines for a log.
std::vector<std::string> DPortSwitchLines(const sDiagnosticsDPortResult& result);

// ---- The older front end (dport_run.cpp)

/// Shows a result and returns the command's status; 0 for null.
int DisplayAdapterDPortDiagnosticResult(SDMDevice* device, const sDiagnosticsDPortResult* result);
/// The worker: checks the port's mode and link, runs the test and shows it.
int StartAdapterDPortDiagnosticsTest(SDMDevice* device);
/// The command: checks the adapter, and that the host does not boot through the port, then runs the worker.
int RunDPortDiagnosticTest(SDMDevice* device);

}  // namespace mgapi
