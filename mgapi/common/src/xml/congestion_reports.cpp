/*
 * Turns the congestion state held in port and target properties into XML: a report for one target,
 * a report for one port, and a section listing a port's congested targets. TargetFields and
 * PortFields first build lists of names and texts, which are then printed as elements or added to
 * a CongestedTarget element. With second-version driver support the current state is taken from
 * its own field; otherwise the event bits decide. The port report refreshes the port property
 * before reading it, while the other two use what the device and target objects already hold.
 */
#include "mgapi/common/src/xml/congestion_reports.hpp"

#include "formats/congestion_text.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using formats::CongestionSubject;
using Fields = std::vector<CongestionField>;

void PrintElements(const char* indent, const Fields& fields) {
    for (const auto& [name, value] : fields) XmlLine("%s<%s>%s</%s>", indent, name, value.c_str(), name);
}

void Append(Fields& fields, const Fields& more) { fields.insert(fields.end(), more.begin(), more.end()); }

// The state's name is a parameter because the reports built on this list do not all call it the
// same; the names of the other fields are fixed.
Fields TargetFields(const DISCTARGETPROPERTY& target, bool secondVersion, const char* stateName) {
    const bool quiet = target.ScmCurrentEvents == 0;
    // For the first version the state is derived from the event bits: none set gives Normal, any
    // set gives Slow.
    const char* firstVersionState = quiet ? "Normal" : "Slow";
    Fields fields{
        {stateName, secondVersion ? formats::CongestionStateText(target.ScmCurrentState) : firstVersionState}};
    // A target without events still gets a LastEvent, reading Clear; otherwise there is one for
    // each event name returned.
    if (quiet) fields.push_back({"LastEvent", "Clear"});
    for (std::string_view event : formats::CurrentEventNames(target.ScmCurrentEvents, CongestionSubject::Target)) {
        // The first interface has no name of its own for this bit.
        if (!secondVersion && event == "Peer Congestion") event = "Link Integrity";
        fields.push_back({"LastEvent", std::string(event)});
    }
    Append(fields, {{"SecondsSinceLastEvent", std::to_string(target.ScmSecsSinceLastEvent)},
                    {"LinkIntegrityEventType", formats::ReportLinkEventText(target.ScmLinkEventType)},
                    {"LinkIntegrityThreshold", std::to_string(target.ScmLinkEventThreshold)},
                    {"DeliveryReasonCode",
                     formats::ReportDeliveryReasonText(target.ScmDeliveryReason, CongestionSubject::Target)},
                    {"PeerCongestionEventType", formats::CongestionEventText(target.ScmPeerCongestionEventType)},
                    {"PeerCongestionEventPeriod", std::to_string(target.ScmPeerCongestionEventPeriod)}});
    return fields;
}

Fields PortFields(const DEVICEPORTPROPERTY& port, bool secondVersion) {
    const CongestionField seconds{"SecondsSinceLastEvent", std::to_string(port.ScmSecsSinceLastEvent)};
    if (secondVersion) {
        TcliDebug("XML_EmitSANCongestionHbaPortInfo: Current State=0x%x", port.ScmCurrentState);
        TcliDebug("XML_EmitSANCongestionHbaPortInfo: Congestion Severity=0x%x", port.ScmCongestionSeverity);
        return {{"tCongestionCurrentState", formats::CongestionStateText(port.ScmCurrentState)},
                {"CongestionSeverity", formats::CongestionSeverityText(port.ScmCongestionSeverity)},
                seconds};
    }
    TcliDebug("XML_EmitSANCongestionHbaPortInfo: Current Events=0x%x", port.ScmCurrentEvents);
    TcliDebug("XML_EmitSANCongestionHbaPortInfo: Link Integrity Event Type=0x%x", port.ScmLinkEventType);
    TcliDebug("XML_EmitSANCongestionHbaPortInfo: Delivery Notification=0x%x", port.ScmDeliveryReason);
    TcliDebug("XML_EmitSANCongestionHbaPortInfo: Congestion Event Type=0x%x", port.ScmCongestionEventType);
    TcliDebug("DisplayAdapterSCMInfo: Congestion Severity=0x%x", port.ScmCongestionSeverity);
    Fields fields;
    // Each event name becomes a LastEventNotification of its own; with no event bits set there is
    // a single one reading None.
    for (const char* event : PortEventNames(port, "None")) fields.push_back({"LastEventNotification", event});
    fields.push_back(seconds);
    Append(fields, PortCongestionDetails(port));
    return fields;
}

Fields UnsupportedPortFields(bool secondVersion) {
    if (secondVersion) {
        return {{"CurrentState", kNotAvailableText},
                {"CongestionSeverity", kNotAvailableText},
                {"SecondsSinceLastEvent", "0"}};
    }
    // These are the names, in the same order, that PortFields gives for a first-version port with
    // one event, so the report keeps its shape without the feature. A field added there belongs
    // here too.
    return {{"LastEventNotification", kNotAvailableText},
            {"SecondsSinceLastEvent", "0"},
            {"LinkIntegrityEventType", "Unknown"},
            {"LinkIntegrityThreshold", "0"},
            {"DeliveryReasonCode", kNotAvailableText},
            {"CongestionEventType", kNotAvailableText},
            {"CongestionEventPeriod", "0"},
            {"CongestionSeverity", kNotAvailableText}};
}

