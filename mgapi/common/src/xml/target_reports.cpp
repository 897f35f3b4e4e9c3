/*
 * Writes targets and their LUNs as XML, for a single object, a port or a wider walk. TargetElement
 * and LunElement each print one object; the report routines above them open a frame, walk the
 * lists, put elements into target groups and close what they opened. The public functions only
 * choose the schema and pass their flags on, apart from the udev printer, which builds its own LUN
 * element. An XmlElement stays open while attributes are added, so whichever routine finishes it
 * must close it exactly once.
 */
#include "mgapi/common/src/xml/target_reports.hpp"

#include "formats/congestion_text.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/san/link_speed.hpp"
#include "mgapi/common/src/san/lun_types.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/walks.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

/// Every character of a field of fixed size, but for the zeros, which a document cannot carry.
std::string Characters(std::span<const uint8_t> field) {
    // Zeros are removed wherever they stand, not just at the end: the bytes 'A', 'B', 0, 'C' give
    // "ABC". Spaces that pad the field are kept.
    std::string text(field.begin(), field.end());
    std::erase(text, '\0');
    return text;
}

// The part of a fixed array that its length field declares filled. The length is capped at the
// array's size, so a reported length of 200 for a 16-byte field gives 16 bytes rather than a read
// past the end.
template <size_t Size>
std::span<const uint8_t> Used(const std::array<uint8_t, Size>& field, size_t length) {
    return std::span(field).first(std::min(length, Size));
}

// ---- Targets

/// A target ID or loop ID from here on stands for none.
constexpr uint16_t kNoId = 255;

// Adds the bus number and target ID, whose notation depends on the target's state and, for the ID,
// on the schema too. Bus 10 reads "a" for an online target and "0xa" for any other.
void AddPath(XmlElement& info, XmlSchema schema, const SDMTarget& target) {
    const DISCTARGETPROPERTY& property = target.DiscTargetProperty;
    // Target ID 16 of an online target is "10" in the first schema and "16" in the second. Offline
    // targets get decimal in both.
    const bool hexadecimalId = schema == XmlSchema::One && target.isOnline();
    // An ID of 255 or more is printed as 0, so a reader cannot tell it from a real target 0.
    info.addFormatted("Path", target.isOnline() ? "%x" : "0x%x", property.BusNumber)
        .addFormatted("ID", hexadecimalId ? "%x" : "%d", property.TargetID < kNoId ? property.TargetID : 0);
}

void AddLinkSpeed(XmlElement& info, SDMDevice& device, SDMTarget& target) {
    if (!target.isOnline()) {
        info.add("MaxTargetLinkSpeed", kNotAvailableText);
        return;
    }
    uint32_t speed = 0;
    // The speed is printed only when the lookup succeeded, since otherwise the variable still
    // holds its initial 0. It is hexadecimal without a prefix: 16 would read "10".
    const bool known = GetFCTargetLinkSpeed(&device, &target, speed) == kSuccess;
    info.add("IntelligentInterleaveFactor", known ? Format("%x", speed) : kNotAvailableText);
}

// Adds one attribute in every case, with "Unknown" wherever the state cannot be had. It leaves the
// element open for DeviceStatus.
void AddCongestionState(XmlElement& info, const SDMDevice& device, const SDMTarget& target) {
    if (target.isOnline() && !CoreIsDriverWithSanCongMgmtV2Support(&device)) {
        info.add("CurrentState", "Unknown");
        return;
    }
    // The online test stands first so that the adapter is not asked for its fabric connection mode
    // on behalf of an offline target. A rejected mode makes the stored state meaningless, and it
    // is shown as unknown.
    const bool known = target.isOnline() && CoreGetSanCongMgmtFabricConnectionMode(&device) != formats::kFabricRejected;
    info.add("CongestionCurrentState",
             known ? formats::CongestionStateText(target.DiscTargetProperty.ScmCurrentState) : "Unknown");
}

// Being online wins over the multipath setting: an unconfigured target that is online is still
// reported as "Online".
const char* TargetStatusText(const SDMTarget& target) {
    if (target.isOnline()) return "Online";
    return target.TargetMultipathControl == multipath::kUnconfigured ? "Unconfigured" : "Offline";
}

