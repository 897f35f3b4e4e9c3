// The XML reports of selective LUNs and persistent bindings.
#include <bitset>
#include <memory>

#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/common/src/xml/walks.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/foapi/port_lists.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using LunEntry = FOEXTERNALLUNDATAENTRY;

constexpr size_t kReportedLuns = 256;

// ---- Selective LUNs

void SelectiveLunLine(const SDMTarget* target, const LunEntry& entry, unsigned lun, bool enabled) {
    XmlLine("\t\t<SelectiveLunInfo Enable=\"%s\" Type=\"%s\" LUNInfo=\"%s\" LUNWWPN=\"%s\" LUNID=\"%u\" />\n",
            enabled ? "Yes" : "No", target != nullptr ? GetDeviceTypeStr(*target).c_str() : "Device",
            target != nullptr ? TargetInfoText(*target).c_str() : "N/A", WwnText(entry.PortName).c_str(), lun);
}

/// A port's stored choices, read once for all of its targets.
class StoredChoices {
public:
    /// The list is over a megabyte; without room for it, as when the store cannot be read, there are no choices and
    /// no lines, and the report around them goes on.
    StoredChoices(XmlSchema schema, const SDMDevice& device) : schema_(schema) {
        if (!support::TryAllocate([&] { list_ = std::make_unique<FOLUNDATALIST>(); })) return;
        // Clearing the count makes a failed read look like an empty store, whatever the call left
        // in the list.
        if (IsReadFailure(ReadFailoverList(device, kFoModePersistent, *list_))) list_->EntryCount = 0;
    }

    /// Schema 1 puts the Target group around all lines, schema 2 around each.
    void print(const SDMTarget& target, bool withTargetHeader) const {
        // Only LUNs that the target itself lists are printed, even if the stored entry holds flags
        // for others. Collecting them in a bitset merges duplicates and gives ascending order: a
        // LunList of 5, 0, 5, 300 is reported as 0 and 5.
        std::bitset<kReportedLuns> present;
        for (const SDMLun& lun : target.LunList) {
            // bitset::set throws std::out_of_range for a position of 256 or more, so the bound
            // must be tested first.
            if (lun.LunID < kReportedLuns) present.set(lun.LunID);
        }
        // For schema 2 the flag is false here because printLun passes it on for each line; passing
        // it in both places would nest one Target group in another.
        XmlTargetGroup(withTargetHeader && schema_ == XmlSchema::One, &target, [&] {
            for (const LunEntry& entry : entries()) {
                // An entry counts for this target only when HasNames accepts it with the target's
                // node and port names. The loop does not stop at the first match, so a second
                // matching entry prints its lines as well.
                if (!HasNames(entry, target.nodeWwn(), target.portWwn())) continue;
                for (unsigned lun = 0; lun < kReportedLuns; ++lun) {
                    if (present[lun]) printLun(target, entry, lun, withTargetHeader);
                }
            }
        });
    }

private:
    std::span<const LunEntry> entries() const {
        if (!list_) return {};
        return UsedEntries(*list_);
    }

    void printLun(const SDMTarget& target, const LunEntry& entry, unsigned lun, bool withTargetHeader) const {
        const bool enabled = (entry.Data[lun] & lun_data::kVisible) != 0;
        if (schema_ == XmlSchema::Two) {
            XmlTargetGroup(withTargetHeader, &target, [&] { SelectiveLunLine(&target, entry, lun, enabled); });
        } else if (enabled) {
            // This schema 1 line has no attribute for the state, so a LUN that is not visible is
            // left out, whereas schema 2 prints it with Enable set to No.
            XmlLine("                <EnabledLUN ID=\"%u\"  LUNWWNN=\"%s\"                 LUNWWPN=\"%s\" />\n", lun,
                    WwnText(entry.NodeName).c_str(), WwnText(entry.PortName).c_str());
        }
    }

    XmlSchema schema_;
    std::unique_ptr<FOLUNDATALIST> list_;
};

// Reads the store anew on every call, which suits a single target; a walk over many targets should
// keep one StoredChoices, as SelectiveLunsReport does. A null port or target prints nothing.
void ChoicesOfTarget(XmlSchema schema, const SDMDevice* device, const SDMTarget* target, bool withTargetHeader) {
    if (device != nullptr && target != nullptr) StoredChoices(schema, *device).print(*target, withTargetHeader);
}

