// The diagnostic tests of the management API.

#include <algorithm>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/diag/buffer_test.hpp"
#include "mgapi/common/src/diag/ct_ping.hpp"
#include "mgapi/common/src/diag/dport.hpp"
#include "mgapi/common/src/diag/fc_ping.hpp"
#include "mgapi/common/src/diag/loopback.hpp"
#include "mgapi/common/src/diag/patterns.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/nvram/options.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/port_kinds.hpp"
#include "support/clock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr StatusRow kFcPingStatuses[] = {
    {kAdapterNotFound, MGAPI_DEVICE_NOT_FOUND}, {kDiagTargetMissing, MGAPI_TARGET_NOT_FOUND},
    {kLunNotFound, MGAPI_LUN_NOT_AVAILABLE},    {kInvalidTargetWwn, MGAPI_INVALID_PARAMETER},
    {kFcPingFailed, MGAPI_INQUIRY_FAILED},
};

constexpr StatusRow kEchoStatuses[] = {
    {SD_ERR_INVALID_PARAMETER, MGAPI_INVALID_PARAMETER},
    {SD_ERR_INVALID_HANDLE, MGAPI_INVALID_PARAMETER},
    {SD_ERR_NOT_SUPPORTED, MGAPI_NOT_SUPPORTED},
    {SD_ERR_DEVICE_NOT_FOUND, MGAPI_DEVICE_NOT_FOUND},
    {SD_ERR_NO_MEMORY, MGAPI_OUT_OF_MEMORY},
    {SD_ERR_DEVICE_OFFLINE, MGAPI_DEVICE_OFFLINE},
    {SD_ERR_ADAPTER_NOT_READY, MGAPI_ADAPTER_NOT_READY},
    {SD_ERR_ELS_REJECTED, MGAPI_ELS_REJECTED},
};

/// WithPort for the back ends that return no status: an unknown port gives zeros, or null.
template <typename Body>
auto RecordFromPort(const MGAPISDMDevice* device, Body&& body, const char* name = __builtin_FUNCTION()) {
    const ProfiledCall call(name);
    SDMDevice* port = GetSDMDevice(device);
    return RefusePort(port, {}, name) ? decltype(body(*port))() : body(*port);
}

/// The pings and the echo tell a library without ports from a port that it does not know. The unknown port is
/// refused rather than answered with success, which would pass a test that never ran.
Refusals UnknownPortGives(MGAPI_STATUS status) {
    return {.noDevice = GetMyDeviceList().empty() ? MGAPI_FAILURE : status};
}

/// Marks a test as running for a scope, and as finished after it.
class RunningTest {
public:
    RunningTest() { g_DiagState = kDiagRunning; }
    RunningTest(const RunningTest&) = delete;
    RunningTest& operator=(const RunningTest&) = delete;
    ~RunningTest() { g_DiagState = kDiagFinished; }
};

// ---- Loopback and read/write buffer

void TakeCustomPattern(const MGAPI_DiagnosticsParameter& parameters) {
    CustomizedDataPattern = std::to_array(parameters.acTestPattern);
    MGAPI_LOG_DEBUG("MGAPI Data Pattern (Custom)    : %s", WwnText(CustomizedDataPattern).c_str());
}

MGAPI_LoopbackTestResult FC_DiagnosticsLoopBackTest(MGAPISDMDevice* device, MGAPI_DiagnosticsParameter* parameters) {
    return RecordFromPort(device, [&](SDMDevice& port) -> MGAPI_LoopbackTestResult {
        if (!parameters) return {};
        TakeCustomPattern(*parameters);
        g_DiagState = kDiagRunning;
        const sLoopbackTestResult* result = DiagnosticsLoopBackTest(&port, *parameters);
        return result ? *result : MGAPI_LoopbackTestResult{};
    });
}

PMGAPI_ReadWriteBufferTestResultList FC_DiagnosticsReadWriteBufferTest(MGAPISDMDevice* device,
                                                                       MGAPI_DiagnosticsParameter* parameters) {
    return RecordFromPort(device, [&](SDMDevice& port) -> PMGAPI_ReadWriteBufferTestResultList {
        if (!parameters) return nullptr;
        TakeCustomPattern(*parameters);
        FreeDiagRWBufferList();
        g_DiagState = kDiagRunning;
        return DiagnosticsReadWriteBufferTest(&port, *parameters);
    });
}