// Prints one Info element without any frame or group. The option chooses between the full form and
// kTargetShortForm, which drops the address, IDs, LUN count and type and may add a link speed
// instead. A null device or target prints nothing, so callers can pass a failed lookup straight
// through.
void TargetElement(XmlSchema schema, SDMDevice* device, SDMTarget* target, int option) {
    if (device == nullptr || target == nullptr) return;
    XmlElement info("Info");
    if (option != kTargetShortForm) AddPath(info, schema, *target);
    info.add("Vendor", Characters(target->TargetVendorID))
        .add("ProductID", Characters(target->TargetProductID))
        .add("Revision", Characters(target->TargetRevision));
    // The serial number has a length of its own, so only that many bytes are taken; an offline
    // target gets no such attribute.
    if (target->isOnline()) info.add("SerialNumber", Characters(Used(target->SerialNumber, target->SerialSize)));
    if (option != kTargetShortForm) {
        info.add("DeviceID", target->TargetLoopID == kNoId ? kNotAvailableText : Format("0x%02x", target->TargetLoopID))
            .add("PortID", WwnText(target->portId()))
            .add("LunCount", std::ssize(target->LunList))
            .add("Type", GetDeviceTypeStr(*target));
    } else if (CoreGetHCPType(device) > kChip5432) {
        // Reached in the short form only, and there only for chips that come after kChip5432 in
        // the enumeration.
        AddLinkSpeed(info, *device, *target);
    }
    // The congestion line is one more attribute: only DeviceStatus closes the element. Closing it at both would leave
    // a stray " />" after the element, and no reader takes that document.
    if (schema == XmlSchema::Two) AddCongestionState(info, *device, *target);
    info.add("DeviceStatus", TargetStatusText(*target)).close(" />");
}

// Reports the one target it is given, without refreshing it. A missing device ends the call before
// anything is printed, while a missing target still gives a closed frame and success.
int SingleTargetReport(const XmlReportFrame& frame, SDMDevice* device, SDMTarget* target, bool withTargetHeader,
                       int option) {
    if (device == nullptr) return kAdapterNotFound;
    frame.begin(device);
    XmlTargetGroup(withTargetHeader, target, [&] { TargetElement(frame.schema, device, target, option); });
    frame.endWithOptionalStatus(false);
    return kSuccess;
}

// Reports the targets already held in the device's list, as they stand. DiscoveredTargetsReport
// differs in refreshing each target before it is printed.
int KnownTargetsReport(const XmlReportFrame& frame, SDMDevice* device, int option) {
    if (device == nullptr)
        return XmlDeviceMissing(frame.schema, kNoCompatibleHbaText, frame.withMainHeader, frame.withMainHeader);
    // The frame is opened without a device because the next line writes the port's own line.
    frame.begin(nullptr);
    XmlHbaLine(frame.schema, "\t", *device);
    for (SDMTarget& target : device->TargetList) TargetElement(frame.schema, device, &target, option);
    // A report that opens the document closes it too, with its status, as every other report here does: a head
    // without a foot would leave the caller a document that never ends.
    frame.end();
    return kSuccess;
}

// Refreshes and prints every target of the port. Unlike SingleTargetReport it opens the frame
// before checking the device, so that the failure can be told inside the document when withStatus
// asks for it.
int DiscoveredTargetsReport(const XmlReportFrame& frame, SDMDevice* device, bool withTargetHeader, bool withStatus,
                            int option) {
    frame.begin(device);
    if (device == nullptr) {
        frame.endWithOptionalStatus(withStatus, kNoCompatibleHbaText);
        return kAdapterNotFound;
    }
    const ChipType chip = CoreGetHCPType(device);
    // The range relies on the order of the ChipType enumeration: a chip inserted between kChip2422
    // and kChip2532 would count as having target speeds. kChip8001 is named separately.
    const bool hasTargetSpeeds = (chip >= kChip2422 && chip <= kChip2532) || chip == kChip8001;
    if (option == kTargetShortForm && !hasTargetSpeeds) {
        const std::string model = frame.schema == XmlSchema::Two ? DisplayModel(*device) : device->model();
        // The status is forced on here whatever withStatus says, since it carries the only
        // explanation of why no targets are listed.
        frame.endWithOptionalStatus(true, FeatureUnsupportedText(device->DeviceNumber, model).c_str());
        return kAdapterUnsupported;
    }
    // The walk goes by position, and the size is read again on each pass, because RefreshedTarget
    // takes an index and its result is what must be printed.
    for (size_t position = 0; position < device->TargetList.size(); ++position) {
        SDMTarget* target = &RefreshedTarget(*device, position);
        XmlTargetGroup(withTargetHeader, target, [&] { TargetElement(frame.schema, device, target, option); });
    }
    frame.endWithOptionalStatus(withStatus);
    return kSuccess;
}

// ---- LUNs

