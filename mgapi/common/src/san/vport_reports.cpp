// The lists of a physical port's virtual ports.
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/san/virtual_ports.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

// The overload for entries of the adapter list. With wholeDocument false, ShowAll supplies the
// head and foot of the XML around the ports; a port listed alone asks for a whole document.
int Show(const AdapterEntry* entry, bool wholeDocument) {
    return bXmlOutPut ? XML_EmitVirtualPortInfo(entry, wholeDocument, true) : PrintVirtualPortInfo(entry);
}

// The same choice for a device of the driver's list. ShowAll is a template over the pointer type,
// so overload resolution picks this reporter or the one above.
int Show(SDMDevice* port, bool wholeDocument) {
    return bXmlOutPut ? XML_EmitHBAGenInfo(port, wholeDocument, true) : PrintHBAGenInfos(port);
}

template <typename Port>
int ShowAll(const SDMDevice& device, const std::vector<Port*>& ports) {
    // The failure is a whole document of its own, head and foot included: the list's head comes only with a list,
    // or the output would hold two.
    if (ports.empty()) {
        return ReportFailure(kVportNotFound, "HBA instance %d does not have any virtual port!", device.DeviceNumber);
    }
    // The head comes once, before the first port, because each Show below leaves it out. In text
    // mode the ports follow one another with nothing around them.
    if (bXmlOutPut) XML_EmitMainHeader();
    int result = kSuccess;
    for (Port* port : ports) result = Show(port, false);
    if (bXmlOutPut) XML_EmitStatusMessage(kSuccess, nullptr, 0, false, true);
    return result;
}

// Walks the slot ids in ascending order, so the list is ordered by virtual port id. The driver's
// record of a slot gives only the way to the device: its WWPN is looked up in the device list.
std::vector<SDMDevice*> VirtualPortsInDriver(const SDMDevice& device) {
    std::vector<SDMDevice*> ports;
    for (uint32_t id = 0; id < kVirtualPortSlots; ++id) {
        const auto info = FindVPortByVPortID(device.DeviceNumber, id);
        SDMDevice* port = info ? FindDeviceInDeviceListByDeviceWWPN(info->wwpn) : nullptr;
        // A slot is skipped when it has no record, when its WWPN has no device in the list, or
        // when the device found is not a virtual one.
        if (port != nullptr && port->isVirtual()) ports.push_back(port);
    }
    return ports;
}

}  // namespace

int PrintVirtualPortInfo(const AdapterEntry* entry) {
    if (entry == nullptr) return kAdapterNotFound;
    PrintTargetRule();
    tcfxPrint("HBA Instance                   : %d", entry->Number);
    tcfxPrint("HBA Model                      : %s", entry->Model.c_str());
    tcfxPrint("HBA Description                : %s", entry->Description.c_str());
    tcfxPrint("Virtual Port                   : %d", entry->vPortId);
    tcfxPrint("Node Name                      : %s", entry->WWNN.text().c_str());
    tcfxPrint("Port Name                      : %s", entry->WWPN.text().c_str());
    tcfxPrint("Port ID                        : %s", WwnText(entry->PortID).c_str());
    tcfxPrint("Serial Number                  : %s", entry->SerialNumber.c_str());
    return kSuccess;
}

// Lists from the adapter entries, whereas ListVirtualPortsHBA_1 asks the driver slot by slot. If
// the physical port has no entry, the list stays empty and the request ends in one of the two
// not-found reports.
int ListVirtualPortsHBA(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (const int status = CheckVirtualPortRequest(*device)) return status;
    std::vector<AdapterEntry*> ports;
    if (const AdapterEntry* physical = FindAdapterInAdapterListBySDMDevice(device))
        ports = VirtualPortEntriesOf(*physical);

    if (g_UserVPortOption->iGenType == kVportAllOrAuto) {
        // Only the full list is filtered by ConfigStatus; a port asked for by name is shown
        // whatever its status. Erasing drops pointers from this local list and leaves the entries
        // alone.
        std::erase_if(ports, [](const AdapterEntry* port) { return port->ConfigStatus != 1; });
        return ShowAll(*device, ports);
    }
    for (const AdapterEntry* port : ports) {
        if (port->WWPN == g_UserVPortOption->acPortName) return Show(port, true);
    }
    return ReportNoSuchVirtualPort(kVportNotListed, device->DeviceNumber);
}

int ListVirtualPortsHBA_1(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (const int status = CheckVirtualPortRequest(*device)) return status;
    const auto ports = VirtualPortsInDriver(*device);
    if (g_UserVPortOption->iGenType == kVportAllOrAuto) return ShowAll(*device, ports);

    const support::Wwn& wwpn = g_UserVPortOption->acPortName;
    for (SDMDevice* port : ports) {
        if (port->portWwn() == wwpn) return Show(port, true);
    }
    return ReportFailure(kVportNotListed, "Virtual port (%s) not found on this HBA (Instance %d)!", wwpn.text().c_str(),
                         device->DeviceNumber);
}

// The selection has to succeed before the listing, which reads g_UserVPortOption; otherwise its
// status is returned and nothing is listed.
int CmdLineListVirtualPortsHBA(SDMDevice* device) {
    const int status = SelectVirtualPorts(device, kVportNotListed);
    return status != kSuccess ? status : ListVirtualPortsHBA(device);
}

}  // namespace mgapi
