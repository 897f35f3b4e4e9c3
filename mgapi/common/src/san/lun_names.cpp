#include "mgapi/common/src/san/lun_names.hpp"

#include <utility>

#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/san/lun_list.hpp"
#include "mgapi/common/src/san/lun_types.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

constexpr size_t kLongestName = 79;
constexpr size_t kLongestNameText = 252;
constexpr std::string_view kNameSeparator = "; ";

constinit std::vector<UdevNameEntry> g_udevtargetlunlist;
constinit std::vector<UdevNameEntry> g_udevnamelist;

struct Outcome {
    int status = kSuccess;
    std::string message;

    int report() const {
        if (status != kSuccess) return ReportFailure(status, "%s", message.c_str());
        ReportSuccess(false, "%s", message.c_str());
        return kSuccess;
    }
};

Outcome IdsNotFound() { return {kInvalidArgument, "Unable to find specified target/lun ids!"}; }

Outcome NoSuchLun(const UdevNameEntry& item) {
    return {kUdevNameNotFound,
            Format("Specified persistent device name does not exist with LUN %d (TID=%d)!", item.lunid, item.targetid)};
}

Outcome UnsupportedType(const UdevNameEntry& item) {
    return {kUdevLunTypeUnsupported,
            Format("Unable to set udev device name for LUN ID %d (TID=%d). Unsupported LUN type!", item.lunid,
                   item.targetid)};
}

Outcome QueryFailed(int status, const UdevNameEntry& item, SD_UINT32 error) {
    return {status, Format("Unable to query persistent device name of LUN %d (TID=%d).\nError=0x%x (%s)!", item.lunid,
                           item.targetid, error, SDGetErrorString(error))};
}

Outcome ChangeFailed(int status, const UdevNameEntry& item, SD_UINT32 error) {
    return {status, Format("Error applying persistent device name to LUN %d (TID=%d).\nError=0x%x (%s)!", item.lunid,
                           item.targetid, error, SDGetErrorString(error))};
}

/// Every operation that goes on to use the device checks it here, the display of all names, the direct set and the
/// delete as well: a null device would otherwise be dereferenced.
int CheckPort(const SDMDevice* device) {
    if (const int refusal = CheckUdevOSSupport()) return refusal;
    return device != nullptr ? kSuccess : ReportAdapterNotFound();
}

struct FoundLun {
    SDMTarget* target = nullptr;
    SDMLun* lun = nullptr;
};

enum class Nvme { Skipped, Included };

FoundLun FindLun(SDMDevice& device, const UdevNameEntry& item, Nvme nvme) {
    SDMTarget* target = FindFirst(device.TargetList, [&](const SDMTarget& candidate) {
        return candidate.DiscTargetProperty.TargetID == item.targetid &&
               (nvme == Nvme::Included || !candidate.isNvme());
    });
    if (target == nullptr || item.lunid > UINT16_MAX) return {};
    return {target, FindLunInLunList(*target, static_cast<uint16_t>(item.lunid))};
}

SD_UINT32 QueryNames(const SDMDevice& device, uint32_t targetId, uint32_t lunId, std::string& names) {
    char buffer[kLongestNameText + 1] = {};
    const SD_UINT32 status = SDGetLunUdevName(device.DeviceHandle, kOnlyPort, targetId, lunId, buffer);
    names = status == SD_OK ? support::FieldText(buffer) : "";
    return status;
}

Outcome SetName(const SDMDevice& device, const UdevNameEntry& item) {
    const SD_UINT32 status =
        SDSetLunUdevName(device.DeviceHandle, kOnlyPort, item.targetid, item.lunid, item.name.c_str());
    if (status != SD_OK) return ChangeFailed(kUdevSetFailed, item, status);
    return {kSuccess, Format("Persistent LUN name %s has been added to target %d LUN %d.", item.name.c_str(),
                             item.targetid, item.lunid)};
}

Outcome SetNameUnlessTaken(SDMDevice& device, const UdevNameEntry& item) {
    const auto [target, lun] = FindLun(device, item, Nvme::Included);
    if (lun == nullptr) return IdsNotFound();
    if (!IsSupportedUDevLunType(lun) || target->isNvme()) return UnsupportedType(item);
    std::string names;
    if (const int status = GetUdevLunName(&device, item.targetid, item.lunid, names))
        return QueryFailed(status, item, status);
    const int split = BuildUDevNameList(item.targetid, item.lunid, names);
    // Without the names that the LUN has, a duplicate would go unnoticed.
    if (split == kOutOfMemory) return {split, kNoMemoryText};
    // Only a LUN that has names already has the new name tested: it is a duplicate when the names gathered so far
    // (this LUN's, and those of the earlier requests) hold it in any letter case, and an empty name is refused by that
    // same test. A LUN without names takes its first one as given: the command line refuses an empty name before it
    // records a request.
    if (split == kSuccess) {
        const int status = CheckDuplicateExistingUdevNames(item.name);
        if (status == kUdevNameDuplicate) return {status, Format("The LUN name %s already exist", item.name.c_str())};
        if (status == kUdevNameInvalid) return {status, "The LUN name cannot be empty!\n"};
    }
    return SetName(device, item);
}

