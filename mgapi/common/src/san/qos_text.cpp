// How displays label a virtual port's QoS settings.
#include <algorithm>

#include "mgapi/common/src/san/qos_list.hpp"
#include "mgapi/common/src/san/vport_qos.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

constexpr const char* kUnspecified = "[Unspecified]";
constexpr const char* kUnknown = "[Unknown]";
constexpr int16_t kQoSTypeBandwidthByRate = 2;
/// A filled square in code page 437; one stands for two percent.
constexpr char kBarCell = '\xFE';

std::string ShareText(const QoSvPortEntry& port) {
    if (port.QoSBwType == kQoSBwTypePercentage) return Format(" [%d%%]", port.QoSVal);
    if (port.QoSBwType == kQoSBwTypeRate)
        return Format(" [%1.02f Gbps]", PercentageToSpeed(port.QoSVal, port.PortSpeed));
    return " [X]";
}

}  // namespace

const char* PrintQoSType(const QoSvPortEntry* port) {
    if (port == nullptr) return kUnspecified;
    if (port->QoSType == kQoSTypePriority) return "[Priority]";
    return port->QoSType == kQoSTypeBandwidth || port->QoSType == kQoSTypeBandwidthByRate ? "[BW]" : kUnspecified;
}

const char* PrintBwType(const QoSvPortEntry* port) {
    if (port == nullptr) return kUnspecified;
    if (port->QoSBwType == kQoSBwTypePercentage) return "[Percent]";
    return port->QoSBwType == kQoSBwTypeRate ? "[Rate]" : kUnspecified;
}

const char* PrintPriorityLevel(const QoSvPortEntry* port) {
    if (port == nullptr) return kUnspecified;
    if (port->QoSVal == kQoSPriorityHigh) return "[High]";
    if (port->QoSVal == kQoSPriorityMedium) return "[Medium]";
    return port->QoSVal == kQoSPriorityLow ? "[Low]" : kUnspecified;
}

const char* PrintLock(const QoSvPortEntry* port) {
    if (port == nullptr) return kUnknown;
    return port->QoSSettingLock != 0 ? "[QoSSettingLock]" : "[Unlocked]";
}

const char* PrintEnable(const QoSvPortEntry* port) {
    if (port == nullptr) return kUnknown;
    return port->QoSSettingEnable != 0 ? "[QoSSettingEnable]" : "[Diabled]";
}

std::string GetVirtualPortStr(const QoSvPortEntry* port) {
    if (port != nullptr && port->QoSType == kQoSTypePriority) {
        return Format(" %s %s %s", PrintQoSType(port), PrintPriorityLevel(port), PrintEnable(port));
    }
    if (port == nullptr || port->QoSType != kQoSTypeBandwidth) return " ";
    const size_t cells = (std::clamp<int16_t>(port->QoSVal, 0, MAX_BW_PERCENTAGE) + 1) / 2;
    return Format(" %s %s", PrintQoSType(port), PrintBwType(port)) + ShareText(*port) +
           Format(" %s %s\n    ", PrintEnable(port), PrintLock(port)) + std::string(cells, kBarCell);
}

}  // namespace mgapi
