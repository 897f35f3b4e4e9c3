#include "mgapi/common/src/diag/dport.hpp"

#include <arpa/inet.h>
#include <cvsdm/sd_unsupported.h>

#include <algorithm>
#include <ctime>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

/// The firmware's response. Its numbers are big-endian, and clients get them that way.
struct sDiagnosticsDPort {
    uint32_t TotalReponseSize;
    uint8_t SwPort, SwPortOveralTestResult, Reserved_1[2];
    uint32_t DPortTestCapabilityBitMask, SwRoundTripLinkLatency, SwLinkDistance;
    uint8_t SwElectricalLoopbackTestType, SwSwElectricalLoopbackTestResult;
    uint16_t SwSwElectricalLoopbackMeasuredLatency;
    uint8_t SwOpticalLoopbackTestType, SwOpticalLoopbackTestResult;
    uint16_t SwOpticalLoopbackTestMeasuredLatency;
    uint8_t SwLinkTrafficTestType, SwLinkTrafficTestResult;
    uint16_t SwLinkTrafficTestMeasuredLatency;
    uint8_t SwEnTestResult, SwEnTestResultBlockSize, Reserved_2[2];
    uint32_t ErrorStats;
    uint16_t SwRx_Power, SwTx_Power;
    uint8_t HBAPort, HBAOveralTestResult, Reserved_4[2];
    uint8_t HBAElectricalLoopbackTestType, HBAElectricalLoopbackTestResult, Reserved_5[2];
    uint8_t HBAOpticalLoopbackTestType, HBAOpticalLoopbackTestResult, Reserved_6[2], Reserved_7[4];
    uint8_t HBALinkTrafficTestType, HBALinkTrafficTestResult, Reserved_8[2];
};
static_assert(sizeof(sDiagnosticsDPort) == sizeof(DPORT_DATA::Data) && offsetof(sDiagnosticsDPort, HBAPort) == 44);

constexpr SD_UINT32 kSwitchWithoutDPort = SD_ERR_INVALID_REQUEST;

struct ResultCode {
    int code;
    const char* text;
    int status;
};

constexpr ResultCode kResultCodes[] = {
    {0, "Not Started", kDPortNotStarted},
    {1, "Passed", kSuccess},
    {2, "Skipped", kDPortSkipped},
    {3, "Failed", kDPortStartFailed},
    {4, "Running", kDPortRunning},
    {5, "Remote Port", kDPortRemotePort},
    {6, "Stopped", kDPortStopped},
    {kDPortUnexpectedReject, "UN-REJ", kDPortUnexpectedReject},
    {kDPortUnexpectedPhase, "UN-PHASE", kDPortUnexpectedPhase},
    {kDPortRetriesExceeded, "Retry Excd", kDPortRetriesExceeded},
    {kDPortTimeout, "Timeout", kDPortTimeout},
    {kDPortStartFailed, "Failed", kDPortStartFailed},
    {kDPortDynamicModeUnsupported, "Not SPTD", kDPortDynamicModeUnsupported},
    {kDPortSwitchUnsupported, "Not SPTD", kDPortSwitchUnsupported},
    {kOutOfMemory, "Mem Error", kOutOfMemory},
};

ResultCode MeaningOf(int code) {
    const auto* known = std::ranges::find(kResultCodes, code, &ResultCode::code);
    return known != std::end(kResultCodes) ? *known : ResultCode{code, "Unknown", kDPortNotStarted};
}

