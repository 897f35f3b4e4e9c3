#include "mgapi/common/src/san/selective_lun_report.hpp"

#include <memory>

#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/san/binding_messages.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::Wwn;
using Entry = FOEXTERNALLUNDATAENTRY;

constexpr uint16_t kLunsInTable = 256;

/// Which rows a rule follows.
enum class Rule { Never, AfterEnabled, AfterDisabled };

class StoredLuns {
public:
    /// The list is over a megabyte, so it is what can run out.
    explicit StoredLuns(const SDMDevice& device) {
        if (!support::TryAllocate([&] { list_ = std::make_unique<FOLUNDATALIST>(); })) return;
        status_ =
            IsReadFailure(ReadFailoverList(device, kFoModePersistent, *list_)) ? kPersistentDataUnreadable : kSuccess;
    }

    /// 0, kOutOfMemory or kPersistentDataUnreadable.
    int status() const { return status_; }
    bool readable() const { return status_ == kSuccess; }
    std::span<Entry> entries() const { return UsedEntries(*list_); }
    const Entry* find(const Wwn& wwnn, const Wwn& wwpn) const {
        const auto all = entries();
        return FindFirst(all, [&](const Entry& entry) { return HasNames(entry, wwnn, wwpn); });
    }

private:
    std::unique_ptr<FOLUNDATALIST> list_;
    int status_ = kOutOfMemory;
};

bool HasLun(const SDMTarget& target, uint16_t number) {
    return number < kFoMaxLuns && std::ranges::find(target.LunList, number, &SDMLun::LunID) != target.LunList.end();
}

bool IsEnabled(const Entry& entry, uint16_t lun) { return (entry.Data[lun] & lun_data::kVisible) != 0; }

void PrintHeading() {
    tcfxPrint("Enable Type     Target/LUN Info         Port Name               LUN ID");
    tcfxPrint("------ -------- ----------------------- ----------------------- ------");
}

void PrintRow(const SDMTarget& target, const Entry& entry, uint16_t lun) {
    tcfxPrint("%5s%9s%24s  %s %d", IsEnabled(entry, lun) ? "Yes" : "No", GetDeviceTypeStr(target).c_str(),
              TargetInfoText(target).c_str(), WwnText(entry.PortName).c_str(), lun);
}

/// The table of every discovered target that has a stored entry, or of the one with these names.
void PrintTable(SDMDevice& device, const StoredLuns& stored, Rule rule, std::optional<std::pair<Wwn, Wwn>> names = {}) {
    PrintHeading();
    for (const Entry& entry : stored.entries()) {
        const SDMTarget* target = TargetOf(device, entry);
        if (target == nullptr || (names && !HasNames(entry, names->first, names->second))) continue;
        for (uint16_t lun = 0; lun < kLunsInTable; ++lun) {
            if (!HasLun(*target, lun)) continue;
            PrintRow(*target, entry, lun);
            if (rule == (IsEnabled(entry, lun) ? Rule::AfterEnabled : Rule::AfterDisabled)) PrintTargetRule();
        }
    }
}

/// The failure of a report whose stored list could not be had or read, with its message.
int ReportUnread(const StoredLuns& stored) {
    if (stored.status() == kOutOfMemory) return ReportOutOfMemory();
    return binding::ReportLunDataUnreadable();
}

int ReportNoDevice() {
    ReportAdapterNotFound();
    return kInvalidTargetId;
}

int ReportNotAvailable(const Wwn& wwpn) {
    return ReportFailure(kNoBindingData, "Selective LUN configuration not available on selected target (WWPN %s)!",
                         wwpn.text().c_str());
}

int ReportInvalidLun(int status, uint16_t lun) {
    return ReportFailure(status, "Error: Specified LUN ID (%d) is invalid!", lun);
}

int EmitTarget(SDMDevice& device, const Wwn& wwnn, const Wwn& wwpn) {
    if (SDMTarget* target = FindTargetByWWNNAndWWPNInTargetList(device, wwnn, wwpn)) {
        XML_EmitSelectiveLuns(&device, target, true, true, true);
        return kSuccess;
    }
    const std::string message = support::Format("Specified device not found (%s)!", wwpn.text().c_str());
    XML_EmitErrorMessage(&device, nullptr, XmlStatus().status, message.c_str(), 0);
    return kTargetNotFound;
}

}  // namespace

