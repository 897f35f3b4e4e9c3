#include "mgapi/common/src/device/adapter_reports.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/port_properties.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

void PrintListedPort(const SDMDevice& port) {
    if (port.isFcoeFunction()) return tcfxPrint("  FCoE Engine");
    std::string state;
    const bool linkUp = GetAdapterStatus(&port, state) == 0;
    tcfxPrint("  %-5s %2d WWPN %s (HBA instance %2d) %s %s", port.isVirtual() ? "vPort" : "Port",
              port.isVirtual() ? GetVirtualPortID(port) : GetPortIndex(&port), WwpnText(port).c_str(),
              port.DeviceNumber, state.c_str(), linkUp ? PortSpeedText(port.DevicePortProperty.PortSpeed).c_str() : "");
}

}  // namespace

void PrintHBAHeader(const SDMDevice* device) {
    if (device == nullptr) return;
    const std::string model = DisplayModel(*device);
    PrintRule(kReportRuleLength);
    if (device->isFcoeFunction()) {
        tcfxPrint("HBA Instance %d: %s", device->DeviceNumber, model.c_str());
    } else {
        tcfxPrint("HBA Instance %d: %s %s %d WWPN %s PortID %s", device->DeviceNumber, model.c_str(),
                  device->isVirtual() ? "vPort" : "Port",
                  device->isVirtual() ? GetVirtualPortID(*device) : GetPortIndex(device), WwpnText(*device).c_str(),
                  WwnText(device->portId()).c_str());
    }
    tcfxPrint("Link: %s", PortStateText(*device).c_str());
    PrintRule(kReportRuleLength);
}

int DisplayCorvanDevices() {
    if (bXmlOutPut) return kSuccess;
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const std::vector<SDMDevice*> adapters = FirstPortOfEachAdapter(true);
    for (const SDMDevice& port : GetMyDeviceList()) {
        if (std::ranges::count(adapters, &port) != 0) {
            tcfxPrint("HBA Model %s (SN %s):", DisplayModel(port).c_str(), GetAdapterSerialNo(&port).c_str());
        }
        PrintListedPort(port);
    }
    PrintRule(kReportRuleLength);
    tcfxPrint("Total Corvan HBA(s) : %zu\n", adapters.size());
    return kSuccess;
}

int DisplayAdapterHostInfo(const SDMDevice* device, FILE* stream) {
    if (device == nullptr) return kFailure;
    if (stream == nullptr) stream = stdout;
    HostInformation host{};
    const int status = GetHostInformation(&host);
    if (status == kSuccess) std::fprintf(stream, "#Host Name: %s\n", support::FieldText(host.HostName).c_str());
    std::fprintf(stream, "#HBA Model: %s\n", DisplayModel(*device).c_str());
    std::fprintf(stream, "#HBA Serial Number: %s\n", ReportedSerialNumber(*device).c_str());
    std::fprintf(stream, "#HBA Port: %d\n", GetPortIndex(device));
    // Saved files have always had the fourth byte in lower case.
    const auto& name = device->DevicePortProperty.WWN;
    std::fprintf(stream, "#HBA WWPN: %02X-%02X-%02X-%02x-%02X-%02X-%02X-%02X\n", name[0], name[1], name[2], name[3],
                 name[4], name[5], name[6], name[7]);
    return status;
}

int DisplayAdapterPCIFunctionNumber(const SDMDevice* device) {
    if (device == nullptr) return kFailure;
    PCIPROPERTY pci{};
    std::printf("%d\n", CoreGetAdapterPCIProperty(device, &pci) == kSuccess ? pci.PciFuncNumber : 0);
    return kSuccess;
}

int DisplayAdapterPCIFunction(const SDMDevice* device) {
    if (device == nullptr) return ReportNoCompatibleHba();
    PrintHBAHeader(device);
    PCIPROPERTY pci{};
    if (const int status = CoreGetAdapterPCIProperty(device, &pci)) return status;
    TcliPrint(kLogPlain, "Device ID                      : 0x%04x", pci.DeviceID);
    TcliPrint(kLogPlain, "Chip Type                      : 0x%04x", pci.ChipRev);
    TcliPrint(kLogPlain, "PCI Bus Number                 : %d", pci.PciBusNumber);
    TcliPrint(kLogPlain, "PCI Device Number              : %d", pci.PciDeviceNumber);
    TcliPrint(kLogPlain, "PCI Function Number            : %d", pci.PciFuncNumber);
    return kSuccess;
}

int DisplayAllAdaptersPCIFunction() {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    int result = kSuccess;
    for (const SDMDevice& port : GetMyDeviceList()) {
        if (const int status = DisplayAdapterPCIFunction(&port)) result = status;
    }
    return result;
}

std::optional<std::string> ReadSerdesText(const SDMDevice& device) {
    std::array<char, 256> text{};
    if (SDReadSerdesParams(device.DeviceHandle, text.data(), text.size()) != SD_OK) return std::nullopt;
    return support::FieldText(text);
}

int DisplayAdapterSerdesParams(const SDMDevice* device) {
    if (bXmlOutPut) return XML_EmitReadAdaptersSerdesParams(device);
    if (device == nullptr) return ReportNoCompatibleHba();
    const std::optional<std::string> text = ReadSerdesText(*device);
    if (!text) {
        return ReportFailure(kSerdesUnreadable, "Unable to read serdes parameter of adapter instance %d (%s)",
                             device->DeviceNumber, DisplayModel(*device).c_str());
    }
    tcfxPrint("%s", text->c_str());
    return kSuccess;
}

int PrintAdapterFlashComponentsVersion(const SDMDevice* device, const FlashComponentVersion* versions) {
    if (device == nullptr || versions == nullptr) return kAdapterNotFound;
    for (const FlashComponent& component : ReportedFlashComponents(*device, ReportForm::Text)) {
        PrintVersionField(component.label, component.fields.load(*versions));
    }
    return kSuccess;
}

int DisplayAdapterFlashComponentsVersion(SDMDevice* device, bool /*withMainHeader*/, bool withHbaHeader) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (withHbaHeader) PrintHBAHeader(device);
    PrintFlashImageVersions(ReadFlashImageVersions(*device));
    FlashComponentVersion versions{};
    const int result = GetAdapterFlashComponentsVersion(device, versions);
    PrintAdapterFlashComponentsVersion(device, &versions);
    return result;
}

int DisplayAllAdaptersFlashComponentsVersion() {
    constexpr size_t kRuleLength = 54;
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    int result = kSuccess;
    for (SDMDevice* port : FirstPortOfEachAdapter(false)) {
        PrintRule(kRuleLength);
        PrintField("HBA Model", DisplayModel(*port));
        PrintField("Serial Number", GetAdapterSerialNo(port));
        PrintRule(kRuleLength);
        if (const int status = DisplayAdapterFlashComponentsVersion(port, false, false)) result = status;
    }
    return result;
}

}  // namespace mgapi
