#include "mgapi/common/src/diag/els_echo.hpp"

#include <algorithm>

#include "mgapi/common/src/diag/settings_display.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/clock.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {

std::list<sDiagnosticsElsEcho> gDiagElsEchoPingList;
constinit EchoResults gDiagElsEchoPingResultList;

namespace {

using Frame = sDiagnosticsElsEchoTestResult;
using support::CopyBytes;
using support::Wwn;

constexpr const char* kWorker = "StartAdapterDiagnosticsEchoPingTest";

auto PositionOf(const Wwn& wwpn) {
    return std::ranges::find(gDiagElsEchoPingList, wwpn, &sDiagnosticsElsEcho::destPortWWN);
}

DESTINATIONADDRESS AddressOf(const SDMDevice& device, const sDiagnosticsParameter& parameters) {
    constexpr const char* kLine = "DiagnosticsElsEchoPingTest: Sending echo ping command with address type";
    const Wwn name = parameters.DestinationWWN;
    if (CoreGetDestinationAddressType(&device, name) == kDestinationFabricController) {
        TcliDebug("%s=%d PID=%s", kLine, SD_ADDRESS_PORT_ID, WwnText(kFabricController.AddressUsing.PortID).c_str());
        return kFabricController;
    }
    DESTINATIONADDRESS address{};
    address.AddressType =
        parameters.uDestAddressType == SD_ADDRESS_NODE_WWN ? SD_ADDRESS_NODE_WWN : SD_ADDRESS_PORT_WWN;
    name.copyTo(address.AddressUsing.PortWWN);
    TcliDebug("%s=%d WWN=%s", kLine, address.AddressType, name.text().c_str());
    return address;
}

Frame NewFrame(sDiagnosticsParameter& parameters, uint32_t number) {
    if (parameters.iPatternType == MGAPI_PATTERN_RANDOM && g_bGenerateRandom) {
        DrawRandomPattern(parameters.acTestPattern);
    } else if (parameters.iPatternType == MGAPI_PATTERN_CUSTOM) {
        CopyBytes(parameters.acTestPattern, CustomizedDataPattern);
    }
    return {.maxPayLoad = static_cast<uint32_t>(parameters.iReserved),
            .interval = static_cast<uint32_t>(parameters.iSeconds),
            .count = number,
            .uWWN = parameters.DestinationWWN,
            .uFCId = std::to_array(parameters.destFCId),
            .iElsEchoTestStatus = kDiagInvalidParameters,
            .cElsEchoTestMessage = "Invalid paramters",
            .uPayloadPattern = std::to_array(parameters.acTestPattern)};
}

void SendFrame(const SDMDevice& device, const DESTINATIONADDRESS& address, uint32_t size, Frame& frame) {
    support::Bytes request;
    support::Bytes response;
    if (!support::TryResize(request, size) || !support::TryResize(response, size)) {
        frame.iElsEchoTestStatus = kOutOfMemory;
        frame.cElsEchoTestMessage = "Memory error";
        g_iDiagResult = kOutOfMemory;
        return;
    }
    RepeatPattern(request, frame.uPayloadPattern);
    CopyBytes(request, kEchoCommandWord);

    uint32_t returned = size;
    const support::Stopwatch watch;
    const SD_UINT32 status = CoreSendElsEcho(device.DeviceHandle, kOnlyPort, address, request, response, returned);
    frame.uElapseTime = static_cast<float>(watch.milliseconds());
    frame.frameSent = 1;
    frame.frameReceived = status == SD_OK ? 1 : 0;
    frame.uRespLength = returned + static_cast<uint32_t>(kEchoCommandWord.size());
    if (status != SD_OK) {
        frame.iElsEchoTestStatus = kEchoSendFailed;
        frame.cElsEchoTestMessage = "Failed";
        g_bDiagErr = 1;
        TcliDebug("DiagnosticsElsEchoPingTest: Unable to send ELS Echo ping to destination (%s)!",
                  WwnTextLower(frame.uWWN.bytes).c_str());
        return;
    }
    frame.iElsEchoTestStatus = returned == size ? kSuccess : kEchoSizeMismatch;
    frame.cElsEchoTestMessage = returned == size ? "Success" : "Error ";
}

/// The first destination, or else the attached switch. Empty for a destination without a name and no switch.
std::optional<Wwn> ChooseDestination(SDMDevice& device) {
    sDiagnosticsElsEcho* entry = GetDiagnosticsElsEchoPingList();
    if (!entry) {
        Wwn attached;
        CoreGetAttachedSwitchFabricWWN(&device, attached);
        return attached;
    }
    if (entry->destPortWWN.isZero()) CoreGetAttachedSwitchFabricWWN(&device, entry->destPortWWN);
    if (entry->destPortWWN.isZero()) return std::nullopt;
    const SDMTarget* target = FindTargetInTargetListByWWPN(&device, entry->destPortWWN);
    return target ? target->portWwn() : entry->destPortWWN;
}

void ApplyErrorAction(sDiagnosticsParameter& parameters) {
    if (parameters.iStopOnError == MGAPI_ON_ERROR_STOP) g_DiagState = kDiagStopped;
    if (parameters.iStopOnError == MGAPI_ON_ERROR_LOOP && parameters.iTestContinuous &&
        parameters.iPatternType == MGAPI_PATTERN_RANDOM) {
        parameters.iPatternType = kPatternUnchanged;
    }
}

/// Returns 0 when every frame came back, kOutOfMemory when a frame or its buffers could not be had, else kDiagFailed.
/// A frame lost in any run fails the test, not only one of the last run, and in XML mode too, where no display counts
/// the errors; a frame never sent for want of memory is no echo either.
int RepeatRuns(const SDMDevice& device, sDiagnosticsParameter& parameters) {
    const AbortKey abortKey(kWorker);
    int outcome = kSuccess;
    while (!DiagAborted() && (parameters.iTestContinuous || int64_t{g_TotalRun} < parameters.iNumberOfTest)) {
        g_iDiagResult = kSuccess;  // so that a run that runs out of memory can be told
        const EchoResults* results = DiagnosticsElsEchoPingTest(&device, &parameters);
        if (g_iDiagResult == kOutOfMemory) outcome = kOutOfMemory;
        if (!results) {
            ReportError("Unable to start Echo ELS command (Invalid parameters)!");
            break;
        }
        if (outcome == kSuccess && std::ranges::any_of(*results, &Frame::iElsEchoTestStatus)) outcome = kDiagFailed;
        if (!bXmlOutPut) PrintDiagnosticsElsEchoPingTestResult(results);
        FreeDiagnosticsElsEchoPingTestResultList();
        if (g_bDiagErr) ApplyErrorAction(parameters);
        abortKey.poll();
        ++g_TotalRun;
        if (parameters.iSeconds > 0) OSSSleep(static_cast<uint32_t>(parameters.iSeconds));
    }
    return outcome;
}

}  // namespace