void SelectiveLunsReport(const XmlReportFrame& frame, SDMDevice* device, SDMTarget* target, bool withTargetHeader) {
    // Stored choices are read per port, so a target alone is not enough. The failure is printed
    // only when the main header was asked for; otherwise nothing comes out.
    if (device == nullptr && target != nullptr) {
        if (frame.withMainHeader) XmlFailure(frame.schema, "Invalid Target/Device Combination", true, true);
        return;
    }
    // The SelectiveLUN element is used only when schema 2 reports one named port, not when a null
    // device sends the walk over the ports.
    const bool wrapped = frame.schema == XmlSchema::Two && device != nullptr;
    // For one target of one port as for the rest, the main header comes first: the walk ends the document with its
    // status and foot, and those alone, without the head, make no document.
    XmlPortOrHost(frame, device, [&](const SDMDevice& port) {
        const StoredChoices choices(frame.schema, port);
        if (target != nullptr) return choices.print(*target, withTargetHeader);
        if (wrapped) XmlLine("<SelectiveLUN>");
        // Schema 1 gets the Target group here even when the caller passed false; for a single
        // target, above, the caller's flag is taken as it is.
        for (const SDMTarget& each : port.TargetList)
            choices.print(each, withTargetHeader || frame.schema == XmlSchema::One);
        if (wrapped) XmlLine("</SelectiveLUN>");
    });
}

// Reports one LUN as enabled on the caller's word: the entry supplies only names, and its
// visibility flag is not looked at.
void EnabledLunReport(const XmlReportFrame& frame, const SDMDevice* device, const SDMTarget* target,
                      const LunEntry& entry, uint16_t lun, bool withTargetHeader, bool withStatus) {
    frame.begin(device);
    XmlTargetGroup(withTargetHeader, target, [&] {
        if (frame.schema == XmlSchema::Two) return SelectiveLunLine(target, entry, lun, true);
        XmlLine("<EnabledLUN ID=\"%u\"  LUNWWNN=\"%s\" LUNWWPN=\"%s\" />\n", lun, WwnText(entry.NodeName).c_str(),
                WwnText(entry.PortName).c_str());
    });
    frame.endWithOptionalStatus(withStatus);
}

// For schema 1 no line is printed for a LUN that is off, so the report is just the frame and, on
// request, the status.
void DisabledLunReport(const XmlReportFrame& frame, const SDMDevice* device, const SDMTarget* target,
                       const LunEntry& entry, uint16_t lun, bool withStatus) {
    frame.begin(device);
    if (frame.schema == XmlSchema::Two) SelectiveLunLine(target, entry, lun, false);
    frame.endWithOptionalStatus(withStatus);
}

// ---- Bindings

std::string TargetIdText(const sTargetItem& item, bool bound) { return bound ? std::to_string(item.targetid) : " "; }

// An unbound target gets a single space as its TargetID, because targetid has meaning only for an
// item that is a binding.
void TargetBindingLine(const sTargetItem& item, bool bound) {
    XmlLine("<TargetBinding TargetWWNN=\"%s\" TargetWWPN=\"%s\" TargetPortID=\"%s\" TargetID=\"%s\" />",
            item.WWNN.text().c_str(), item.WWPN.text().c_str(), WwnText(item.portid).c_str(),
            TargetIdText(item, bound).c_str());
}

// Looks the discovered target up in the shared target item list, which PortBindings must have
// filled for the same port and the same byName. A hit shows the stored item, a miss the target's
// own values. The list must not be freed before the line is printed, as the hit points to an item
// found there.
void BindingLine(XmlSchema schema, const SDMTarget& target, bool byName) {
    const sTargetItem own = BindingOf(target);
    const sTargetItem* bound = SearchTargetInTargetItemList(own, byName);
    const sTargetItem& shown = bound != nullptr ? *bound : own;
    // The schema 1 line has no Bind attribute; a blank TargetID is the only mark of an unbound
    // target.
    if (schema == XmlSchema::One) return TargetBindingLine(shown, bound != nullptr);
    XmlLine(
        "<BindingInfo Bind=\"%s\" Type=\"%s\" TargetInfo=\"%s\" TargetWWPN=\"%s\" TargetPortID=\"%s\" TargetID=\"%s\" "
        "/>",
        bound != nullptr ? "Yes" : "No", GetDeviceTypeStr(target).c_str(), TargetInfoText(target).c_str(),
        shown.WWPN.text().c_str(), WwnText(shown.portid).c_str(), TargetIdText(shown, bound != nullptr).c_str());
}

// Works through the shared target item list in a fixed order: free, fill from this port, print,
// free. Without the first step, items left by an earlier user of the list could be matched against
// this port's targets.
void PortBindings(XmlSchema schema, SDMDevice* device, bool withHbaHeader) {
    if (device == nullptr) {
        if (schema == XmlSchema::Two) XmlFailure(schema, kAdapterNotFoundText, true, true);
        return;
    }
    const XmlReportFrame group{schema, false, withHbaHeader};
    group.beginWide(device);
    const bool byName = BindsByPortName(*device);
    FreeTargetItemList();
    GetTargetItemBindingListfromHBA(device, byName);
    if (schema == XmlSchema::Two) XmlLine("<PersistentBinding>");
    // With no bindings at all, not even the unbound targets are listed; with at least one, every
    // target in the port's list gets a line, bound or not.
    if (GetTotalTargetInTargetItemList() != 0) {
        for (const SDMTarget& target : device->TargetList) BindingLine(schema, target, byName);
    }
    if (schema == XmlSchema::Two) XmlLine("</PersistentBinding>");
    FreeTargetItemList();
    // Also when the binding list holds no target, in either schema: the header is out already, and without the footer
    // the HBA group would swallow the rest of the caller's document.
    group.endWide();
}

