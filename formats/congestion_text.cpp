#include "formats/congestion_text.hpp"

#include <span>

#include "support/code_text.hpp"

namespace formats {
namespace {

using Name = support::CodeText;

constexpr const char* kReserved = "Reserved";
constexpr Name kDeviceSpecific{15, "Device Specific"};

constexpr Name kStates[] = {{0, "Healthy"}, {1, "Congested"}};
constexpr Name kSeverities[] = {{0, "None"}, {0xF1, "Warning"}, {0xF7, "Alarm"}};
constexpr Name kLinkEvents[] = {
    {0, "Unknown"},
    {1, "Link Failure"},
    {2, "Loss Of Sync"},
    {3, "Loss Of Signal"},
    {4, "Primitive Sequence Protocol Error"},
    {5, "Invalid Transmission Word"},
    {6, "Invalid CRC"},
    kDeviceSpecific,
};
constexpr Name kDeliveryReasons[] = {{0, "Unknown"}, {1, "Timeout"}, {2, "Unable To Route"}, kDeviceSpecific};
constexpr Name kReportLinkEvents[] = {{2, "Loss-of-Synchronization"}, {3, "Loss-of-Signal"}};
constexpr Name kReportDeliveryReasons[] = {{2, "Unable to Route"}};
constexpr Name kCongestionEvents[] = {
    {0, "Clear"}, {1, "Lost Credit"}, {2, "Credit Stall"}, {3, "Oversubscription"}, kDeviceSpecific};

constexpr Name kPortEventBits[] = {{0x1, "Congestion"}, {0x2, "Delivery"}, {0x4, "Link Integrity"}};
constexpr Name kTargetEventBits[] = {{0x2, "Delivery"}, {0x4, "Link Integrity"}, {0x8, "Peer Congestion"}};

const char* NameOf(std::span<const Name> names, uint32_t code, const char* otherwise = kReserved) {
    return support::TextOf(names, code, otherwise);
}

constexpr Name kFabricConnections[] = {
    {1, "RDF Completed"},
    {2, "RDF Brocade Connected"},
    {4, "RDF Cisco Connected"},
};

}  // namespace

const char* FabricConnectionText(uint32_t flags) {
    if (const char* text = support::TextOf(kFabricConnections, flags, nullptr)) return text;
    return flags == kFabricRejected ? "RDF Reject" : "RDF Error";
}

bool IsFabricConnected(uint32_t flags) { return support::TextOf(kFabricConnections, flags, nullptr) != nullptr; }

const char* CongestionStateText(uint32_t state) { return NameOf(kStates, state, "Unknown"); }
const char* CongestionSeverityText(uint32_t severity) { return NameOf(kSeverities, severity); }
const char* LinkEventText(uint32_t type) { return NameOf(kLinkEvents, type); }
const char* CongestionEventText(uint32_t type) { return NameOf(kCongestionEvents, type); }

const char* DeliveryReasonText(uint32_t reason, CongestionSubject subject) {
    if (subject == CongestionSubject::Target && reason == kDeviceSpecific.code) return kReserved;
    return NameOf(kDeliveryReasons, reason);
}

const char* ReportLinkEventText(uint32_t type) { return NameOf(kReportLinkEvents, type, LinkEventText(type)); }

const char* ReportDeliveryReasonText(uint32_t reason, CongestionSubject subject) {
    return NameOf(kReportDeliveryReasons, reason, DeliveryReasonText(reason, subject));
}

std::vector<const char*> CurrentEventNames(uint32_t events, CongestionSubject subject) {
    std::vector<const char*> names;
    for (const Name& bit : subject == CongestionSubject::Port ? kPortEventBits : kTargetEventBits) {
        if ((events & bit.code) != 0) names.push_back(bit.text);
    }
    return names;
}

}  // namespace formats