void AddUserDiagnosticsElsEchoPingData(const char* name, std::string_view value) {
    UserDiagnosticsElsEchoParam.store(name, value);
}

int GetUserDiagnosticsElsEchoParamValue(const char* name) {
    return UserDiagnosticsElsEchoParam.numberAt(ValidateDiagnosticsElsEchoPingParamName(name), name);
}

int GetUserDiagnosticsElsEchoParamStr(const char* alias, std::string& value) {
    return UserDiagnosticsElsEchoParam.textAt(ValidateDiagnosticsElsEchoPingParamName(alias), alias, value);
}

int AddDiagnosticsElsEchoPingDestList(const Wwn& wwpn, const PortId& portId, uint32_t interval, uint32_t size,
                                      uint32_t count) {
    std::list<sDiagnosticsElsEcho> entry;
    const auto make = [&] {
        entry.push_back({.maxPayLoad = size,
                         .interval = interval & UINT8_MAX,
                         .count = count,
                         .destPortWWN = wwpn,
                         .destFCId = portId});
    };
    // The parser reads 0 as after every destination: one that finds no room is simply not listed.
    if (!support::TryAllocate(make)) return kSuccess;
    TcliDebug("AddDiagnosticsElsEchoPingDestList: WWPN=%s PortID=%s Count=%u Interval=%u Size=%u", wwpn.text().c_str(),
              WwnText(portId).c_str(), count, entry.front().interval, size);
    AddDiagnosticsElsEchoPingTestList(std::move(entry));
    return kSuccess;
}