int DisplayRequested(SDMDevice& device, const UdevNameEntry& item) {
    const auto [target, lun] = FindLun(device, item, Nvme::Skipped);
    if (lun == nullptr) {
        Report(kInsideDocument, "%s", NoSuchLun(item).message.c_str());
        return kUdevNameNotFound;
    }
    if (bXmlOutPut) {
        XML_EmitTargetHeader(target);
        XML_EmitOnlyThisLunUdevInfo(&device, target, lun);
        XML_EmitTargetFooter();
        return kSuccess;
    }
    const int status = DisplayPersistentNamesForSpecificLun(&device, target, lun);
    tcfxPrint("%s", "");
    return status == kSuccess ? kSuccess : kUdevQueryFailed;
}

}  // namespace

int CheckUdevOSSupport() {
    if (DetectLinuxIOCTLModuleDriver() || DetectLinuxVmWareDriver()) {
        return ReportFailure(kDriverUnsupported, "Feature is unsupported with current driver!");
    }
    return isLinux24Kernel() ? ReportFailure(kUdevKernelUnsupported, "Option is unsupported with %s!", "2.4 kernel")
                             : kSuccess;
}

int CreateUDevTargetLunList(uint16_t targetId, uint16_t lunId, std::string_view name) {
    UdevNameEntry* item = FindFirst(g_udevtargetlunlist, [&](const UdevNameEntry& known) {
        return known.targetid == targetId && known.lunid == lunId;
    });
    const bool recorded = support::TryAllocate([&] {
        UdevNameEntry request{targetId, lunId, std::string(name.substr(0, kLongestName))};
        if (item != nullptr) {
            item->name = std::move(request.name);
        } else {
            g_udevtargetlunlist.push_back(std::move(request));
        }
    });
    return recorded ? kSuccess : kOutOfMemory;
}

void FreeUdevTargetLunItemList() { g_udevtargetlunlist.clear(); }

int BuildUDevNameList(uint32_t targetId, uint32_t lunId, std::string_view names) {
    if (names.empty()) return kUdevNameNotFound;
    const size_t before = g_udevnamelist.size();
    const bool added = support::TryAllocate([&] {
        while (!names.empty()) {
            const std::string_view name = names.substr(0, names.find(kNameSeparator));
            g_udevnamelist.push_back({targetId, lunId, std::string(name.substr(0, kLongestName))});
            names.remove_prefix(std::min(names.size(), name.size() + kNameSeparator.size()));
        }
    });
    // A text is taken whole or not at all.
    if (!added) g_udevnamelist.resize(before);
    return added ? kSuccess : kOutOfMemory;
}

int CheckDuplicateExistingUdevNames(std::string_view name) {
    if (name.empty()) return kUdevNameInvalid;
    const auto same = [&](const UdevNameEntry& known) { return support::EqualsIgnoringCase(known.name, name); };
    return FindFirst(g_udevnamelist, same) != nullptr ? kUdevNameDuplicate : kSuccess;
}

const std::vector<UdevNameEntry>& GetUdevNameList() { return g_udevnamelist; }

void PrintUdevNameList() {
    int number = 0;
    for (const UdevNameEntry& entry : g_udevnamelist)
        tcfxPrint("Persistent LUN Name %3d        : %s", number++, entry.name.c_str());
}

void FreeUdevNameList() { g_udevnamelist.clear(); }

int DisplayPersistentNamesForSpecificLun(const SDMDevice* device, const SDMTarget* target, const SDMLun* lun) {
    if (target == nullptr) return ReportFailure(kInvalidTarget, "Invalid target!");
    if (lun == nullptr) return ReportFailure(kLunNotFound, "Invalid LUN!");
    const UdevNameEntry item{target->DiscTargetProperty.TargetID, lun->LunID};
    if (!IsSupportedUDevLunType(lun) || target->isNvme()) return UnsupportedType(item).report();

    DisplayLunInfo(*lun, true);
    std::string names;
    if (const int status = GetUdevLunName(device, item.targetid, item.lunid, names))
        return QueryFailed(kUdevQueryFailed, item, status).report();
    FreeUdevNameList();  // setting names leaves those of other LUNs behind
    if (const int status = BuildUDevNameList(item.targetid, item.lunid, names)) {
        // Shown with an empty name line, a LUN whose names found no room would pass for one that has none.
        if (status == kOutOfMemory) return ReportOutOfMemory();
        tcfxPrint("Persistent LUN Name            :  ");
        return status;
    }
    PrintUdevNameList();
    FreeUdevNameList();
    return kSuccess;
}