template <typename Request>
SD_UINT32 RequestUntilReady(const char* name, const char* call, const SD_UINT32& size, Request request) {
    constexpr int kAttempts = 10;
    constexpr uint32_t kPauseSeconds = 5;
    SD_UINT32 status = SD_ERR_BUSY;
    for (int attempt = 0; attempt < kAttempts && status == SD_ERR_BUSY; ++attempt) {
        TcliDebug("%s: Calling SDRunDportDiag()...\n", name);
        status = request();
        const char* text = SDGetErrorString(status);
        TcliDebug("%s: %s() returns 0x%x (%s) with buffer size=0x%x", name, call, status, text, size);
        if (status == SD_ERR_BUSY) {
            TcliDebug("%s: Waiting for switch to be ready (0x%x - %s)\n", name, status, text);
            OSSSleep(kPauseSeconds);
        } else if (status == kSwitchWithoutDPort) {
            TcliDebug("%s: Cisco switch D-Port not supported (0x%x - %s)\n", name, status, text);
        } else if (status != SD_OK) {
            TcliDebug("%s: SDRunDportDiag returns (0x%x - %s).\n", name, status, text);
        }
    }
    return status;
}

void StampTime(std::span<char> field) {
    const time_t now = std::time(nullptr);
    char text[sizeof(sDiagnosticsDPortResult::StartTime)];
    support::SetFieldText(field, ctime_r(&now, text) ? text : "");
}

void CopyResponse(const sDiagnosticsDPort& from, sDiagnosticsDPortResult& to) {
    to.TotalResponseSize = from.TotalReponseSize;
    to.SwPort = from.SwPort;
    to.SwPortOveralTestResult = from.SwPortOveralTestResult;
    to.DPortTestCapabilityBitMask = from.DPortTestCapabilityBitMask;
    to.SwRoundTripLinkLatency = from.SwRoundTripLinkLatency;
    to.SwLinkDistance = from.SwLinkDistance;
    to.SwElectricalLoopbackTestType = from.SwElectricalLoopbackTestType;
    to.SwSwElectricalLoopbackTestResult = from.SwSwElectricalLoopbackTestResult;
    to.SwSwElectricalLoopbackMeasuredLatency = from.SwSwElectricalLoopbackMeasuredLatency;
    to.SwOpticalLoopbackTestType = from.SwOpticalLoopbackTestType;
    to.SwOpticalLoopbackTestResult = from.SwOpticalLoopbackTestResult;
    to.SwOpticalLoopbackTestMeasuredLatency = from.SwOpticalLoopbackTestMeasuredLatency;
    to.SwLinkTrafficTestType = from.SwLinkTrafficTestType;
    to.SwLinkTrafficTestResult = from.SwLinkTrafficTestResult;
    to.SwLinkTrafficTestMeasuredLatency = from.SwLinkTrafficTestMeasuredLatency;
    to.SwEnTestResult = from.SwEnTestResult;
    to.SwEnTestResultBlockSize = from.SwEnTestResultBlockSize;
    to.ErrorStats = from.ErrorStats;
    to.HBAOveralTestResult = from.HBAOveralTestResult;
    to.HBAElectricalLoopbackTestType = from.HBAElectricalLoopbackTestType;
    to.HBAElectricalLoopbackTestResult = from.HBAElectricalLoopbackTestResult;
    to.HBAOpticalLoopbackTestType = from.HBAOpticalLoopbackTestType;
    to.HBAOpticalLoopbackTestResult = from.HBAOpticalLoopbackTestResult;
    to.HBALinkTrafficTestType = from.HBALinkTrafficTestType;
    to.HBALinkTrafficTestResult = from.HBALinkTrafficTestResult;
}

}  // namespace

int CheckAdapterDPortOption(const SDMDevice* device) {
    return device &&
           SDGetVariableValue(device->DeviceHandle, device->DeviceCurrentNVRAM.data(), NVRAMVarEnableDPort) == 1;
}

SD_UINT32 AppRunDportDiagTestEx(const SDMDevice& device, DPORT_DATA& data) {
    TcliDebug("AppRunDportDiagTestEx: Enter...");
    const SD_UINT32 status = RequestUntilReady(__func__, "SDRunDportDiagEx", sizeof data.Data,
                                               [&] { return SDRunDportDiagEx(device.DeviceHandle, kOnlyPort, &data); });
    TcliDebug("AppRunDportDiagTestEx: return 0x%x", status);
    return status;
}