void AddDiagnosticsElsEchoPingTestList(std::list<sDiagnosticsElsEcho>&& entry) {
    if (entry.empty()) return;
    TcliDebug("AddDiagnosticsElsEchoPingTestList: Adding dest wwpn %s", entry.front().destPortWWN.text().c_str());
    gDiagElsEchoPingList.splice(gDiagElsEchoPingList.end(), entry);
}

sDiagnosticsElsEcho* GetDiagnosticsElsEchoPingList() {
    return gDiagElsEchoPingList.empty() ? nullptr : &gDiagElsEchoPingList.front();
}

sDiagnosticsElsEcho* FindDestTargetInDiagnosticsList(const Wwn& wwpn) {
    const auto entry = PositionOf(wwpn);
    return entry != gDiagElsEchoPingList.end() ? &*entry : nullptr;
}

void UpdateEntryInDestinationTargetList(const sDiagnosticsElsEcho& destination) {
    sDiagnosticsElsEcho* listed = FindDestTargetInDiagnosticsList(destination.destPortWWN);
    if (!listed) return;
    listed->count = destination.count;
    listed->interval = destination.interval;
    listed->maxPayLoad = destination.maxPayLoad;
    listed->errorHandler = destination.errorHandler;
}

void DeletEntryInDiagnosticsList(const Wwn& wwpn) {
    if (const auto entry = PositionOf(wwpn); entry != gDiagElsEchoPingList.end()) {
        gDiagElsEchoPingList.erase(entry);
    } else {
        TcliDebug("DeletEntryInDiagnosticsList: Target %s not found!", wwpn.text().c_str());
    }
}

void FreeDiagnosticsElsEchoPingList() {
    for (const sDiagnosticsElsEcho& entry : gDiagElsEchoPingList) {
        TcliDebug("FreeDiagnosticsElsEchoPingList: Removing %s", entry.destPortWWN.text().c_str());
    }
    gDiagElsEchoPingList.clear();
}

void FreeDiagnosticsElsEchoPingTestResultList() {
    for (const Frame& frame : gDiagElsEchoPingResultList) {
        TcliDebug("FreeDiagnosticsElsEchoPingTestResultList: Removing %s", frame.uWWN.text().c_str());
    }
    gDiagElsEchoPingResultList.clear();
}

int GetSwitchWWN(const SDMDevice* device, Wwn& wwn, int which) {
    if (!device) return kEchoNoDestination;
    const auto query = which == kPrincipalSwitch      ? CoreGetPrincipalFabricWWN
                       : which == kAdjacentSwitchPort ? CoreGetAdjacentFabricWWN
                                                      : CoreGetAttachedSwitchFabricWWN;
    Wwn found;
    const int status = query(device, found);
    if (status == kSuccess) wwn = found;
    return status;
}

const EchoResults* DiagnosticsElsEchoPingTest(const SDMDevice* device, sDiagnosticsParameter* parameters) {
    if (!device || !parameters) {
        TcliDebug("DiagnosticsLoopBackTest: Invalid parameters!");
        g_iDiagResult = kDiagInvalidParameters;
        return nullptr;
    }
    const auto dataSize = static_cast<uint32_t>(std::max(parameters->iReserved, 0));
    const uint32_t frameSize = std::min(dataSize, kEchoFrameSize);
    const uint32_t frames = std::max(dataSize / kEchoFrameSize, 1U);
    TcliDebug("DiagnosticsElsEchoPingTest: MaxPayloadSize=%d", dataSize);
    TcliDebug("DiagnosticsElsEchoPingTest: EchoPayloadSize=%d", frameSize);
    TcliDebug("DiagnosticsElsEchoPingTest: MaxIteration=%d", frames);

    for (uint32_t number = 1; number <= frames && !DiagAborted(); ++number) {
        Frame* frame = nullptr;
        const auto record = [&] { frame = &gDiagElsEchoPingResultList.emplace_back(NewFrame(*parameters, number)); };
        if (!support::TryAllocate(record)) {
            TcliDebug("DiagnosticsLoopBackTest: Unable to allocate memory!");
            g_iDiagResult = kOutOfMemory;
            continue;
        }
        // A request shorter than the command word cannot hold it: nothing is sent, and the frame keeps the status of
        // its invalid parameters, which fails the run.
        if (frameSize < kEchoCommandWord.size()) continue;
        SendFrame(*device, AddressOf(*device, *parameters), frameSize, *frame);
    }
    return gDiagElsEchoPingResultList.empty() ? nullptr : &gDiagElsEchoPingResultList;
}

