#include "mgapi/common/src/san/binding_save.hpp"

#include <memory>
#include <utility>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/binding_messages.hpp"
#include "mgapi/common/src/san/selective_luns.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/walk_status.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/device_configuration.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/memory.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

using namespace binding;

constexpr const char* kDuplicateId = "Configuration aborted. Duplicate target id!";

int ReportSaveFailed(const SDMDevice& device, int status, const XmlStatus& xml = {}) {
    Report(xml, "Unable to save persistent binding configuration on %s!", InstanceText(device).c_str());
    return status;
}

/// What saveTargetData does after its log lines.
int SaveAndReport(SDMDevice& device, bool wholeDocument = true) {
    const int status = saveTargetPersistentData(&device);
    if (status != kSuccess) return ReportSaveFailed(device, status, {.head = wholeDocument, .foot = wholeDocument});
    Report({.status = kSuccess, .reboot = true, .head = wholeDocument, .foot = wholeDocument, .withText = false},
           "Configuration saved on %s. Changes have been saved to persistent storage.\n"
           "Please reload the CVA driver module/rebuild the RAM disk for the saved configuration to take effect.",
           InstanceText(device).c_str());
    return kSuccess;
}

int SaveTargetData(SDMDevice* device, bool wholeDocument) {
    TcliDebug("saveTargetData: enter...");
    PrintTargetItemList();
    return device != nullptr ? SaveAndReport(*device, wholeDocument) : ReportAdapterNotFound();
}

void MarkTargetsFromBindingList(SDMDevice& device) {
    const bool byName = BindsByPortName(device);
    for (SDMTarget& target : device.TargetList) {
        const sTargetItem* item = SearchTargetInTargetItemList(BindingOf(target), byName);
        if (item != nullptr) target.DiscTargetProperty.TargetID = item->targetid;
        target.TargetNewMultipathControl = item != nullptr ? 0 : multipath::kUnconfigured;
        target.TargetBindFlags = item != nullptr ? 0 : kTargetUnbound;
    }
}

int CarryOverLunData(SDMDevice& device) {
    // The list is over a megabyte, so it is what can run out.
    std::unique_ptr<FOLUNDATALIST> luns;
    if (!support::TryAllocate([&] { luns = std::make_unique<FOLUNDATALIST>(); })) return kOutOfMemory;
    SD_UINT32 status = ReadFailoverList(device, kFoModePersistent, *luns);
    if (status == SD_OK) status = ReadFailoverList(device, kFoModeLive, *luns);
    if (IsReadFailure(status)) {
        TcliDebug("Error: Unable to get lun data %s", SdFailureText(status).c_str());
        return kPersistentDataUnreadable;
    }
    for (const FOEXTERNALLUNDATAENTRY& entry : UsedEntries(*luns)) {
        if (SDMTarget* target = TargetOf(device, entry)) TakeLunData(*target, entry, lun_data::kPreferredPath);
    }
    return kSuccess;
}

int RefuseFailoverDriver() {
    const int detected = DetectFailOverConfigByKTRAllHBAs();
    if (detected == 0) return kSuccess;
    if (detected == kPersistentDataUnreadable) return ReportStoreUnreadable();
    return ReportFailure(kFailoverDriverPresent, "Option is unsupported with failover driver!");
}

/// Fills the binding list with the port's stored bindings and a new one for each other target.
int BindAllTargets(SDMDevice& device) {
    const bool byName = BindsByPortName(device);
    FreeTargetItemList();
    const int status = GetTargetItemBindingListfromHBA(&device, byName);
    if (status == kPersistentDataUnreadable || status == kOutOfMemory) return status;
    return AddDevicesToHBABindingList(&device, byName);
}

}  // namespace

int saveTargetPersistentData(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    MarkTargetsFromBindingList(*device);
    if (const int status = checkForInvalidAndDuplicateID(device); status != kSuccess) {
        TcliDebug("%s", status == kDuplicateTargetId ? kDuplicateId : "Configuration aborted. Invalid target id!");
        return status;
    }
    const int status = CarryOverLunData(*device);
    return status == kSuccess ? SaveLinuxDeviceConfiguration(*device) : status;
}