void CongestedTargetElements(const SDMDevice& device) {
    const bool secondVersion = CoreIsDriverWithSanCongMgmtV2Support(&device);
    // Second-version support is enough by itself. A driver with neither prints nothing here, not
    // even the line that no congestion was detected, because nothing was examined.
    if (!secondVersion && !CoreIsDriverWithSanCongMgmtSupport(&device)) return;
    bool found = false;
    for (const SDMTarget& target : device.TargetList) {
        const DISCTARGETPROPERTY& state = target.DiscTargetProperty;
        // Each version is judged by its own field. A second-version target with event bits set but
        // state 0 is skipped, while with the first version any event bit is enough.
        if ((secondVersion ? state.ScmCurrentState : state.ScmCurrentEvents) == 0) continue;
        found = true;
        XmlElement element("CongestedTarget");
        element.add("WWPN", target.portWwn().text());
        for (const auto& [name, value] : TargetFields(state, secondVersion, "CongestionCurrentState"))
            element.add(name, value);
        element.close();
    }
    if (!found) XmlLine("Congestion not detected");
}

}  // namespace

// The caller chooses the text for a port without events, so that case yields one name instead of
// an empty list and needs no special handling in a loop.
std::vector<const char*> PortEventNames(const DEVICEPORTPROPERTY& port, const char* none) {
    if (port.ScmCurrentEvents == 0) return {none};
    return formats::CurrentEventNames(port.ScmCurrentEvents, CongestionSubject::Port);
}

std::vector<CongestionField> PortCongestionDetails(const DEVICEPORTPROPERTY& port) {
    return {{"LinkIntegrityEventType", formats::ReportLinkEventText(port.ScmLinkEventType)},
            {"LinkIntegrityThreshold", std::to_string(port.ScmLinkEventThreshold)},
            {"DeliveryReasonCode", formats::ReportDeliveryReasonText(port.ScmDeliveryReason, CongestionSubject::Port)},
            {"CongestionEventType", formats::CongestionEventText(port.ScmCongestionEventType)},
            {"CongestionEventPeriod", std::to_string(port.ScmCongestionEventPeriod)},
            {"CongestionSeverity", formats::CongestionSeverityText(port.ScmCongestionSeverity)}};
}

int XML_EmitSANCongestionTargetInfo(SDMDevice* device, SDMTarget* target) {
    if (target == nullptr) return kSuccess;
    const DISCTARGETPROPERTY& state = target->DiscTargetProperty;
    const bool secondVersion = CoreIsDriverWithSanCongMgmtV2Support(device);
    XML_EmitTargetHeader(target);
    XML_EmitPrintSingleTargetInfo(device, target, kTargetLongForm);
    XmlLine("\t\t<Congestion>");
    TcliDebug("SANCongestionTargetInfo: Current Event 0x%x", state.ScmCurrentEvents);
    TcliDebug("SANCongestionTargetInfo: Link Event Type 0x%x", state.ScmLinkEventType);
    TcliDebug("SANCongestionTargetInfo: Delivery Reason 0x%x", state.ScmDeliveryReason);
    TcliDebug("SANCongestionTargetInfo: Peer Congestion Event Type 0x%x", state.ScmPeerCongestionEventType);
    PrintElements("\t\t\t", TargetFields(state, secondVersion,
                                         secondVersion ? "tCongestionCurrentState" : "CongestionCurrentState"));
    XmlLine("\t\t</Congestion>");
    XML_EmitTargetFooter();
    return kSuccess;
}

int XML_EmitSANCongestionHbaPortInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, bool withStatus) {
    // Returns before anything is printed, so no half-open document is left behind.
    if (device == nullptr) return kAdapterNotFound;
    // Must come before PortFields, which reads DevicePortProperty; otherwise the report could show
    // an earlier state.
    RefreshPortProperty(*device);
    const bool secondVersion = CoreIsDriverWithSanCongMgmtV2Support(device);
    const bool supported = CheckFeatureSupport(device, Feature::CongestionManagement);
    // The connection mode is asked only of a port with the feature; for any other, kFabricRejected
    // is used without a call.
    const uint8_t connection = supported ? CoreGetSanCongMgmtFabricConnectionMode(device) : formats::kFabricRejected;

    XmlReportFrame{CurrentXmlSchema(), withMainHeader, withHbaHeader}.begin(device);
    XmlLine("\t<Congestion>");
    PrintElements("\t\t", supported ? PortFields(device->DevicePortProperty, secondVersion)
                                    : UnsupportedPortFields(secondVersion));
    PrintElements("\t\t", {{"FabricConnectionFlags", formats::FabricConnectionText(connection)}});
    XmlLine("\t</Congestion>");
    if (withHbaHeader) XML_EmitHBAFooter();
    // The HBA footer, if wanted, has just been printed, so this second frame is built with that
    // flag off. The text is passed only for an unsupported port and is null for a complete report.
    XmlReportFrame{CurrentXmlSchema(), withMainHeader, false}.endWithOptionalStatus(
        withStatus, supported ? nullptr : "Command not supported with current HBA");
    // A complete report answers 0: its caller returns this result, and an answer of "adapter not found" after the
    // report was shown would fail every command that asked for it.
    return supported ? kSuccess : kAdapterNotFound;
}

void XmlCongestedTargets(const SDMDevice& device) {
    XmlLine("\t<CongestionInfo>");
    // Relies on the order of the chip type values: everything up to and including kChipTundraFc
    // counts as lacking the feature, so a new chip's place in that order matters.
    if (CoreGetHCPType(&device) <= kChipTundraFc) {
        XmlLine("Feature not supported");
    } else if (formats::IsFabricConnected(CoreGetSanCongMgmtFabricConnectionMode(&device))) {
        // Reached only with a fabric connection. Without one the CongestionInfo element stays
        // empty, which is distinct from the line saying that no congestion was detected.
        CongestedTargetElements(device);
    }
    XmlLine("\t</CongestionInfo>");
}

}  // namespace mgapi
