// The older front end's displays of boot settings.
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/walk_status.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kBootListRuleLength = 39;

/// Whether a port's XML report is a document of its own.
enum class Scope { WholeDocument, OneOfMany };

void PrintOption(const char* label, bool enabled) { tcfxPrint("%s: %s", label, enabled ? "Enabled" : "Disabled"); }

void PrintOptions(SDMDevice& port, const HBAParameters& parameters) {
    const bool efiWithoutTarget = IsEfiHost() && WwnOfBootName(parameters.BootPortName).isZero();
    if (efiWithoutTarget) PrintOption("Enable Selective LUN    ", parameters.EnableSelectiveLUN != 0);
    if (IsEfiHost()) {
        PrintOption("Enable Selective Logging", parameters.EnableSelectiveLogin != 0);
    } else {
        PrintOption("Selectable Boot", parameters.EnableSelectableBoot != 0);
    }
    if (!efiWithoutTarget && HasFabricAssignedBootLun(&port)) {
        const int32_t value = parameters.EnableFabricAssignBootLun;
        PrintOption("Enable Fabric Assigned LUN", IsEfiHost() ? value != 0 : value == 1);
    }
}

void ShowSettings(SDMDevice& port, const HBAParameters& parameters, Scope scope) {
    if (bXmlOutPut != 0) {
        XML_PrintBootDeviceInfo(&port, parameters, scope == Scope::WholeDocument, true);
    } else {
        PrintBootDeviceInfo(&port, parameters);
    }
}

void ShowUnavailable(const SDMDevice& port, const std::string& why, Scope scope) {
    if (bXmlOutPut != 0) {
        const bool whole = scope == Scope::WholeDocument;
        XML_PrintBootDeviceUnsupport(&port, whole, true, why.c_str(), whole);
    } else {
        tcfxPrint("%s", why.c_str());
    }
}

int ShowOneOfMany(SDMDevice& port) {
    HBAParameters parameters{};
    const int status = GetBootDeviceInfo(&port, parameters, CURRENT_MODE);
    if (status == kSuccess) {
        ShowSettings(port, parameters, Scope::OneOfMany);
    } else {
        ShowUnavailable(port, ParametersUnreadableText(port), Scope::OneOfMany);
    }
    return status;
}

}  // namespace

void PrintBootDeviceInfo(SDMDevice* device, const HBAParameters& parameters) {
    if (device == nullptr) {
        ReportNoCompatibleHba();
        return;
    }
    PrintHBAHeader(device);
    tcfxPrint("Boot Device Settings:");
    PrintRule(kBootListRuleLength);
    PrintOptions(*device, parameters);
    for (const BootSlot& slot : BootSlotsOfHost()) {
        tcfxPrint("(%-11s) Boot Port Name        LUN", slot.label);
        tcfxPrint("----------------------------     ------");
        tcfxPrint("%s            %4d", WwnOfBootName(parameters.*slot.portName).text().c_str(), parameters.*slot.lun);
    }
}

int ViewSingleAdapterBootDevices(SDMDevice* device) {
    using support::Format;
    if (device == nullptr) return ReportAdapterNotFound();
    if (!isAdapterSupported(device)) {
        ShowUnavailable(*device,
                        Format("Boot device feature is disabled on this OS (Instance %d)!", device->DeviceNumber),
                        Scope::WholeDocument);
        return kFeatureUnsupported;
    }
    HBAParameters parameters{};
    if (const int status = GetBootDeviceInfo(device, parameters, CURRENT_MODE)) {
        ShowUnavailable(*device, Format("Unable to retrieve HBA parameters of HBA WWPN %s!", WwpnText(*device).c_str()),
                        Scope::WholeDocument);
        return status;
    }
    ShowSettings(*device, parameters, Scope::WholeDocument);
    return kSuccess;
}

int ViewAllAdaptersAllBootDevices() {
    if (bXmlOutPut != 0) XML_EmitMainHeader();
    // Not the last port alone: a later port that was read would pass an earlier one's failure off as a success, in
    // the result and in the document's closing status.
    LastFailure walk(kSuccess);
    for (SDMDevice& port : GetMyDeviceList()) {
        if (port.isVirtual() || port.isFcoeFunction()) {
            if (bXmlOutPut == 0) ReportIgnoredVirtualPort(port);
            continue;
        }
        if (isAdapterSupported(&port)) {
            const int shown = ShowOneOfMany(port);
            walk.add(shown, shown != kSuccess);
        } else {
            ShowUnavailable(port, UnsupportedHbaText(port), Scope::OneOfMany);
        }
        PauseInMenu();
    }
    const int status = walk.result();
    if (bXmlOutPut != 0 && status != kSuccess) ReportNoCompatibleHba({.status = status, .head = false});
    if (bXmlOutPut != 0 && status == kSuccess) XML_EmitStatusMessage(kSuccess, nullptr, 0, false, true);
    return status;
}

}  // namespace mgapi