void DisplaySelectiveLunsThisOneTarget(SDMDevice* device, SDMTarget* target) {
    if (device == nullptr || target == nullptr) return;
    const StoredLuns stored(*device);
    if (!stored.readable()) return;
    PrintTargetHeader(device, target);
    PrintTable(*device, stored, Rule::AfterDisabled, {{target->nodeWwn(), target->portWwn()}});
}

int retrieveLunDataSpecificTargetSpecificLun(SDMDevice* device, const Wwn& wwnn, const Wwn& wwpn, uint16_t lunId) {
    if (device == nullptr) return ReportNoDevice();
    const StoredLuns stored(*device);
    if (!stored.readable()) return ReportUnread(stored);
    // Nothing stored for the target (116) and a LUN that it does not report (118) are failures: after the message a
    // 0 would tell the caller that the LUN was shown. The menu's query keeps its 0, which its loop reads as "go on".
    const Entry* entry = stored.find(wwnn, wwpn);
    if (entry == nullptr) return ReportNotAvailable(wwpn);
    SDMTarget* target = TargetOf(*device, *entry);
    if (target == nullptr) return ReportFailure(kInvalidTarget, "Device not found - %s!", wwpn.text().c_str());
    if (!HasLun(*target, lunId)) return ReportInvalidLun(kLunNotFound, lunId);

    if (!bXmlOutPut) {
        PrintHBAHeader(device);
        PrintHeading();
        PrintRow(*target, *entry, lunId);
    } else if (IsEnabled(*entry, lunId)) {
        XML_EmitSelectiveSingleLunInfo(device, target, *entry, lunId, true, true, true, true);
    } else {
        XML_EmitUnSelectiveSingleLunInfo(device, target, *entry, lunId, true, false, false, true);
    }
    return kSuccess;
}

int retrieveLunDataSpecificTarget(SDMDevice* device, const Wwn& wwnn, const Wwn& wwpn) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (bXmlOutPut) return EmitTarget(*device, wwnn, wwpn);
    const StoredLuns stored(*device);
    if (!stored.readable()) return ReportUnread(stored);
    if (stored.entries().empty()) return ReportNotAvailable(wwpn);
    PrintHBAHeader(device);
    PrintTable(*device, stored, Rule::AfterEnabled, {{wwnn, wwpn}});
    return kSuccess;
}

int retrieveLunDataAll(SDMDevice* device) {
    if (device == nullptr) return ReportNoDevice();
    if (bXmlOutPut) {
        XML_EmitSelectiveLuns(device, nullptr, true, true, true);
        return kSuccess;
    }
    if (device->TargetList.empty()) return binding::ReportNoTargets(*device);
    const StoredLuns stored(*device);
    if (stored.status() == kOutOfMemory) {
        TcliDebug("retrieveLunDataAll: memory allocation error\n");
        return kOutOfMemory;
    }
    if (!stored.readable()) return binding::ReportLunDataUnreadable();
    if (stored.entries().empty()) {
        return ReportFailure(kNoBindingData,
                             "LUN configuration is disabled with this HBA (Instance %u). No persistent binding data!",
                             device->DeviceNumber);
    }
    PrintHBAHeader(device);
    PrintTable(*device, stored, Rule::Never);
    return kSuccess;
}

int retrieveLunDataSpecificTargetSpecificLunOnMenu(SDMDevice* device, const Wwn& wwnn, const Wwn& wwpn,
                                                   uint16_t lunId) {
    if (device == nullptr) return ReportNoDevice();
    const StoredLuns stored(*device);
    if (stored.status() == kOutOfMemory) return ReportOutOfMemory();
    if (!stored.readable()) return stored.status();
    const Entry* entry = stored.find(wwnn, wwpn);
    if (entry == nullptr) return stored.entries().empty() ? kNoBindingData : kSuccess;
    const SDMTarget* target = TargetOf(*device, *entry);
    if (target == nullptr) return kInvalidTarget;
    if (!HasLun(*target, lunId)) return ReportInvalidLun(kSuccess, lunId);
    return IsEnabled(*entry, lunId) ? kLunIsEnabled : kLunIsDisabled;
}

}  // namespace mgapi