void FC_FreeRWBufferTestResultList(PMGAPI_ReadWriteBufferTestResultList list) {
    // Any other list has been released already, by a later test or a refresh.
    if (list == gDiagRWBufferTestResultList) FreeDiagRWBufferList();
}

LoopbackType DefaultLoopbackType(ChipType chip) {
    if (chip < kChip8001) return kLoopbackExternal;
    return chip == kChip8001 ? kLoopback10Bit : kLoopbackFabricEcho;
}

MGAPI_DiagnosticsParameter FC_ResetToDefaultSettings(MGAPISDMDevice* device, MG_INT32 mode) {
    return RecordFromPort(device, [&](SDMDevice& port) {
        MGAPI_DiagnosticsParameter defaults{};
        InitializeUserDiagnosticsTable(DefaultLoopbackType(GetHCPType(&port)));
        CopyUserDiagnosticsDataToDiagTable(&port, defaults, mode);
        return defaults;
    });
}

void FC_AbortDiagTest() { g_DiagState = kDiagStopped; }

// ---- D-Port

MG_INT32 FC_CheckAdapterDPortOption(MGAPISDMDevice* device) {
    return static_cast<MG_INT32>(WithPort(device, {.noDevice = MGAPI_FAILURE}, [](SDMDevice& port) {
        const int enabled = CheckAdapterDPortOption(&port);
        MGAPI_LOG_DEBUG("FC_CheckAdapterDPortOption() DPort Enabled = %u", enabled);
        return enabled;
    }));
}

MG_INT32 FC_ConfigureAdapterDPortSettings(MGAPISDMDevice* device, MG_UINT8 option, MG_BOOLEAN allPorts) {
    // An unknown port is refused: success would announce a setting that was never stored.
    return static_cast<MG_INT32>(WithPort(device, {.noDevice = MGAPI_ADAPTER_NOT_FOUND}, [&](SDMDevice& port) {
        const int result = ConfigureAdapterDPortSettings(&port, option, allPorts != 0);
        MGAPI_LOG_DEBUG("FC_ConfigureAdapterDPortSettings ConfigureAdapterDPortSettings ret = %u", result);
        return result;
    }));
}

void LogDPortResult(const MGAPI_DiagnosticsDPortResult& result) {
    constexpr const char* kName = "DisplayAdapterDPortDiagnosticResult";
    for (const std::string& line : DPortSwitchLines(result)) MGAPI_LOG_DEBUG("%s: %s", kName, line.c_str());
    const auto log = [](const char* field, uint32_t value) { MGAPI_LOG_DEBUG("%s: %s=0x%X", kName, field, value); };
    log("HBAPort", result.HBAPort);
    log("HBAOveralTestResult", result.HBAOveralTestResult);
    log("HBAElectricalLoopbackTestType", result.HBAElectricalLoopbackTestType);
    log("HBAElectricalLoopbackTestResult", result.HBAElectricalLoopbackTestResult);
    log("HBAOpticalLoopbackTestType", result.HBAOpticalLoopbackTestType);
    log("HBAOpticalLoopbackTestResult", result.HBAOpticalLoopbackTestResult);
    log("HBALinkTrafficTestType", result.HBALinkTrafficTestType);
    log("HBALinkTrafficTestResult", result.HBALinkTrafficTestResult);
    log("Mbx1", result.Mbx1);
    log("Mbx2", result.Mbx2);
}

MGAPI_DiagnosticsDPortResult RunDPortTest(const SDMDevice& port, MGAPI_DiagnosticsDPortResult* result) {
    g_DiagState = kDiagRunning;
    if (!DPortDiagnosticTest(port, result)) {
        MGAPI_LOG_DEBUG("ERROR:: DPortDiagnosticTest returns results == NULL");
        return {};
    }
    LogDPortResult(*result);
    return *result;
}

MGAPI_DiagnosticsDPortResult FC_DiagnosticsDPortTest(MGAPISDMDevice* device, MGAPI_DiagnosticsDPortResult* result) {
    return RecordFromPort(device, [&](SDMDevice& port) { return RunDPortTest(port, result); });
}