int DisplayLinuxUDevLunNamePerHBA(SDMDevice* device) {
    if (const int refusal = CheckPort(device)) return refusal;
    if (bXmlOutPut) {
        XML_EmitUdevLunInfo(device, nullptr, nullptr, true, true, true);
        return kSuccess;
    }
    PrintHBAHeader(device);
    tcfxPrint("%-24s %-23s %3s %3s %s", "Target Info", "Port Name", "TID", "LID", "Persistent LUN Name(s)");
    PrintTargetRule();
    SD_UINT32 status = SD_OK;
    size_t rows = 0;
    for (const SDMTarget& target : device->TargetList) {
        if (target.isNvme()) continue;
        if (target.LunList.empty()) ReportTargetHasNoLuns(target);
        const std::string info = TargetInfoText(target) + " " + GetDeviceTypeStr(target);
        const int targetId = target.DiscTargetProperty.TargetID;
        for (const SDMLun& lun : target.LunList) {
            std::string names;
            status = QueryNames(*device, targetId, lun.LunID, names);
            tcfxPrint("%24s %s %3d %3d%s%s", info.c_str(), target.portWwn().text().c_str(), targetId, lun.LunID,
                      status == SD_OK ? " " : "", names.c_str());
            PauseAfterPage(++rows, SIZE_MAX);
        }
    }
    return static_cast<int>(status);
}

int SetLinuxLunUDevNamePerHBA(SDMDevice* device, uint32_t targetId, uint32_t lunId, const std::string& name) {
    if (const int refusal = CheckPort(device)) return refusal;
    const UdevNameEntry item{targetId, lunId, name};
    const SDMLun* lun = FindLun(*device, item, Nvme::Included).lun;
    if (lun == nullptr) return NoSuchLun(item).report();
    return (IsSupportedUDevLunType(lun) ? SetName(*device, item) : UnsupportedType(item)).report();
}

int DisplayUDevPersistentLunName(SDMDevice* device) {
    // Taken before any refusal, so that a refused request is freed too and is not carried into the next command.
    const auto requests = std::exchange(g_udevtargetlunlist, {});
    if (const int refusal = CheckPort(device)) return refusal;
    if (bXmlOutPut) {
        XML_EmitMainHeader();
        XML_EmitHBAHeader(device);
    }
    int result = kSuccess;
    for (const UdevNameEntry& item : requests) {
        if (const int status = DisplayRequested(*device, item)) result = status;
    }
    if (bXmlOutPut) {
        XML_EmitHBAFooter();
        XML_EmitMainFooter();
    }
    return result;
}

int SetUDevPersistentLunName(SDMDevice* device) {
    // Taken before any refusal, so that a refused request is freed too and is not carried into the next command.
    const auto requests = std::exchange(g_udevtargetlunlist, {});
    if (const int refusal = CheckPort(device)) return refusal;
    if (requests.empty()) return IdsNotFound().report();
    Outcome shown;
    for (const UdevNameEntry& item : requests) {
        const Outcome outcome = SetNameUnlessTaken(*device, item);
        // A later success must not hide a name that was not set.
        if (outcome.status != kSuccess || shown.status == kSuccess) shown = outcome;
        if (outcome.status == kUdevLunTypeUnsupported || outcome.status == kUdevSetFailed ||
            outcome.status == kOutOfMemory) {
            break;
        }
    }
    return shown.report();
}

int DeleteUDevPersistentLunName(SDMDevice* device, const std::string& name) {
    // Taken before any refusal, so that a refused request is freed too and is not carried into the next command.
    const auto requests = std::exchange(g_udevtargetlunlist, {});
    if (const int refusal = CheckPort(device)) return refusal;
    if (requests.empty() || requests.front().name != name) return IdsNotFound().report();
    const UdevNameEntry& item = requests.front();
    const SDMLun* lun = FindLun(*device, item, Nvme::Skipped).lun;
    if (lun == nullptr) return IdsNotFound().report();
    if (!IsSupportedUDevLunType(lun)) return UnsupportedType(item).report();

    const SD_UINT32 status =
        SDDeleteLunUdevName(device->DeviceHandle, kOnlyPort, item.targetid, item.lunid, name.c_str());
    if (status != SD_OK) return ChangeFailed(kUdevDeleteFailed, item, status).report();
    ReportSuccess(false, "Persistent LUN name %s of target %d LUN %d has been successfully deleted.", name.c_str(),
                  item.targetid, item.lunid);
    return kSuccess;
}

}  // namespace mgapi