SD_UINT32 AppRunDportDiagTest(const SDMDevice& device, void* buffer, SD_UINT32& size) {
    return RequestUntilReady(__func__, "SDRunDportDiag", size,
                             [&] { return SDRunDportDiag(device.DeviceHandle, kOnlyPort, buffer, &size); });
}

sDiagnosticsDPortResult* DPortDiagnosticTest(const SDMDevice& device, sDiagnosticsDPortResult* result) {
    if (!result) {
        TcliDebug("DPortDiagnosticTest: Unable to allocate memory!");
        return nullptr;
    }
    result->HBAInstanceNo = device.DeviceNumber;
    result->HBAPort = static_cast<uint32_t>(GetPortIndex(&device));
    device.portWwn().copyTo(result->HBAPortName);
    support::CopyBytes(result->HBAPortId, device.portId());
    StampTime(result->StartTime);

    DPORT_DATA data{};
    const SD_UINT32 status = AppRunDportDiagTestEx(device, data);
    result->Mbx1 = data.Mbx1;
    result->Mbx2 = data.Mbx2;
    if (status == SD_OK) {
        CopyResponse(support::ByteView(data.Data).read<sDiagnosticsDPort>().value(), *result);
    } else {
        TcliDebug("DPortDiagnosticTest: SDRunDportDiagEx() returns 0x%x (%s)", status, SDGetErrorString(status));
        TcliDebug("DPortDiagnosticTest: pDPortTestResult->Mbx1=0x%x", result->Mbx1);
        TcliDebug("DPortDiagnosticTest: pDPortTestResult->Mbx2=0x%x", result->Mbx2);
        result->HBAOveralTestResult = status == kSwitchWithoutDPort ? kDPortSwitchUnsupported : kDPortStartFailed;
    }
    // The overall code is the switch's own numbering, in which 1 means passed; the table turns it into our status, so
    // that a pass leaves 0 and not a value that every caller would take for a failure.
    g_iDiagResult = MeaningOf(result->HBAOveralTestResult).status;
    StampTime(result->StopTime);
    return result;
}

const char* GetDportTestResult(int code) {
    const ResultCode meaning = MeaningOf(code);
    g_iDiagResult = meaning.status;
    return meaning.text;
}

std::vector<std::string> DPortSwitchLines(const sDiagnosticsDPortResult& result) {
    using support::Format;
    return {
        Format("Response size=0x%X", ntohl(result.TotalResponseSize)),
        Format("Sw Port=%d", result.SwPort),
        Format("Sw Test Result=%d", result.SwPortOveralTestResult),
        Format("Sw TestCapabilityBitMask=0x%X", ntohl(result.DPortTestCapabilityBitMask)),
        Format("Sw RoundTripLinkLatency=0x%X", ntohl(result.SwRoundTripLinkLatency)),
        Format("Sw LinkDistance=0x%X", ntohl(result.SwLinkDistance)),
        Format("Sw ElectricalLoopback Type=0x%X Result=0x%X Latency=0x%X", result.SwElectricalLoopbackTestType,
               result.SwSwElectricalLoopbackTestResult, ntohs(result.SwSwElectricalLoopbackMeasuredLatency)),
        Format("Sw OpticalLoopback Type=0x%X Result=0x%X Latency=0x%X", result.SwOpticalLoopbackTestType,
               result.SwOpticalLoopbackTestResult, ntohs(result.SwOpticalLoopbackTestMeasuredLatency)),
        Format("Sw LinkTraffic Type=0x%X Result=0x%X Latency=0x%X", result.SwLinkTrafficTestType,
               result.SwLinkTrafficTestResult, ntohs(result.SwLinkTrafficTestMeasuredLatency)),
        Format("Sw EnTestResult=0x%X BlockSize=0x%X", result.SwEnTestResult, result.SwEnTestResultBlockSize),
        Format("Sw ErrorStats=0x%X", ntohl(result.ErrorStats)),
    };
}

}  // namespace mgapi
