/*
 * Writes a port's monitor readings as XML: I/O statistics, link error counters and congestion
 * counters. Each public function packs a schema and two header flags into an XmlReportFrame; a
 * shared routine or the function itself then opens the frame, prints the readings and closes it.
 * The functions with a 2 in their name fix the second schema, while the others ask
 * CurrentXmlSchema at the time of the call. The device is checked before the frame is opened, so a
 * call without one prints nothing at all.
 */
#include "mgapi/common/src/xml/statistics_reports.hpp"

#include "mgapi/common/src/monitor/congestion.hpp"
#include "mgapi/common/src/monitor/statistics.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::FieldText;

// Prints one Statistics element inside the frame. The return value reports on the sample, not on
// the printing: a sample that carries an error status is still printed in full before that status
// is returned.
int StatisticsReport(const XmlReportFrame& frame, const SDMDevice* device, const STATEntry* sample) {
    if (device == nullptr) return kAdapterNotFound;
    frame.begin(device);
    // The connection mode picks only the attribute's name; the value is the port ID in both cases.
    const bool pointToPoint = device->DevicePortProperty.ConnectionMode == SD_CONNECTION_POINT_TO_POINT;
    XmlElement element("Statistics");
    element.add(pointToPoint ? "PortID" : "LoopID", WwnText(device->portId()));
    // Without a sample the element keeps its single ID attribute and the frame is still closed, so
    // the caller gets a complete document along with the failure code.
    if (sample != nullptr) {
        element.add("PortError", sample->lControllerError)
            .add("DeviceError", sample->lDeviceError)
            .add("Reset", sample->lReset)
            .add("IOCount", sample->lIOCount)
            .add("IOPS", sample->lIOPerSec)
            .add("BPS", sample->lBytesPerSec)
            .add("TimeStamp", sample->acTimeStamp);
    }
    element.close();
    frame.end();
    return sample != nullptr ? sample->status.iStatus : kFailure;
}

enum class Link { FibreChannel, Ethernet };

// Prints one LinkStatus element for each node of the linked list. An empty list gives a frame with
// nothing in it and still counts as success.
int LinkStatusReport(const XmlReportFrame& frame, const SDMDevice* device, const MGAPI_LinkStat* list, Link link) {
    if (device == nullptr) return kAdapterNotFound;
    frame.begin(device);
    for (const MGAPI_LinkStat* entry = list; entry != nullptr; entry = entry->next) {
        // Held in a named string because it is used twice, in the PortName text and in the
        // comparison that picks the counter names.
        const std::string type = FieldText(entry->acDevType);
        XmlElement element("LinkStatus");
        element.addFormatted("PortName", "%s(%s)", type.c_str(), WwnText(entry->acPortWWN).c_str())
            .add("LinkFailure", entry->lLinkFailureCount);
        // For the port's own entry on an Ethernet link the same structure fields are printed under
        // other names: lLossOfSyncCount becomes VirtLinkFailure instead of SyncLoss. The type is
        // compared without regard to case, so "PORT" matches too. Other entries of the same list
        // keep the Fibre Channel names.
        if (link == Link::Ethernet && support::EqualsIgnoringCase(type, "Port")) {
            element.add("VirtLinkFailure", entry->lLossOfSyncCount)
                .add("SymbolError", entry->lLossOfSignalCount)
                .add("FrameCheck", entry->lPrimitiveSeqProtocolErrorCount);
        } else {
            element.add("SyncLoss", entry->lLossOfSyncCount)
                .add("SignalLoss", entry->lLossOfSignalCount)
                .add("InvalidCRC", entry->lInvalidCRCCount);
        }
        element.add("TimeStamp", FieldText(entry->status.acReserved)).close();
    }
    frame.end();
    return kSuccess;
}

using Counters = MGAPI_SCMSTATISTICS;

// Pairs an element name with a pointer to a member of the statistics structure, so one loop can
// print any table of counters. The order of a table is the order of the lines in the document.
struct Counter {
    const char* element;
    MG_UINT64 Counters::*value;
};

