#include "mgapi/common/src/nvram/boot_requests.hpp"

#include <algorithm>
#include <new>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/nvram/user_settings.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/selections/user_parameters.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"
#include "support/memory.hpp"

namespace mgapi {

constinit std::vector<sBootDevice> g_SDMBootDeviceList;
CVFC_CONSTINIT_TEXT std::string MsgStr;

namespace {

using support::Wwn;

const BootSlot* SlotOf(const sBootDevice& request) {
    return request.Entry < std::size(kBootSlots) ? &kBootSlots[request.Entry] : nullptr;
}

bool HoldsLun(const HBAParameters& parameters, const BootSlot& slot, uint32_t lun) {
    return static_cast<uint32_t>(parameters.*slot.lun) == lun;
}

/// A slot that names no device, asked to boot from any: on the BIOS/UEFI path that is always an addition.
BootChange ClassifyAnyDevice(const HBAParameters& parameters, const BootSlot& slot, const sBootDevice& request) {
    if (request.OpMode == 0) return BootChange::Remove;
    if (IsEfiHost()) return parameters.EnableSelectiveLogin != 0 ? BootChange::Add : BootChange::Remove;
    const int32_t lun = parameters.*slot.lun;
    if (parameters.EnableSelectableBoot == 0) {
        TcliDebug("SearchBootDeviceEntryList: slot %u: selectable boot disabled", request.Entry);
    } else if (lun != 0) {
        TcliDebug("SearchBootDeviceEntryList: slot %u: boot from LUN %d of any target", request.Entry, lun);
    } else {
        TcliDebug("SearchBootDeviceEntryList: slot %u: BIOS boot default", request.Entry);
    }
    return BootChange::Add;
}

BootChange Classify(const HBAParameters& parameters, const BootSlot& slot, const sBootDevice& request) {
    const Wwn current = WwnOfBootName(parameters.*slot.portName);
    const bool selectable = parameters.EnableSelectableBoot != 0;
    if (current != request.PortWWN) {
        if (current.isZero()) return selectable && !IsEfiHost() ? BootChange::Replace : BootChange::Add;
        return selectable || !request.PortWWN.isZero() ? BootChange::Replace : BootChange::Remove;
    }
    if (current.isZero()) return ClassifyAnyDevice(parameters, slot, request);
    if (!HoldsLun(parameters, slot, request.LunID)) return BootChange::Replace;
    return request.OpMode != 0 ? BootChange::None : BootChange::Remove;
}

/// A target that the port has not discovered is taken on trust.
int CheckRequestedTarget(SDMDevice& port, const sBootDevice& request) {
    if (request.PortWWN.isZero()) return kSuccess;
    const SDMTarget* target = FindTargetInTargetListByWWPN(&port, request.PortWWN);
    if (target == nullptr) return kSuccess;
    if (target->isNvme()) {
        MsgStr = "NVME boot device is not currently supported!";
        return kNvmeBootUnsupported;
    }
    if (std::ranges::find(target->LunList, request.LunID, &SDMLun::LunID) == target->LunList.end()) {
        MsgStr = "Configuration aborted. Invalid LUN number!";
        return kLunNotFound;
    }
    return kSuccess;
}

void FillSlot(HBAParameters& parameters, const BootSlot& slot, const sBootDevice& target) {
    SetBootName(parameters.*slot.portName, target.PortWWN);
    parameters.*slot.lun = static_cast<int32_t>(target.LunID);
    if (&slot == &kPrimaryBootSlot) {
        SetBootName(parameters.BootNodeName, target.NodeWWN);
        parameters.BootTargetID = static_cast<int32_t>(target.TargetID);
    }
}

void SetBiosBoot(HBAParameters& parameters, bool enabled) {
    parameters.DisableBIOS = enabled ? 0 : 1;
    parameters.EnableSelectableBoot = enabled ? 1 : 0;
}

void Merge(HBAParameters& parameters, const BootSlot& slot, sBootDevice request) {
    if (request.PortWWN.isZero()) request.NodeWWN = {};
    if (!IsEfiHost()) return FillSlot(parameters, slot, request);

    parameters.ForceWorldLogin = 0;
    if (request.PortWWN.isZero()) return FillSlot(parameters, kPrimaryBootSlot, {});
    FillSlot(parameters, slot, request);
    parameters.EnableSelectiveLogin = 1;
    parameters.EnableSelectiveLUN = 1;
}

void MergeIntoPrimary(HBAParameters& parameters, const sBootDevice& request) {
    const sBootDevice namesOnly{.NodeWWN = request.NodeWWN, .PortWWN = request.PortWWN};
    const bool named = !request.PortWWN.isZero();
    if (IsEfiHost()) {
        FillSlot(parameters, kPrimaryBootSlot, named ? namesOnly : sBootDevice{});
        parameters.ForceWorldLogin = 0;
    } else if (named || parameters.EnableSelectableBoot != 0) {
        FillSlot(parameters, kPrimaryBootSlot, named ? request : namesOnly);
        SetBiosBoot(parameters, true);
    } else {
        FillSlot(parameters, kPrimaryBootSlot, {});
        SetBiosBoot(parameters, false);
    }
}

/// The checks with which a change begins, then the port's settings.
int BeginChange(SDMDevice* device, HBAParameters& parameters) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device);
    if (!isAdapterSupported(device)) return ReportNvramFailure(kFeatureUnsupported, UnsupportedHbaText(*device));
    return GetBootDeviceInfo(device, parameters, CURRENT_MODE);
}