MGAPI_STATUS CheckFitForDPortTest(MGAPISDMDevice& device, const SDMDevice& port) {
    const auto refuse = [](MGAPI_STATUS status, const char* why) {
        MGAPI_LOG_DEBUG("FC_DiagnosticsDPortTestEX() : %s", why);
        return status;
    };
    if (isVirtualPortHBA(&port)) {
        return refuse(MGAPI_NOT_FOR_VIRTUAL_PORT, "DPort Diagnostic test is not applicable to Virtual Port");
    }
    const bool capableChip = CoreIsTundra(&port) || CoreIsAnvil(&port) || CoreIsFerrule(&port) || CoreIsVesper(&port);
    if (isMezzHBA(&port) || !capableChip) return refuse(MGAPI_NOT_SUPPORTED, "Not supported on Mezz Adapter");
    if (FC_CheckAdapterDPortOption(&device) == 0) {
        return refuse(MGAPI_DPORT_MODE_DISABLED, "DPort Mode need to be enabled.");
    }
    if (device.DevicePortProperty.PortState != SD_PORT_STATE_ONLINE) {
        return refuse(MGAPI_PORT_DOWN, "Port state should not be down.");
    }
    if (device.DevicePortProperty.PortSpeed < SD_SPEED_16GBIT) {
        return refuse(MGAPI_PORT_SPEED_UNSUPPORTED, "Port speed not supported");
    }
    MGAPI_HBAParameters boot{};
    // The test takes the link down: a port whose boot settings cannot be read may boot from the SAN, so it is not run.
    if (const MGAPI_STATUS failure = MGAPI_GetBootDeviceInfo(&device, &boot, MGAPI_INITIAL_MODE)) return failure;
    if (NamesBootTarget(boot)) return refuse(MGAPI_BOOT_FROM_SAN, "DPort Diagnostic test is not allowed in BFS mode");
    return MGAPI_SUCCESS;
}

MGAPI_STATUS FC_DiagnosticsDPortTestEX(MGAPISDMDevice* device, MGAPI_DiagnosticsDPortResult* result) {
    return WithPort(device, {}, ClearedWhereGiven(result), [&](SDMDevice& port) {
        const MGAPI_STATUS status = result ? CheckFitForDPortTest(*device, port) : MGAPI_INVALID_PARAMETER;
        if (status == MGAPI_SUCCESS) RunDPortTest(port, result);
        return status;
    });
}

// ---- Pings

PingOrder OrderOf(const char* target, MG_INT32 count, MG_INT32 stopOnError, MG_UINT32* elapsed, char* message,
                  MG_INT32 messageSize) {
    return {.targetWwpn = target,
            .count = count,
            .stopOnError = stopOnError != 0,
            .elapsedMilliseconds = elapsed,
            .message = {message, message && messageSize > 0 ? static_cast<size_t>(messageSize) : 0}};
}

MGAPI_STATUS FC_DiagnosticsFCPingTest(MGAPISDMDevice* device, const PingOrder& order) {
    return WithPort(device, UnknownPortGives(MGAPI_DEVICE_NOT_FOUND), [&](SDMDevice& port) {
        const RunningTest running;
        return MapStatus(DiagnosticsFCPing(&port, order), kFcPingStatuses);
    });
}

MGAPI_STATUS FC_DiagnosticsCTCommand(MGAPISDMDevice* device, const PingOrder& order, MG_INT32 type) {
    return WithPort(device, UnknownPortGives(MGAPI_ADAPTER_NOT_FOUND), [&](SDMDevice& port) {
        const RunningTest running;
        return DiagnosticsCTCommand(&port, order, type);
    });
}

// ---- Extended link services

void LogRdpAnswer(support::ByteView answer) {
    using Word = std::array<uint8_t, 4>;
    for (uint32_t offset = 0; const auto word = answer.read<Word>(offset); offset += sizeof(Word)) {
        MGAPI_LOG_DEBUG("FC_DiagnosticsRDPTest() %04x: %02x %02x %02x %02x", offset, (*word)[0], (*word)[1], (*word)[2],
                        (*word)[3]);
    }
}

MGAPI_STATUS FC_DiagnosticsRDPTest(MGAPISDMDevice* device, MG_UINT8* data, MG_UINT32* size) {
    return WithPort(device, {.noDevice = MGAPI_ADAPTER_NOT_FOUND}, [&](SDMDevice&) {
        const RunningTest running;
        const support::MutableByteView buffer(data, data && size ? *size : 0);
        std::ranges::fill(buffer, 0);
        const SD_UINT32 status = SendRdpToSwitch(static_cast<int>(device->DeviceHandle),
                                                 std::to_array(device->DevicePortProperty.PortID), data, size);
        if (status == SD_OK && size) LogRdpAnswer(buffer.clamp(0, *size));
        MGAPI_LOG_DEBUG("FC_DiagnosticsRDPTest(): SDSendElsPassThru() returncode 0x%x", status);
        return status;
    });
}

