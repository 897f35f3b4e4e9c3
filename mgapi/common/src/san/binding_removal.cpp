#include "mgapi/common/src/san/binding_removal.hpp"

#include <memory>
#include <utility>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/binding_messages.hpp"
#include "mgapi/common/src/san/binding_save.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/foapi/persistent_entries.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/memory.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

using namespace binding;
using support::Wwn;

int ReportNotDeleted(const SDMDevice& device, const XmlStatus& xml = {}) {
    Report(xml, "Unable to delete existing target persistent data on this HBA (Instance %u)!", device.DeviceNumber);
    return kEntryNotFound;
}

int ReportChanged(const SDMDevice& device, const XmlStatus& xml = {}) {
    Report({.status = kSuccess, .reboot = true, .head = xml.head, .foot = xml.foot, .withText = false},
           "Configuration changed on %s. Changes have been saved to persistent storage.\nYou must reload the CVA "
           "driver module/rebuild the RAM disk in order for the saved configuration to become effective.",
           InstanceText(device).c_str());
    return kSuccess;
}

/// While all adapters are being worked on, the document is the caller's.
XmlStatus PerPortStatus() { return bAllHBA != 0 ? kInsideDocument : XmlStatus{}; }

int Unbind(SDMDevice& device, const Wwn& wwnn) {
    switch (GetTargetItemBindingListfromHBA(&device, BindsByPortName(device))) {
        case kPersistentDataUnreadable: return ReportStoreUnreadable();
        case kOutOfMemory: return ReportOutOfMemory();
        default: break;
    }
    const SDMTarget* target = FindTargetInTargetListByWWNN(&device, wwnn);
    if (target == nullptr) {
        return ReportFailure(kInvalidTarget, "Configuration aborted. Target %s is not found!", wwnn.text().c_str());
    }
    // A list of 256 bindings can remove one at position 117, which reads as kEntryNotFound: the length tells.
    const size_t bound = g_headtargetitemlist.size();
    DeleteEntryInTargetItemList(BindingOf(*target));
    if (g_headtargetitemlist.size() == bound) return ReportNotBound(kEntryNotFound, target->portWwn());
    return UnbindTargetByNodeName(&device);
}

/// Deletes the first slot of the store's target list that holds `wwnn`. Only the removal that does not ask the
/// persistent-device list first logs the slots, each one that is in use.
int RemoveStoredTarget(const SDMDevice& device, const Wwn& wwnn, bool knownToBeBound) {
    FOPERSISTENTTARGETENTRYLIST stored{};
    if (ISDFoGetPersistentTargetEntryList(&stored) != SD_OK) return ReportNotDeleted(device);
    bool deleted = false;
    for (const FOPERSISTENTTARGETENTRY& entry : stored.TargetList) {
        if (Wwn(entry.NodeName).isZero()) continue;
        if (!knownToBeBound) TcliDebug("FO entry %s", WwnText(entry.NodeName).c_str());
        if (deleted || Wwn(entry.NodeName) != wwnn) continue;
        if (ISDFoDeletePersistentTargetEntry(&entry) != SD_OK) return ReportNotDeleted(device);
        deleted = true;
    }
    if (deleted) return ReportChanged(device);
    // With no slot deleted the store is as it was: that is reported as nothing removed, not as a change.
    return knownToBeBound ? ReportNotDeleted(device) : ReportNotBound(kEntryNotFound, wwnn);
}

SD_UINT32 DeletePortEntry(const SDMDevice& device) {
    FOPERSISTENTDEVICEENTRY entry{};
    device.portWwn().copyTo(entry.PortName);
    return ISDFoDeletePersistentDeviceEntry(&entry);
}

/// Stores the driver's LUN list, under the targets' current IDs.
int StoreLiveLunData(SDMDevice& device) {
    for (SDMTarget& target : device.TargetList) {
        for (SDMLun& lun : target.LunList) lun.LunNewData |= lun_data::kVisible;
    }
    // Each list is over a megabyte; without room for them the step is passed over, as the unbinding is done.
    std::unique_ptr<FOLUNDATALIST> live;
    std::unique_ptr<FOLUNDATALIST> stored;
    if (!support::TryAllocate([&] {
            live = std::make_unique<FOLUNDATALIST>();
            stored = std::make_unique<FOLUNDATALIST>();
        })) {
        return kSuccess;
    }
    SD_UINT32 status = ReadFailoverList(device, kFoModeLive, *live);
    if (status == SD_OK) status = ReadFailoverList(device, kFoModePersistent, *stored);
    if (IsReadFailure(status)) return static_cast<int>(status);

    for (FOEXTERNALLUNDATAENTRY& entry : UsedEntries(*live)) {
        const SDMTarget* target = TargetOf(device, entry);
        if (target == nullptr) continue;
        if (std::ranges::any_of(UsedEntries(*stored),
                                [&](const auto& old) { return Wwn(old.PortName) == target->portWwn(); })) {
            TcliDebug("Port (%s) has previous persistent data...", WwnTextLower(entry.PortName).c_str());
        }
        entry.TargetId = target->DiscTargetProperty.TargetID;
    }
    status = WriteFailoverList(device, kFoModePersistent, *live);
    if (status == SD_OK) return kSuccess;
    TCLILogMessage(kLogError, "UpdateDeviceConfiguration: Unable to update lun data - %s",
                   SdFailureText(status).c_str());
    return kFailure;
}