int saveTargetData(SDMDevice* device) { return SaveTargetData(device, true); }

int saveTargetDataOld(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    PrintPersistentDeviceList();
    PrintTargetItemList();
    switch (const int status = updateTargetPersistentBindingList(device)) {
        case kOutOfMemory: return ReportOutOfMemory();
        case kDuplicateTargetId: return ReportFailure(status, "%s", kDuplicateId);
        default: break;
    }
    FreePersistentDeviceList();
    return SaveAndReport(*device);
}

int updateTargetPersistentBindingList(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    bool byName = true;
    if (g_GetDevicePersisListWWNList.empty()) return static_cast<int>(isBindByPortName(device, byName));

    byName = BindsByPortName(*device);
    for (const sWWNEntry& entry : g_GetDevicePersisListWWNList) {
        const bool listed = SearchTargetItemList(entry, byName);
        if (byName && listed) continue;
        const int status =
            AddTargetItemToList(entry, byName || listed ? ADD_FROM_PERSISTENT_STORAGE : ADD_FROM_COMMAND_LINE);
        // A binding without room ends the merge too: going on would save the list without it.
        if (status == kOutOfMemory) return status;
        if (status != kSuccess) {
            TCLILogMessage(byName ? kLogDebug : kLogError, "Duplicate id  %s %d\n", entry.WWPN.text().c_str(),
                           entry.targetid);
            return status;
        }
    }
    return kSuccess;
}

int updateTargetPersistentList(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    std::vector<FOPORTSUMMARYENTRY> entries;
    // A store that cannot be read adds nothing. Without room for its copy the stored bindings are missing from the
    // command list, as one that cannot be added is, so the merge ends with 115 for both rather than claim to be whole.
    if (ReadStoredTargets(*device, entries) == kOutOfMemory) return kOutOfMemory;
    const bool byName = BindsByPortName(*device);
    for (const FOPORTSUMMARYENTRY& entry : entries) {
        if (SearchTargetItemList(BindingOf(entry), byName)) continue;
        if (const int status = AddTargetItemToList(BindingOf(entry), ADD_FROM_PERSISTENT_STORAGE); status != kSuccess) {
            return status;
        }
    }
    return kSuccess;
}

int updateBindingEntriesFromCmdLine(SDMDevice* device, bool byName) {
    const int read = GetTargetItemBindingListfromHBA(device, byName);
    if (read != kSuccess && read != kNoBindingData) return read;
    const auto isDiscovered = [&](const sTargetItem& item) {
        return FindTargetInTargetListByWWPN(device, item.WWPN) != nullptr;
    };
    if (std::ranges::none_of(g_cmdtargetitemlist, isDiscovered)) return kNoBindingData;

    for (const sTargetItem& item : std::exchange(g_cmdtargetitemlist, {})) {
        if (const int status = AddNewEntryToTargetItemList(item, byName); status != kSuccess) return status;
    }
    return kSuccess;
}

int UpdateBindingEntryWithBootSettings(SDMDevice* device, const HBAParameters& parameters) {
    if (device == nullptr) return ReportAdapterNotFound();
    const support::ScopeExit freeList(FreeTargetItemList);
    const bool byName = BindsByPortName(*device);
    if (GetTargetItemBindingListfromHBA(device, byName) == kOutOfMemory) return kOutOfMemory;
    if (g_headtargetitemlist.empty()) return kNoBindingData;

    support::Wwn bootPort;
    std::ranges::copy(parameters.BootPortName, bootPort.bytes.begin());
    if (parameters.EnableSelectableBoot == 0 || bootPort.isZero()) return kSuccess;
    const SDMTarget* target = FindTargetInTargetListByWWPN(device, bootPort);
    if (target == nullptr) return kSuccess;

    sTargetItem item = BindingOf(*target);
    item.targetid = parameters.BootTargetID;
    if (const int status = AddNewEntryToTargetItemList(item, byName); status != kSuccess) return status;
    AddIDToUsedIDList(item.targetid);
    return saveTargetData(device);
}