XmlElement OpenLunElement(const SDMLun& lun) {
    // Starts the LUN element with the attributes that both LUN printers share and returns it still
    // open. The caller adds its own attributes and has to close it.
    XmlElement element("LUN", "\t");
    element.indent("\t\t")
        .add("ID", lun.LunID)
        .add("WWULN", lun.LunWWULNSize != 0 ? WwnText(Used(lun.WWULN, lun.LunWWULNSize)) : "Unknown")
        .add("Vendor", Characters(lun.LunVendorID))
        .add("Product", Characters(lun.LunProductID))
        .add("Revision", Characters(lun.LunRevision));
    return element;
}

// Sizes switch to gigabytes at 1000 MB but are divided by 1024. So 999 MB gives "999.00 MB", 1000
// MB gives "0.98 GB" and 2048 MB gives "2.00 GB".
std::string SizeText(const SDMLun& lun) {
    constexpr float kSmallestInGigabytes = 1000;
    constexpr float kMegabytesPerGigabyte = 1024;
    const auto megabytes = static_cast<float>(CoreCalcLunSize(lun.LunMaxLogicalBlockAddress, lun.LunBytesPerBlock));
    return megabytes < kSmallestInGigabytes ? Format("%.2f MB", megabytes)
                                            : Format("%.2f GB", megabytes / kMegabytesPerGigabyte);
}

// Prints one LUN without a frame. A LUN without a WWULN has its size shown as unknown too, and
// nothing is calculated for it.
void LunElement(XmlSchema schema, const SDMLun& lun) {
    XmlElement element = OpenLunElement(lun);
    if (lun.LunWWULNSize != 0) {
        element.add("Size", SizeText(lun));
    } else {
        // The next line is written past the element, directly to the output, so the attribute line
        // in progress must be ended first or the two would run together.
        element.endLine();
        XmlLine("\t\tSize= \"Unknown\"");
    }
    // The type comes from the first byte of the stored inquiry data.
    element.add("Type", getLUNTypeString(getDeviceType(lun.LunInquiryHeader[0])));
    // The operating system's name for the LUN appears only in the second schema and not on a 2.4
    // kernel. The two branches also end the element differently, so each has to close it itself.
    if (schema == XmlSchema::Two && !isLinux24Kernel()) {
        element.add("OS_LUN_Name", lun.LunOSSDeviceName).close();
    } else {
        element.close(" />");
    }
}

/// `element` prints one LUN, given its port and target.
template <typename Element>
int LunWalk(XmlReportFrame frame, SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withTargetHeader,
            Element element) {
    constexpr int kIncompleteAddress = 1;
    // Without a device, a target and a LUN must be given together or not at all. A target alone,
    // or a LUN alone, returns 1 before anything is printed; neither of them selects the wide walk
    // below.
    if (device == nullptr && (target == nullptr) != (lun == nullptr)) return kIncompleteAddress;

    // Prints all LUNs of one target as a group. The element printer receives the owning port and
    // target with each LUN, which the udev printer needs for its name lookup.
    const auto lunsOf = [&](SDMDevice* port, SDMTarget& owner, bool grouped) {
        XmlTargetGroup(grouped, &owner, [&] {
            for (SDMLun& each : owner.LunList) element(port, &owner, &each);
        });
    };
    // In a walk over several targets the group header is always on, whatever withTargetHeader
    // says, because it is what shows which target a LUN belongs to.
    const auto targetsOf = [&](SDMDevice& port) {
        for (SDMTarget& each : port.TargetList) lunsOf(&port, each, true);
    };
    if (target == nullptr) {
        // With no target named, the walk itself is left to XmlPortOrHost, which calls back for
        // each port. It takes the frame too, so nothing is opened or closed here.
        XmlPortOrHost(frame, device, targetsOf);
        return kSuccess;
    }
    // The frame is taken by value so that this change stays local. A report on one target's LUNs
    // never carries the HBA header, even if the caller asked for it.
    if (lun == nullptr) frame.withHbaHeader = false;
    // With a LUN too, the main header comes first: this case ends the document with its status and foot, and those
    // alone, without the head, make no document.
    frame.beginWide(device);
    if (lun == nullptr) {
        // Here the caller's own flag decides about the group header, unlike in the walk over all
        // targets.
        lunsOf(device, *target, withTargetHeader);
    } else {
        XmlTargetGroup(withTargetHeader, target, [&] { element(device, target, lun); });
    }
    frame.endWide();
    return kSuccess;
}

int LunReport(const XmlReportFrame& frame, SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withTargetHeader) {
    return LunWalk(frame, device, target, lun, withTargetHeader,
                   [&](SDMDevice*, SDMTarget*, SDMLun* each) { LunElement(frame.schema, *each); });
}

