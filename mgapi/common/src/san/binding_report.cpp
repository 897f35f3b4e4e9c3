#include "mgapi/common/src/san/binding_report.hpp"

#include <optional>

#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/binding_messages.hpp"
#include "mgapi/common/src/san/binding_save.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {
namespace {

using Binding = std::optional<sTargetItem>;

/// `bindingOf` gives what the row of a bound target shows.
template <typename BindingOfTarget>
void PrintTable(SDMDevice& device, size_t boundCount, BindingOfTarget bindingOf) {
    TcliDebug("Total of currently bound device(s) for adapter %u: %zu", device.DeviceNumber, boundCount);
    if (boundCount == 0) {
        tcfxPrint("No target persistent binding configuration on %s.", binding::InstanceText(device).c_str());
        return;
    }
    PrintHBAHeader(&device);
    tcfxPrint("Bind Type    Target Info             Port Name               Port ID  Target ID");
    tcfxPrint("---- ------- ----------------------- ----------------------- -------- ---------");
    for (SDMTarget& target : device.TargetList) {
        const Binding bound = bindingOf(target);
        const sTargetItem shown = bound.value_or(BindingOf(target));
        tcfxPrint("%4s%8s%24s %s %s%s", bound ? "Yes" : "No", GetDeviceTypeStr(target).c_str(),
                  TargetInfoText(target).c_str(), shown.WWPN.text().c_str(), WwnText(shown.portid).c_str(),
                  bound ? support::Format(" %d", shown.targetid).c_str() : "");
    }
}

int PrintPersistentDevices(SDMDevice* device, bool storedAddresses) {
    if (device == nullptr) return ReportAdapterNotFound();
    const bool byName = BindsByPortName(*device);
    FreePersistentDeviceList();
    GetPersistentDeviceListSpecificHBA(device, byName);
    PrintPersistentDeviceList();
    PrintTable(*device, PersistentDeviceListCount(), [&](SDMTarget& target) -> Binding {
        const sWWNEntry* stored = FindPersistentDevice(BindingOf(target), byName);
        if (stored == nullptr) return std::nullopt;
        TcliDebug("DeviceID=%d, PersistBindID=%d", target.DiscTargetProperty.TargetID, stored->targetid);
        target.DiscTargetProperty.TargetID = stored->targetid;
        return storedAddresses ? *stored : BindingOf(target);
    });
    FreePersistentDeviceList();
    return kSuccess;
}

}  // namespace

int DisplayTargetPersistBinding(SDMDevice* device) {
    if (bXmlOutPut) return XML_EmitTargetPersistBinding(device, true, true);
    if (device != nullptr) return retrieveTargetPersistentDataSpecificHBA(device);
    return ForEachBindablePort([](SDMDevice& port) { return retrieveTargetPersistentDataSpecificHBA(&port); },
                               kSuccess);
}

int retrieveTargetPersistentDataSpecificHBA(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    const bool byName = BindsByPortName(*device);
    FreeTargetItemList();
    GetTargetItemBindingListfromHBA(device, byName);
    PrintTable(*device, GetTotalTargetInTargetItemList(), [&](const SDMTarget& target) {
        const sTargetItem* item = SearchTargetInTargetItemList(BindingOf(target), byName);
        return item != nullptr ? Binding(*item) : std::nullopt;
    });
    FreeTargetItemList();
    return kSuccess;
}

int retrieveTargetPersistentDataSpecificHBAOld(SDMDevice* device) { return PrintPersistentDevices(device, false); }

int GetTargetPersistentData(SDMDevice* device) {
    if (device != nullptr && bXmlOutPut) return XML_EmitTargetPersistBinding(device, true, true);
    return PrintPersistentDevices(device, true);
}

}  // namespace mgapi
