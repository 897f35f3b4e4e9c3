// The older front end's small per-port operations: aliases, SmartSAN, the event trace and the transceiver check.
#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/aliases.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/common/src/xml/test_reports.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

constexpr uint32_t kTraceBufferSize = 0x40000;
constexpr uint8_t kSmartSanDisabled = 0;

bool LacksSmartSan(const SDMDevice& port) { return support::IsAmong(CoreGetHCPType(&port), {{kChip8432, kChip8033}}); }

struct Refusal {
    int status;
    std::string text;
};

Refusal RefuseSmartSan(const SDMDevice& port) {
    if (LacksSmartSan(port)) {
        return {kSmartSanUnsupported,
                Format("Smartsan is not supported with HBA %d (%s)!", port.DeviceNumber, port.model().c_str())};
    }
    TcliDebug("SDGetSmartSANStatusFC on HBA %d failed (%x - %s)", port.DeviceNumber, SD_ERR_DEVICE_NOT_FOUND,
              SDGetErrorString(SD_ERR_DEVICE_NOT_FOUND));
    return {kSmartSanQueryFailed, "Failed to query SmartSAN driver parameter setting!"};
}

const SDMDevice* FirstSmartSanCandidate() {
    return FindFirst(GetMyDeviceList(), [](const SDMDevice& port) { return !LacksSmartSan(port); });
}

int ReportNoSmartSanCandidate() {
    return ReportFailure(kSmartSanUnsupported, "No compatible FC HBA(s) found in current system !");
}

void PrintPortIdentity(const SDMDevice& port) {
    const CHIPPROPERTY& chip = port.DeviceChipProperty;
    PrintField("HBA Model", port.model());
    PrintField("Serial Number", ReportedSerialNumber(port));
    PrintField("Number Of Ports", std::to_string(GetNumberOfPortsOnThisHBA(&port)));
    PrintField("HBA Port", std::to_string(GetPortIndex(&port)));
    PrintField("HBA Instance", std::to_string(port.DeviceNumber));
    PrintField("Node Name", port.nodeWwn().text());
    PrintField("Port Name", port.portWwn().text());
    if (support::IsAmong(CoreGetHCPType(&port), {kChip8001, kChipK4K, kChipSteppe})) {
        MacAddressBytes address{};
        GetDeviceMacAddress(&port, address);
        PrintField("ENode MAC Address", MacText(address));
    }
    PrintField("Port ID", WwnText(port.portId()));
    PrintPciIdFields(chip);
}

SfpVerdict JudgeSfpFault(uint16_t fault) {
    switch (fault) {
        case link_state3::kSfpVendorRejected: return {"SFP vendor validation failed!", kSfpVendorInvalid};
        case link_state3::kSfpSpeedRejected: return {"SFP speed validation failed!", kSfpSpeedInvalid};
        case link_state3::kSfpAccessError: return {"SFP access error!", kSfpAccessError};
        default: return {"SFP validation failed (Unknown error)!", kSfpAccessError};
    }
}

}  // namespace

int UpdateAdapterAlias(const SDMDevice* device, const std::string& alias, int type) {
    if (device == nullptr) return ReportFailure(kAdapterNotFound, "Cannot find the selected HBA!");

    int failures = 0;
    const auto store = [&](const SDMDevice* port) { failures += SetAdapterAlias(port, alias, type) != kSuccess; };
    if (type == kAdapterAlias) {
        std::ranges::for_each(PortsOfAdapter(*device), store);
    } else {
        store(device);
    }

    const std::string name =
        type == kAdapterAlias ? "WWNN " + device->nodeWwn().text() : "WWPN " + device->portWwn().text();
    // A port alias that was not stored fails the call too, as an adapter alias always did.
    if (failures != 0) return ReportFailure(failures, "Failed to update alias of HBA %s!", name.c_str());
    ReportSuccess(false, "Update completed. Changes have been saved to HBA %s!", name.c_str());
    return kSuccess;
}

int GetSmartSANStatusFC(const SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    if (bXmlOutPut) XML_EmitGetSmartSANFCStatus(device, kSmartSanDisabled, withMainHeader, withHbaHeader);
    if (device == nullptr) return kSmartSanQueryFailed;
    const Refusal refusal = RefuseSmartSan(*device);
    if (!bXmlOutPut) tcfxPrint("%s", refusal.text.c_str());
    return refusal.status;
}

int GetSmartSANStatusFCAllAdapters() {
    const SDMDevice* port = FirstSmartSanCandidate();
    return port != nullptr ? GetSmartSANStatusFC(port, true, true) : ReportNoSmartSanCandidate();
}