// Prints at most one LUN, with the footers written one by one instead of through endWide. It
// returns success even when there is no LUN to show.
int SingleLunReport(const XmlReportFrame& frame, SDMDevice* device, SDMTarget* target, SDMLun* lun,
                    bool withTargetHeader) {
    frame.beginWide(device);
    XmlTargetGroup(withTargetHeader, target, [&] {
        // A null LUN leaves the target group empty rather than failing the report.
        if (lun != nullptr) LunElement(frame.schema, *lun);
    });
    // The footer only with the header it closes: a report asked for without its HBA group would otherwise end with a
    // stray "</HBA>".
    if (frame.withHbaHeader) XML_EmitHBAFooter();
    if (frame.withMainHeader) XML_EmitMainFooter();
    return kSuccess;
}

std::string PersistentName(SDMDevice* device, const SDMTarget& target, const SDMLun& lun) {
    // The type is checked first, so no lookup is made for a LUN that udev cannot name.
    // "Unsupported" thus means the wrong kind of LUN, and kNotAvailableText a lookup that failed.
    if (!IsSupportedUDevLunType(&lun)) return "Unsupported";
    std::string name;
    return GetUdevLunName(device, target.DiscTargetProperty.TargetID, lun.LunID, name) == kSuccess ? name
                                                                                                   : kNotAvailableText;
}

}  // namespace

// Prints the bare element for a caller that writes the surrounding document itself.
void XML_EmitPrintSingleTargetInfo(SDMDevice* device, SDMTarget* target, int option) {
    TargetElement(CurrentXmlSchema(), device, target, option);
}
void XML_2_EmitPrintSingleTargetInfo(SDMDevice* device, SDMTarget* target, int option) {
    TargetElement(XmlSchema::Two, device, target, option);
}

int XML_EmitSingleTargetInfo(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                             bool withTargetHeader, int option) {
    return SingleTargetReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, target, withTargetHeader,
                              option);
}
int XML_2_EmitSingleTargetInfo(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                               bool withTargetHeader, int option) {
    return SingleTargetReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, target, withTargetHeader,
                              option);
}

int XML_EmitTargetInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, int option) {
    return KnownTargetsReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, option);
}
int XML_2_EmitTargetInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, int option) {
    return KnownTargetsReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, option);
}

int XML_EmitDeviceTargetInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                             bool withStatus, int option) {
    return DiscoveredTargetsReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, withTargetHeader,
                                   withStatus, option);
}
int XML_2_EmitDeviceTargetInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                               bool withStatus, int option) {
    return DiscoveredTargetsReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, withTargetHeader,
                                   withStatus, option);
}

void XML_EmitOnlyThisLunInfo(const SDMLun& lun) { LunElement(CurrentXmlSchema(), lun); }
void XML_2_EmitOnlyThisLunInfo(const SDMLun& lun) { LunElement(XmlSchema::Two, lun); }

void XML_EmitOnlyThisLunUdevInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun) {
    // All three are needed: the LUN for its attributes, the device and target for the persistent
    // name. With one missing, nothing is printed.
    if (device == nullptr || target == nullptr || lun == nullptr) return;
    // The chain works on the temporary element and closes it in the same statement. On a 2.4
    // kernel the device name is replaced by kNotAvailableText, so the attribute is present either
    // way.
    OpenLunElement(*lun)
        .add("OS_LUN_Name", isLinux24Kernel() ? kNotAvailableText : lun->LunOSSDeviceName)
        .add("Persistent_LUN_Name", PersistentName(device, *target, *lun))
        .close();
}

int XML_EmitLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader, bool withHbaHeader,
                    bool withTargetHeader) {
    return LunReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, target, lun, withTargetHeader);
}
int XML_2_EmitLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader, bool withHbaHeader,
                      bool withTargetHeader) {
    return LunReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, target, lun, withTargetHeader);
}

int XML_EmitUdevLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader, bool withHbaHeader,
                        bool withTargetHeader) {
    // The public printer is passed as the walk's callback, so its three parameters must stay in
    // the order device, target, LUN.
    return LunWalk({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, target, lun, withTargetHeader,
                   XML_EmitOnlyThisLunUdevInfo);
}

int XML_EmitSpecificLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader, bool withHbaHeader,
                            bool withTargetHeader) {
    return SingleLunReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, target, lun, withTargetHeader);
}
int XML_2_EmitSpecificLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader,
                              bool withHbaHeader, bool withTargetHeader) {
    return SingleLunReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, target, lun, withTargetHeader);
}

}  // namespace mgapi