int runDynamicUpdate(SDMDevice* /*device*/, bool /*wanted*/) { return kSuccess; }

int AutoConfigureTargetPersistentBinding(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (const int status = RefuseFailoverDriver(); status != kSuccess) return status;
    const support::ScopeExit freeLists([] {
        FreeTargetItemList();
        FreeUsedTargetIDList();
    });
    switch (const int status = BindAllTargets(*device)) {
        case kSuccess: return saveTargetData(device);
        case kPersistentDataUnreadable: return ReportStoreUnreadable();
        case kDuplicateTargetId: return ReportFailure(status, "%s", kDuplicateId);
        case kOutOfMemory: return ReportOutOfMemory();
        case kTargetNotFound:
            return ReportFailure(status, "No devices found on %s. Skipping target persistent\nbinding configuration.",
                                 InstanceText(*device).c_str());
        default: return ReportSaveFailed(*device, status);
    }
}

int AutoConfigureTargetPersistentBindingAllHBAs() {
    if (const int status = RefuseFailoverDriver(); status != kSuccess) return status;
    if (bXmlOutPut) XML_EmitMainHeader();

    bool someSaved = false;
    bool someFailed = false;
    const int result = ForEachBindablePort(
        [&](SDMDevice& port) {
            int status = BindAllTargets(port);
            if (status == kSuccess) status = SaveTargetData(&port, false);
            FreePersistentDeviceList();
            FreeUsedTargetIDList();
            (status == kSuccess ? someSaved : someFailed) = true;
            return status;
        },
        kSuccess);
    if (bXmlOutPut) {
        XML_EmitStatusMessage(!someSaved || someFailed,
                              someSaved ? nullptr : "Unable to save persistent binding configuration!", someSaved,
                              false, true);
    }
    return result;
}

int AddDevicesToHBABindingList(SDMDevice* device, bool byName) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (device->TargetList.empty()) return kTargetNotFound;
    AddIDFromTargetItemList();
    for (size_t position = 0; position < device->TargetList.size(); ++position) {
        sTargetItem item = BindingOf(RefreshedTarget(*device, position));
        if (SearchTargetInTargetItemList(item, byName) != nullptr) continue;
        item.targetid = GetAvailableIDFromTargetItemList(kLargestAutomaticTargetId);
        if (const int status = AddNewEntryToTargetItemList(item, byName); status != kSuccess) return status;
        AddIDToUsedIDList(item.targetid);
    }
    return kSuccess;
}

int DetectFailOverConfigByKTRAllHBAs() {
    if (GetMyDeviceList().empty()) {
        ReportNoCompatibleHba();
        return kPersistentDataUnreadable;
    }
    return std::ranges::any_of(GetMyDeviceList(), [](const SDMDevice& port) { return isCurrDriverType(&port, "-fo"); });
}

int DetectFailOverConfigByKTRSpecificHBA(SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    std::vector<FOPORTSUMMARYENTRY> entries;
    if (const int status = ReadStoredTargets(*device, entries); status != kSuccess) return PrintStoreFailure(status);
    return std::ranges::any_of(entries, [](const FOPORTSUMMARYENTRY& entry) {
        return !support::Wwn(entry.NodeName).isZero() && (entry.MultipathControl & multipath::kHidden) != 0;
    });
}

int ForEachBindablePort(const std::function<int(SDMDevice&)>& operation, int none) {
    // A port without stored bindings or without targets has nothing to do and has not failed.
    const auto failed = [](int status) {
        return status != kSuccess && status != kNoBindingData && status != kTargetNotFound;
    };
    // Not the last port alone: a later success, or a later port with nothing to do, would pass an adapter's failure
    // off as the outcome of the walk.
    LastFailure walk(none);
    for (SDMDevice& port : GetMyDeviceList()) {
        if (isFCOeHBA(&port)) continue;
        const int status = operation(port);
        walk.add(status, failed(status));
    }
    return walk.result();
}

}  // namespace mgapi