/// What is wrong with the arguments is only logged: the device library refuses the frame.
DESTINATIONADDRESS EchoDestination(const char* target, MG_INT16 addressType) {
    if (addressType == SD_ADDRESS_PORT_ID) return kFabricController;
    DESTINATIONADDRESS address{};
    if (addressType != SD_ADDRESS_NODE_WWN && addressType != SD_ADDRESS_PORT_WWN) {
        MGAPI_LOG_DEBUG("FC_DiagnosticsEchoElsTest(): invalid Received value in AddressType = %u", addressType);
        return address;
    }
    address.AddressType = static_cast<SD_UINT16>(addressType);
    if (support::Wwn name; target && WWNatoi(target, name.bytes) == kSuccess) {
        name.copyTo(address.AddressUsing.PortWWN);
    } else {
        MGAPI_LOG_DEBUG("FC_DiagnosticsEchoElsTest(): Invalid World Wide Port Name!");
    }
    return address;
}

void SetEchoOutcome(MGAPI_ECHO_RESULTS& results, int status, MGAPI_STATUS returnCode, const char* message) {
    results.ElsEchoTestStatus = results.Status = status;
    results.ReturnCode = returnCode;
    support::SetFieldText(results.ElsEchoTestMessage, message);
    MGAPI_LOG_DEBUG(
        "FC_DiagnosticsEchoElsTest() ReturnCode=%u Status=%d FrameSent=%u FrameReceived=%u ResponseLength=%u",
        returnCode, status, results.FrameSent, results.FrameReceived, results.ResponseLength);
}

void SendEchoFrame(const SDMDevice& port, const DESTINATIONADDRESS& destination, MGAPI_ECHO_RESULTS& results) {
    std::array<uint8_t, kEchoFrameSize> request{};
    std::array<uint8_t, kEchoFrameSize> response{};
    const auto random = GenerateRandomPattern();
    support::CopyBytes(request, kEchoCommandWord);
    RepeatPattern(support::MutableByteView(request).clamp(kEchoCommandWord.size()),
                  support::BytesOf(random).first(kTestPatternSize));

    SD_UINT32 size = kEchoFrameSize;
    // Time on the wall clock: the processor's clock hardly moves while the request waits for its answer.
    const support::Stopwatch watch;
    const SD_UINT32 status = SDSendElsPassThru(port.DeviceHandle, kOnlyPort, &destination, request.data(),
                                               kEchoFrameSize, response.data(), &size, kElsEchoCode);
    results.ElapsedTime = watch.milliseconds();
    ++results.FrameSent;
    if (status == SD_OK) ++results.FrameReceived;
    results.ResponseLength += size + static_cast<MG_UINT32>(kEchoCommandWord.size());

    if (status != SD_OK) {
        SetEchoOutcome(results, kEchoSendFailed, MapStatus(status, kEchoStatuses, MGAPI_ECHO_FAILED),
                       "ECHO ELS test Failed !!");
    } else if (size != kEchoFrameSize) {
        SetEchoOutcome(results, kEchoSizeMismatch, MGAPI_ECHO_SIZE_MISMATCH, "Response Data return Size Mismatched !!");
    } else {
        SetEchoOutcome(results, kSuccess, MGAPI_SUCCESS, "Success");
    }
}

MGAPI_STATUS FC_DiagnosticsEchoElsTest(MGAPISDMDevice* device, const char* target, MG_INT32 count, MG_INT32 stopOnError,
                                       MG_INT16 addressType, MGAPI_PECHO_RESULTS results) {
    return WithPort(device, UnknownPortGives(MGAPI_DEVICE_NOT_FOUND), [&](SDMDevice& port) {
        if (!results) return MGAPI_INVALID_PARAMETER;
        const RunningTest running;
        const DESTINATIONADDRESS destination = EchoDestination(target, addressType);
        for (int left = count < 0 ? kDefaultIterations : count; left > 0; --left) {
            SendEchoFrame(port, destination, *results);
            if (stopOnError && results->Status == kEchoSendFailed) g_DiagState = kDiagStopped;
            if (DiagAborted()) break;
        }
        return count == 0 ? MGAPI_SUCCESS : results->ReturnCode;
    });
}

}  // namespace

}  // namespace mgapi