constexpr Counter kInitiatorCounters[] = {
    {"CongestionAlarmCount", &Counters::CongestionAlarm},
    {"CongestionWarningCount", &Counters::CongestionWarning},
};
// Printed for initiators and targets alike, after the initiator's own counters and before the
// target's.
constexpr Counter kCommonCounters[] = {
    {"ClearedCongestionCount", &Counters::ClearedCongestion}, {"ThrottleUpCount", &Counters::ThrottledUp},
    {"ThrottleDownCount", &Counters::ThrottledDown},          {"BottomOutCount", &Counters::BottomedOut},
    {"ReturnedBusyCount", &Counters::ReturnedBusy},
};
constexpr Counter kTargetCounters[] = {
    {"LinkFailure", &Counters::LinkFailureCount},
    {"SyncLoss", &Counters::LossOfSyncCount},
    {"SignalLoss", &Counters::LossOfSignalCount},
    {"InvalidCRC", &Counters::InvalidCRCCount},
    {"DeliveryFailureUnknownCount", &Counters::DeliveryFailureUnknown},
    {"DeliveryTimeoutCount", &Counters::DeliveryTimeout},
    {"DeliveryUnableToRouteCount", &Counters::DeliveryUnableToRoute},
    {"DeliveryDeviceFailureSpecificCount", &Counters::DeliveryFailureDeviceSpecific},
    {"PeerCongestionClearCount", &Counters::PeerCongestionClear},
    {"PeerCongestionLostCreditCount", &Counters::PeerCongestionLostCredit},
    {"PeerCongestionCreditStallCount", &Counters::PeerCongestionCreditStall},
    {"PeerCongestionOversubcriptionCount", &Counters::PeerCongestionOversubscription},
    {"PeerCongestionDeviceSpecificCount", &Counters::PeerCongestionDeviceSpecific},
    {"PUNCount", &Counters::PUNCount},
    {"PUNClearCount", &Counters::PUNClear},
};

// Prints one list entry as a group of lines. An initiator gets 2 + 5 = 7 counters, a target 5 + 15
// = 20.
void CongestionCounters(const MGAPI_SANCONGMGMTV2& entry) {
    const auto print = [&](std::span<const Counter> counters) {
        for (const auto& [element, value] : counters) {
            // The value goes through std::to_string, so the format needs no length modifier that
            // matches MG_UINT64.
            XmlLine("\t\t\t\t<%s>%s</%s>", element, std::to_string(entry.Statistics.*value).c_str(), element);
        }
    };
    // The loop ID alone decides the kind of entry: the group's tag, the indent of PortName and the
    // choice of counter tables all follow from it.
    const bool initiator = entry.LoopID == kInitiatorLoopId;
    const char* group = initiator ? "Initiator" : "Target";
    XmlLine("\t\t\t<%s>", group);
    XmlLine("\t\t\t%s<PortName>%s</PortName>", initiator ? "" : "\t", WwnText(entry.PortWWN).c_str());
    XmlLine("\t\t\t\t<TimeStamp>%s</TimeStamp>", FieldText(entry.TimeStamp).c_str());
    if (initiator) print(kInitiatorCounters);
    print(kCommonCounters);
    if (!initiator) print(kTargetCounters);
    XmlLine("\t\t\t</%s>", group);
}

}  // namespace

int XML_EmitHBAStatisticsResult(SDMDevice* device, const STATEntry* sample, bool withMainHeader, bool withHbaHeader) {
    return StatisticsReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, sample);
}
int XML_2_EmitHBAStatisticsResult(SDMDevice* device, const STATEntry* sample, bool withMainHeader, bool withHbaHeader) {
    return StatisticsReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, sample);
}

int XML_EmitLinkStatusResult(SDMDevice* device, const MGAPI_LinkStat* list, bool withMainHeader, bool withHbaHeader) {
    return LinkStatusReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, list, Link::FibreChannel);
}
int XML_2_EmitLinkStatusResult(SDMDevice* device, const MGAPI_LinkStat* list, bool withMainHeader, bool withHbaHeader) {
    return LinkStatusReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, list, Link::FibreChannel);
}

int XML_EmitFCoELinkStatusResult(SDMDevice* device, const MGAPI_LinkStat* list, bool withMainHeader,
                                 bool withHbaHeader) {
    return LinkStatusReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, list, Link::Ethernet);
}

int XML_EmitSANCongestionV2StatsResult(SDMDevice* device, const MGAPI_SANCONGMGMTV2* list, bool withMainHeader,
                                       bool withHbaHeader) {
    // This check has to come before the frame is opened, or a failed call would leave a started
    // document behind.
    if (device == nullptr) return kAdapterNotFound;
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    frame.begin(device);
    // Entries are printed in list order, initiators and targets mixed as they come; a null list
    // leaves the frame empty.
    for (const MGAPI_SANCONGMGMTV2* entry = list; entry != nullptr; entry = entry->next) CongestionCounters(*entry);
    frame.end();
    return kSuccess;
}

}  // namespace mgapi