// The document frame leaves the HBA header off, since PortBindings opens a group for each port. A
// null device means the whole device list, and if that is empty the document is still begun and
// ended.
int BindingsReport(XmlSchema schema, SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    const XmlReportFrame document{schema, withMainHeader, false};
    document.begin(nullptr);
    if (device != nullptr) {
        PortBindings(schema, device, withHbaHeader);
    } else {
        for (SDMDevice& port : GetMyDeviceList()) PortBindings(schema, &port, withHbaHeader);
    }
    document.end();
    return kSuccess;
}

}  // namespace

// The plain names follow the schema currently set, while the XML_2_ names fix schema 2. Here the
// Target group is asked for with schema 2 only.
void XML_EmitSelectiveLunsThisOneTarget(SDMDevice* device, SDMTarget* target) {
    ChoicesOfTarget(CurrentXmlSchema(), device, target, CurrentXmlSchema() == XmlSchema::Two);
}
void XML_2_EmitSelectiveLunsThisOneTarget(SDMDevice* device, SDMTarget* target, bool withTargetHeader) {
    ChoicesOfTarget(XmlSchema::Two, device, target, withTargetHeader);
}

void XML_EmitSelectiveLuns(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                           bool withTargetHeader) {
    SelectiveLunsReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, target, withTargetHeader);
}
void XML_2_EmitSelectiveLuns(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                             bool withTargetHeader) {
    SelectiveLunsReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, target, withTargetHeader);
}

void XML_EmitSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const LunEntry& entry, uint16_t lunId,
                                    bool withMainHeader, bool withHbaHeader, bool withTargetHeader, bool withStatus) {
    EnabledLunReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, target, entry, lunId,
                     withTargetHeader, withStatus);
}
void XML_2_EmitSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const LunEntry& entry, uint16_t lunId,
                                      bool withMainHeader, bool withHbaHeader, bool withTargetHeader, bool withStatus) {
    EnabledLunReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, target, entry, lunId, withTargetHeader,
                     withStatus);
}

// The target header flag is accepted but has no effect, as DisabledLunReport does not open a
// Target group.
void XML_EmitUnSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const LunEntry& entry, uint16_t lunId,
                                      bool withMainHeader, bool withHbaHeader, bool /*withTargetHeader*/,
                                      bool withStatus) {
    DisabledLunReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, target, entry, lunId, withStatus);
}
void XML_2_EmitUnSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const LunEntry& entry, uint16_t lunId,
                                        bool withMainHeader, bool withHbaHeader, bool /*withTargetHeader*/,
                                        bool withStatus) {
    DisabledLunReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, target, entry, lunId, withStatus);
}

void XML_EmitJustOneHBATargetPersistBinding(SDMDevice* device, bool withHbaHeader) {
    PortBindings(CurrentXmlSchema(), device, withHbaHeader);
}
void XML_2_EmitJustOneHBATargetPersistBinding(SDMDevice* device, bool withHbaHeader) {
    PortBindings(XmlSchema::Two, device, withHbaHeader);
}

// Starts from the stored entries instead of the discovered targets, so a binding whose target is
// not present is listed too.
void XML_3_EmitJustOneHBATargetPersistBinding(SDMDevice* device, bool withHbaHeader) {
    // Without a device there is no store to read: the group is printed empty, so that a caller's document stays
    // whole.
    const XmlReportFrame group{XmlSchema::Two, false, withHbaHeader};
    group.beginWide(device);
    std::vector<FOPORTSUMMARYENTRY> entries;
    if (device != nullptr && ReadStoredTargets(*device, entries) == kSuccess) {
        for (const FOPORTSUMMARYENTRY& entry : entries) {
            sTargetItem item = BindingOf(entry);
            // The port ID comes from the discovered target when there is one; otherwise the item
            // keeps what BindingOf gave it.
            if (const SDMTarget* target = TargetOf(*device, entry)) item.portid = target->portId();
            TargetBindingLine(item, true);
        }
    }
    group.endWide();
}

int XML_EmitTargetPersistBinding(SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    return BindingsReport(CurrentXmlSchema(), device, withMainHeader, withHbaHeader);
}
int XML_2_EmitTargetPersistBinding(SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    return BindingsReport(XmlSchema::Two, device, withMainHeader, withHbaHeader);
}

}  // namespace mgapi