int ConfigureSmartSANFC(const SDMDevice* device, uint32_t /*value*/) {
    if (device == nullptr) return ReportFailure(kSmartSanQueryFailed, "%s", kAdapterNotFoundText);
    const Refusal refusal = RefuseSmartSan(*device);
    return ReportFailure(refusal.status, "%s", refusal.text.c_str());
}

int ConfigureSmartSANFCAllAdapters(uint32_t value) {
    const SDMDevice* port = FirstSmartSanCandidate();
    return port != nullptr ? ConfigureSmartSANFC(port, value) : ReportNoSmartSanCandidate();
}

int GetAdapterFCTrace(const SDMDevice* device, const char* fileName) {
    if (device == nullptr) return ReportAdapterNotFound();

    // Without room for the trace the port is answered as not found, and the driver is not asked.
    support::Bytes trace;
    if (!support::TryResize(trace, kTraceBufferSize)) return kAdapterNotFound;
    SD_UINT32 size = kTraceBufferSize;
    if (SDGetTraceBuffer(device->DeviceHandle, trace.data(), &size) != SD_OK) {
        return ReportFailure(kEventTraceUnreadable, "Unable to get FCE trace of HBA instance %d (%s) ",
                             device->DeviceNumber, device->model().c_str());
    }
    if (fileName == nullptr) return kAdapterNotFound;

    const int result = WriteBufferToFile(fileName, "w", support::ByteView(trace).clamp(0, size));
    if (result == kFileOpenFailed) ReportError(kCannotWriteFileText, fileName);
    // Only a trace that reached the file whole is announced as saved.
    if (result == kSuccess) {
        ReportSuccess(false, "FCE trace of HBA instance %d (%s) has been saved successfully as %s",
                      device->DeviceNumber, device->model().c_str(), fileName);
    }
    return result;
}

SfpVerdict JudgeSfpModule(const DEVICEPORTPROPERTY& port) {
    static constexpr std::pair<uint16_t, SfpVerdict> kVerdicts[] = {
        {sfp_state::kNotApplicable, {"SFP N/A", kSuccess}},
        {sfp_state::kNotPresent, {"SFP Not Present", kSfpNotPresent}},
        {sfp_state::kPresent4Gb, {"4Gb SFP Present", kSuccess}},
        {sfp_state::kPresent8Gb, {"8Gb SFP Present", kSuccess}},
        {sfp_state::kMismatch4Gb, {"4Gb SFP is present, but the requested data rate is 8 Gb", kSfpUnfitFor8Gb}},
        {sfp_state::kMismatch8Gb, {"8Gb SFP is present, but the requested data rate is 1 Gb", kSfpUnfitFor1Gb}},
        {sfp_state::kPresent16Gb, {"16Gb SFP Present", kSuccess}},
        {sfp_state::kPresent32Gb, {"32Gb SFP Present", kSuccess}},
        {sfp_state::kPresent64Gb, {"64Gb SFP Present", kSuccess}},
    };
    if (port.LinkState2 == sfp_state::kFault) return JudgeSfpFault(port.LinkState3);
    for (const auto& [state, verdict] : kVerdicts) {
        if (state == port.LinkState2) return verdict;
    }
    return {nullptr, kAdapterNotFound};
}

std::optional<TransceiverState> CheckTransceiver(const SDMDevice& device) {
    TransceiverState state{};
    if (ReadPortProperty(device, state.port) != SD_OK) return std::nullopt;
    state.verdict = JudgeSfpModule(state.port);
    const bool online = device.DeviceStatus == 0 && state.port.PortState == SD_PORT_STATE_ONLINE;
    const char* onlineText = RunsWithFec(device, state.port) ? "Online (FEC)" : "Online";
    state.link = online ? onlineText : "Link Down";
    return state;
}

int CheckAdapterSFPModule(SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    if (bXmlOutPut) return XML_EmitCheckAdapterSFPModule(device, withMainHeader, withHbaHeader);
    if (device == nullptr) return ReportAdapterNotFound();

    PrintPortIdentity(*device);
    const std::optional<TransceiverState> state = CheckTransceiver(*device);
    if (!state) return kAdapterNotFound;
    if (state->verdict.text != nullptr) PrintField("Optics SFP Transceiver Status", state->verdict.text);
    PrintField("HBA Status", state->link);
    return state->verdict.result;
}

int CheckAllAdaptersSFPModule(bool withMainHeader, bool withHbaHeader) {
    if (bXmlOutPut) return XML_EmitCheckAllAdaptersSFPModule(withMainHeader, withHbaHeader);
    int result = kSuccess;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (port.isVirtual()) continue;
        if (const int failure = CheckAdapterSFPModule(&port, false, true)) result = failure;
        tcfxPrint("\n");
    }
    return result;
}

}  // namespace mgapi