int ConfirmChange(SDMDevice& port) {
    if (const int status = PostVerifyHBAParameter(&port)) {
        return ReportNvramFailure(status, ParametersUnreadableText(port));
    }
    return ReportNvramOutcome(ParametersSaved(port));
}

int Store(SDMDevice& port, const HBAParameters& parameters) {
    const int status = SetBootDeviceInfo(&port, parameters);
    return status != kSuccess ? status : ConfirmChange(port);
}

}  // namespace

int AddBootDeviceToDeviceList(const Wwn& wwnn, const Wwn& wwpn, uint32_t targetId, uint32_t lunId, uint32_t entry,
                              uint32_t opMode, ADD_TYPE origin) {
    TcliDebug("AddBootDeviceToDeviceList: %s LUN %u, entry %u, origin %d", wwpn.text().c_str(), lunId, entry, origin);
    const bool added = support::TryAllocate([&] {
        g_SDMBootDeviceList.push_back({wwnn, wwpn, targetId, lunId, entry, opMode});
    });
    return added ? kSuccess : kOutOfMemory;
}

void FreeSDMBootDeviceList() { g_SDMBootDeviceList.clear(); }

void PrintBootDeviceList(BootRequests requests) {
    for (const sBootDevice& request : requests) {
        tcfxPrint("Boot Cfg Type %d: %s %s TargetId %d LunId %x", request.Entry, request.NodeWWN.text().c_str(),
                  request.PortWWN.text().c_str(), request.TargetID, request.LunID);
    }
}

BootChange SearchBootDeviceEntryList(const HBAParameters& parameters, BootRequests requests) {
    BootChange change = BootChange::Remove;
    for (const sBootDevice& request : requests) {
        const BootSlot* slot = SlotOf(request);
        if (slot == nullptr) continue;
        change = Classify(parameters, *slot, request);
        if (change != BootChange::None) break;
    }
    return change;
}

int UpdateBootDeviceEntryList(SDMDevice& port, HBAParameters& parameters, BootRequests requests) {
    for (const sBootDevice& request : requests) {
        if (const int status = CheckRequestedTarget(port, request)) return status;
        if (const BootSlot* slot = SlotOf(request)) Merge(parameters, *slot, request);
    }
    return kSuccess;
}

BootChange SearchBootDeviceEntries(const HBAParameters& parameters, BootRequests requests) {
    if (requests.empty()) return BootChange::Remove;
    const sBootDevice& request = requests.front();
    const Wwn current = WwnOfBootName(parameters.BootPortName);
    const bool selectable = (IsEfiHost() ? parameters.EnableSelectiveLogin : parameters.EnableSelectableBoot) != 0;
    if (!current.isZero()) {
        const bool same = current == request.PortWWN && HoldsLun(parameters, kPrimaryBootSlot, request.LunID) &&
                          static_cast<uint32_t>(parameters.BootTargetID) == request.TargetID;
        return same ? BootChange::None : BootChange::Replace;
    }
    if (request.PortWWN.isZero()) {
        if (!selectable) return BootChange::Remove;
        TcliDebug("SearchBootDeviceEntries: BIOS boot default");
        return BootChange::Add;
    }
    if (IsEfiHost()) return BootChange::Add;
    return selectable ? BootChange::Replace : BootChange::Remove;
}

int UpdateBootDeviceEntries(SDMDevice& port, HBAParameters& parameters, BootRequests requests) {
    if (requests.empty()) return kSuccess;
    const int status = CheckRequestedTarget(port, requests.front());
    if (status == kSuccess) MergeIntoPrimary(parameters, requests.front());
    return status;
}

int SetAdapterBootDevices(SDMDevice* device) {
    HBAParameters parameters{};
    if (const int status = BeginChange(device, parameters)) return status;
    switch (SearchBootDeviceEntryList(parameters, g_SDMBootDeviceList)) {
        case BootChange::None:
            Report({.status = kSuccess},
                   "Selected device is already configured as current boot device of HBA instance %lu",
                   LongInstance(*device));
            return kSuccess;
        case BootChange::Add:
        case BootChange::Replace:
        case BootChange::Remove:
            if (const int status = UpdateBootDeviceEntryList(*device, parameters, g_SDMBootDeviceList)) {
                return ReportNvramFailure(status, MsgStr);
            }
            return Store(*device, parameters);
    }
    return ReportFailure(kBootUnknownError, "Unknown error occurred!");
}

int ClearBootDevices(SDMDevice* device) { return SetAdapterBootDevices(device); }

int SetAutoBootDevices(SDMDevice* device) {
    HBAParameters parameters{};
    if (const int status = BeginChange(device, parameters)) return status;
    if (WwnOfBootName(parameters.BootPortName).isZero() && parameters.DisableBIOS == 0 &&
        parameters.EnableSelectableBoot == 1) {
        Report({.status = kSuccess}, "Current HBA already configured with BIOS boot default (HBA instance %lu).",
               LongInstance(*device));
        return kSuccess;
    }
    FillSlot(parameters, kPrimaryBootSlot, {});
    SetBiosBoot(parameters, true);
    if (const int status = SetBootDeviceInfo(device, parameters)) {
        return ReportFailure(status, "Unable to set the BIOS boot default on HBA instance %lu!", LongInstance(*device));
    }
    return ConfirmChange(*device);
}

int SetSelectableBootOption(SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device);
    HBAParameters parameters{};
    if (const int status = GetBootDeviceInfo(device, parameters, CURRENT_MODE)) return status;
    if (const int status = UpdateUserNVRAMConfig(device, parameters, std::ssize(User_NVRam_Entry))) return status;
    return Store(*device, parameters);
}

}  // namespace mgapi