int UnbindAll(SDMDevice& device) {
    if (DeletePortEntry(device) != SD_OK) return ReportNotDeleted(device, PerPortStatus());
    ReportChanged(device, PerPortStatus());
    return bSetFeatures != 0 ? StoreLiveLunData(device) : kSuccess;
}

}  // namespace

int UnbindSingleTarget(SDMDevice* device, const Wwn& wwnn) {
    if (device == nullptr) return ReportAdapterNotFound();
    const int status = Unbind(*device, wwnn);
    FreeTargetItemList();
    TcliDebug("UnbindSingleTarget: exit %d", status);
    return status;
}

int UnbindTargetByNodeName(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    return saveTargetPersistentData(device) == kSuccess ? ReportChanged(*device) : ReportNotDeleted(*device);
}

int removeTargetPersistentDataSpecificTarget3(SDMDevice* device, const Wwn& wwnn) {
    if (device == nullptr) return ReportAdapterNotFound();
    const support::ScopeExit freeList(FreePersistentDeviceList);
    GetPersistentDeviceListSpecificHBA(device, BindsByPortName(*device));
    if (SearchPersistentDeviceInPersistentDeviceList(wwnn) == nullptr) return ReportNotBound(kEntryNotFound, wwnn);
    return RemoveStoredTarget(*device, wwnn, true);
}

int unbindSpecificTargetPerHBA(SDMDevice* device, const Wwn& wwnn) {
    return device != nullptr ? RemoveStoredTarget(*device, wwnn, false) : ReportAdapterNotFound();
}

int UnbindAllTargetsSpecificHBA(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound(PerPortStatus());
    std::vector<FOPORTSUMMARYENTRY> entries;
    if (const int status = ReadStoredTargets(*device, entries); status != kSuccess) {
        return ReportStoreFailure(status, PerPortStatus());
    }
    return entries.empty() ? ReportNoBindingData(*device, PerPortStatus()) : UnbindAll(*device);
}

int UnbindAllTargetsSingleHBA(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound(PerPortStatus());
    FOPERSISTENTDEVICEENTRYLIST stored{};
    const auto isPort = [&](const FOPERSISTENTDEVICEENTRY& entry) { return Wwn(entry.PortName) == device->portWwn(); };
    if (ISDFoGetPersistentDeviceEntryList(&stored) != SD_OK || std::ranges::none_of(stored.DeviceList, isPort)) {
        return ReportNoBindingData(*device, PerPortStatus());
    }
    return UnbindAll(*device);
}

int UnbindAllTargetsAllHBAs() {
    if (bXmlOutPut) XML_EmitMainHeader();
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba({.head = false});
    // The ports' statuses go into this document, not into documents of their own.
    const int32_t allAdapters = std::exchange(bAllHBA, 1);
    const support::ScopeExit restore([&] { bAllHBA = allAdapters; });
    const int status =
        ForEachBindablePort([](SDMDevice& port) { return UnbindAllTargetsSpecificHBA(&port); }, kAdapterNotFound);
    if (bXmlOutPut) XML_EmitMainFooter();
    return status;
}

int removeAllTargetPersistentDataSpecificHBA(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    std::vector<FOPORTSUMMARYENTRY> entries;
    if (const int status = ReadStoredTargets(*device, entries); status != kSuccess) return PrintStoreFailure(status);
    const auto status = static_cast<int>(DeletePortEntry(*device));
    TcliDebug("removeAllTargetPersistentDataSpecificHBA: return %d\n", status);
    return status;
}

int DeleteAllTargetPersistentBindingAllHBAs() {
    if (GetMyDeviceList().empty()) return kAdapterNotFound;
    const SDMDevice* failed = nullptr;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (removeAllTargetPersistentDataSpecificHBA(&port) != kSuccess) failed = &port;
    }
    if (failed != nullptr) return ReportNotDeleted(*failed);
    if (bSetFeatures == 0) {
        ReportSuccess(false,
                      "Configuration changed. Changes have been saved to persistent storage.\nYou must reload the CVA "
                      "driver module/rebuild the RAM\ndisk in order for the saved configuration to become effective.");
    }
    return kSuccess;
}

}  // namespace mgapi