using namespace mgapi;

MGAPI_DiagnosticsParameter MGAPI_ResetToDefaultSettings(MGAPISDMDevice* device, MG_INT32 iDiagMode) {
    return Export([&] { return FC_ResetToDefaultSettings(device, iDiagMode); });
}

MGAPI_LoopbackTestResult MGAPI_DiagnosticsLoopBackTest(MGAPISDMDevice* device, MGAPI_DiagnosticsParameter* parameters) {
    return Export([&] { return FC_DiagnosticsLoopBackTest(device, parameters); });
}

PMGAPI_ReadWriteBufferTestResultList MGAPI_DiagnosticsReadWriteBufferTest(MGAPISDMDevice* device,
                                                                          MGAPI_DiagnosticsParameter* parameters) {
    return Export([&] { return FC_DiagnosticsReadWriteBufferTest(device, parameters); });
}

void MGAPI_FreeRWBufferTestResultList(PMGAPI_ReadWriteBufferTestResultList list) {
    Export([&] { FC_FreeRWBufferTestResultList(list); });
}

void MGAPI_AbortDiagTest(MGAPISDMDevice* /*device*/, MG_INT32 /*iDiagMode*/) { Export(FC_AbortDiagTest); }

MG_INT32 MGAPI_CheckAdapterDPortOption(MGAPISDMDevice* device) {
    return Export([&] { return FC_CheckAdapterDPortOption(device); });
}

MG_INT32 MGAPI_ConfigureAdapterDPortSettings(MGAPISDMDevice* device, MG_UINT8 uDPortOptionFlag,
                                             MG_BOOLEAN bAllPortsinAdapter) {
    return Export([&] { return FC_ConfigureAdapterDPortSettings(device, uDPortOptionFlag, bAllPortsinAdapter); });
}

MGAPI_DiagnosticsDPortResult MGAPI_DiagnosticDPortTest(MGAPISDMDevice* device,
                                                       MGAPI_DiagnosticsDPortResult* DPortResult) {
    return Export([&] { return FC_DiagnosticsDPortTest(device, DPortResult); });
}

MGAPI_STATUS MGAPI_DiagnosticDPortTestEX(MGAPISDMDevice* device, MGAPI_DiagnosticsDPortResult* DPortResult) {
    return Export([&] { return FC_DiagnosticsDPortTestEX(device, DPortResult); });
}

MGAPI_STATUS MGAPI_DiagnosticsFCPingTest(MGAPISDMDevice* device, const MG_INT8* targetWWPN, MG_INT32 iIteration,
                                         MG_INT32 iStopOnError, MG_UINT32* uElapseTime, MG_INT8* pMsgBuf,
                                         MG_INT32 iMsgLen) {
    const PingOrder order = OrderOf(targetWWPN, iIteration, iStopOnError, uElapseTime, pMsgBuf, iMsgLen);
    return Export([&] { return FC_DiagnosticsFCPingTest(device, order); });
}

MGAPI_STATUS MGAPI_DiagnosticsCTCommand(MGAPISDMDevice* device, const MG_INT8* targetWWPN, MG_INT32 iIteration,
                                        MG_INT32 iStopOnError, MG_UINT32* uElapseTime, MG_INT8* pMsgBuf,
                                        MG_INT32 iMsgLen, MG_INT32 CTDiagType) {
    const PingOrder order = OrderOf(targetWWPN, iIteration, iStopOnError, uElapseTime, pMsgBuf, iMsgLen);
    return Export([&] { return FC_DiagnosticsCTCommand(device, order, CTDiagType); });
}

MGAPI_STATUS MGAPI_DiagnosticsEchoElsTest(MGAPISDMDevice* device, const MG_INT8* targetWWPN, MG_INT32 iIteration,
                                          MG_INT32 iStopOnError, MG_INT16 iAddressType, MGAPI_PECHO_RESULTS results) {
    return Export(
        [&] { return FC_DiagnosticsEchoElsTest(device, targetWWPN, iIteration, iStopOnError, iAddressType, results); });
}

MGAPI_STATUS MGAPI_DiagnosticsRDPTest(MGAPISDMDevice* device, MG_UINT8* pRdpData, MG_UINT32* pRdpDataSize) {
    return Export([&] { return FC_DiagnosticsRDPTest(device, pRdpData, pRdpDataSize); });
}