int StartAdapterDiagnosticsEchoPingTest(SDMDevice* device) {
    const DiagWorkerScope scope(kDiagStopped);
    const support::Stopwatch watch;
    g_TotalRun = 0;
    g_bDiagErr = 0;
    FreeDiagnosticsElsEchoPingTestResultList();
    if (!device) return SetDiagResult(ReportAdapterNotFound());
    if (device->DeviceStatus != 0) {
        return ReportFailure(kEchoLinkDown, "Unable to execute command (Link down)!");
    }
    LogConnectionMode(kWorker, *device);
    const std::optional<Wwn> destination = ChooseDestination(*device);
    if (!destination) {
        return ReportFailure(kEchoNoDestination, "Unable to start fc ping (Echo els) command (No destination WWPN)!");
    }

    sDiagnosticsParameter parameters{};
    destination->copyTo(parameters.DestinationWWN);
    UpdateElsEchoTestParameters(device, parameters);
    TcliDebug("%s: Wait Interval=%u", kWorker, parameters.iSeconds);
    if (!bXmlOutPut) PrintDiagnosticsDataParams(device, parameters, kDiagElsEcho);
    g_DiagState = kDiagRunning;
    const int outcome = RepeatRuns(*device, parameters);
    TcliDebug("\n%s: Finished %d iterations in %.0f second(s)...", kWorker, g_TotalRun, watch.seconds());
    return SetDiagResult(outcome);
}

int RunEchoPingTest(SDMDevice* device) {
    if (!device) return kAdapterNotFound;
    const int status = StartAdapterDiagnosticsEchoPingTest(device);
    FreeDiagnosticsElsEchoPingList();
    return status;
}

int DisplayDiagnosticSettings(const SDMDevice* device, int mode) {
    sDiagnosticsParameter parameters{};
    PrintUserDiagnosticsData();
    if (mode == kDiagElsEcho) {
        UpdateElsEchoTestParameters(device, parameters);
        Wwn destination;
        if (const sDiagnosticsElsEcho* entry = GetDiagnosticsElsEchoPingList()) {
            destination = entry->destPortWWN;
        } else {
            CoreGetAttachedSwitchFabricWWN(device, destination);
        }
        destination.copyTo(parameters.DestinationWWN);
    } else {
        CopyUserDiagnosticsDataToDiagTable(device, parameters, mode);
    }
    PrintCurrDiagnosticsParams(device, parameters, mode);
    return kSuccess;
}

void PrintDiagnosticsElsEchoPingTestResult(const EchoResults* results) {
    constexpr const char* kRule = "----------------------- ------ ------ -------- -------- --------- -------";
    if (!results) return;
    tcfxPrint("%s", kRule);
    tcfxPrint("Destination               Ping  Frame    Frame Response  Response Echo");
    tcfxPrint("WWN                       Seq.   Sent Received   Length      Time Status");
    tcfxPrint("%s", kRule);
    for (const Frame& frame : *results) {
        tcfxDiagnosticsPrint("%s %6u %6u %8u %8u %6.2f ms %s\n", frame.uWWN.text().c_str(), frame.count,
                             frame.frameSent, frame.frameReceived, frame.uRespLength, frame.uElapseTime,
                             std::string(support::Trimmed(frame.cElsEchoTestMessage)).c_str());
        TcliDebug("Payload: %s", WwnText(frame.uPayloadPattern).c_str());
    }
    g_iDiagResult = g_iDiagTotalErrors > 0 ? kDiagFailed : kSuccess;
}

}  // namespace mgapi
