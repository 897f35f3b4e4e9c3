#include "mgapi/common/src/san/vport_qos.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "mgapi/common/src/san/qos_list.hpp"
#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/id_set.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

struct StoredState {
    const char* virtualSuffix;
    const char* physicalSuffix;
    int virtualFailure;
    int physicalFailure;
    int16_t AdapterEntry::*inMemory;
};

// The two lock keys end differently, and existing files use them so.
constexpr StoredState kEnableState{"qos.enable", "qos.enable", kQosVportEnableFailed, kQosPortEnableFailed,
                                   &AdapterEntry::QoSSettingEnable};
constexpr StoredState kLockState{"lock.enable", "qos.lock", kQosVportLockFailed, kQosPortLockFailed,
                                 &AdapterEntry::QoSSettingLock};

constexpr struct {
    uint32_t portSpeed;
    float rate;
} kLineRates[] = {{1, 1.0625F},  {2, 2.125F},  {4, 4.25F},  {8, 8.5F},     {10, 10.52F},
                  {16, 14.025F}, {32, 28.05F}, {64, 57.8F}, {128, 231.2F}, {256, 231.2F}};
constexpr float kOtherLineRate = 21.04F;

/// Nothing for a virtual port whose adapter has no physical entry.
std::optional<std::string> KeyOf(const StoredState& state, const AdapterEntry& entry, QoSPortKind kind) {
    const bool isVirtual = kind == QoSPortKind::Virtual;
    const AdapterEntry* named = isVirtual ? FindPhysicalAdapterEntryByVirtualPortInAdapterList(entry) : &entry;
    if (named == nullptr) return std::nullopt;
    const std::string port = "adapter.wwnn." + named->WWNN.text() + ".wwpn." + named->WWPN.text();
    return isVirtual ? support::Format("%s.vp%d.%s", port.c_str(), entry.vPortId, state.virtualSuffix)
                     : port + ".vpp." + state.physicalSuffix;
}

PreferenceFile OpenAliasFile(int mode) {
    PreferenceFile file = TCLIOpenPreferenceFile(TCLIGetAliasFileName(), mode);
    if (!file) LogUnopenedPreferenceFile(TCLIGetAliasFileName(), UnopenedEnd::PeriodAndNewline);
    return file;
}

int SetState(const StoredState& state, const AdapterEntry* entry, const std::string& text, QoSPortKind kind) {
    if (entry == nullptr) return state.virtualFailure;
    const auto key = KeyOf(state, *entry, kind);
    if (!key) return state.physicalFailure;
    const PreferenceFile file = OpenAliasFile(kPrefUpdate);
    if (!file) return state.virtualFailure;

    std::string stored;
    const bool present = TCLIPrefGetProperty(file.get(), *key, stored) == kSuccess;
    if (present && support::EqualsIgnoringCase(stored, text)) return kSuccess;
    // A key that could not be added is a failure like one that could not be overwritten: with 0 the caller would
    // take a state as stored that the next process will not find.
    if (TCLIPrefSetProperty(TCLIGetAliasFileName(), *key, text, present) != kSuccess) {
        return kind == QoSPortKind::Virtual ? state.virtualFailure : state.physicalFailure;
    }
    if (present) g_bQoSConfigChanged = 1;
    return kSuccess;
}

int GetState(const StoredState& state, const AdapterEntry* entry, std::string* text, QoSPortKind kind) {
    if (entry == nullptr) return 0;
    const auto key = KeyOf(state, *entry, kind);
    const PreferenceFile file = key ? OpenAliasFile(kPrefRead) : nullptr;
    std::string stored;
    if (!file || TCLIPrefGetProperty(file.get(), *key, stored) != kSuccess) return entry->*state.inMemory;
    if (text != nullptr) *text = stored;
    return support::EqualsIgnoringCase(stored, "true") ? 1 : 0;
}

bool HasQoS(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    return !device.isFcoeFunction() && chip >= kChip2532 && chip != kChip8432;
}

/// Asks for the port's share again as if it had none, so that the others give up what is missing.
void ReapplyShare(AdapterEntry& port) {
    const int16_t share = port.QoSVal;
    if (share > 1) {
        port.QoSVal = 0;
        port.QoSType = kQoSTypeBandwidth;
    }
    bool needUpdate = false;
    ValidateQoSTypeAndValue(port.WWPN, kQoSTypeBandwidth, share, needUpdate);
}

}  // namespace

bool IsQoSSupportedDevice(uint16_t pciDeviceId) {
    return support::IsAmong(pciDeviceId, {0x2031, 0x2061, 0x2071, 0x2081, 0x2089, 0x2171, 0x2181, 0x2189, 0x2261,
                                          0x2271, 0x2281, 0x2289, 0x2371, 0x2381, 0x2389, 0x2532, 0x2722, 0x2871,
                                          0x2881, 0x2889, 0x2971, 0x2989, 0x8001, 0x8031, 0x8041, 0x8044});
}

int GetMaxVportsSupportQOS(uint32_t adapterNumber) {
    return GetDeviceMaxVportsSupportQOS(FindDeviceInDeviceListByDeviceNumber(adapterNumber));
}

bool IsQoSPriority(int value) {
    return value == kQoSPriorityLow || value == kQoSPriorityMedium || value == kQoSPriorityHigh;
}

int SetQoSEnableState(const AdapterEntry* entry, const std::string& text, QoSPortKind kind) {
    return SetState(kEnableState, entry, text, kind);
}

int SetQoSLockState(const AdapterEntry* entry, const std::string& text, QoSPortKind kind) {
    return SetState(kLockState, entry, text, kind);
}

int GetQoSEnableState(const AdapterEntry* entry, std::string* text, QoSPortKind kind) {
    return GetState(kEnableState, entry, text, kind);
}

int GetQoSLockState(const AdapterEntry* entry, std::string* text, QoSPortKind kind) {
    return GetState(kLockState, entry, text, kind);
}

int CheckVirtualPortsQoSType(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    int type = kQoSTypePriority;
    if (!HasQoS(*device)) return type;
    for (const AdapterEntry* port : VirtualPortEntriesOfDevice(device)) {
        type = port->QoSType;
        if (type == kQoSTypeBandwidth) break;
    }
    return type;
}

bool DetectQoSTypeInconsistenciesPerHBA(const SDMDevice* device) {
    const auto ports = VirtualPortEntriesOfDevice(device);
    return std::ranges::any_of(ports, [&](const AdapterEntry* port) { return port->QoSType != ports[0]->QoSType; });
}

int GetCurrentAdapterQoSType(const SDMDevice* device) {
    const auto ports = VirtualPortEntriesOfDevice(device);
    return ports.empty() ? kQoSTypePriority : ports.front()->QoSType;
}

bool IsQoSTypeChanged(const SDMDevice* device, int16_t& current, int16_t newType) {
    for (const AdapterEntry* port : VirtualPortEntriesOfDevice(device)) {
        current = port->QoSType;
        if (current != newType) return true;
    }
    return false;
}

int GetRemainingPercentageBW(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    int remaining = MAX_BW_PERCENTAGE;
    for (const AdapterEntry* port : VirtualPortEntriesOfDevice(device)) {
        if (port->QoSType != kQoSTypeBandwidth || port->QoSSettingLock == 0 || port->QoSSettingEnable == 0) continue;
        remaining -= port->QoSVal;
        if (remaining < 0) return 0;
    }
    return remaining;
}

AdapterEntry* ModifyAdapterEntryQoSAdapterEntryQoS(const SDMDevice* device, int16_t type, int16_t value) {
    AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    if (entry != nullptr) {
        entry->QoSType = type;
        entry->QoSVal = value;
    }
    return entry;
}

int AddjustVirtualPortsQoS(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    const AdapterEntry* physical = FindAdapterInAdapterListBySDMDevice(device);
    if (physical == nullptr || !HasQoS(*device)) return kSuccess;

    const bool byBandwidth = CheckVirtualPortsQoSType(device) == kQoSTypeBandwidth;
    int total = 0;
    for (AdapterEntry* port : VirtualPortEntriesOf(*physical)) {
        port->PortNumber = physical->PortNumber;
        if (!byBandwidth || port->vPortId >= GetDeviceMaxVportsSupportQOS(device) || port->QoSSettingEnable != 1) {
            continue;
        }
        total += port->QoSVal;
        if (total > MAX_BW_PERCENTAGE) ReapplyShare(*port);
    }
    return kSuccess;
}

float GetQoSMaxLineRate(uint32_t portSpeed) {
    const auto* row = FindFirst(kLineRates, [&](const auto& known) { return known.portSpeed == portSpeed; });
    return row != nullptr ? row->rate : kOtherLineRate;
}

int16_t SpeedToPercentage(float speed, uint32_t portSpeed) {
    return TruncatedQoSValue(speed / GetQoSMaxLineRate(portSpeed) * MAX_BW_PERCENTAGE);
}

float PercentageToSpeed(int16_t percentage, uint32_t portSpeed) {
    constexpr float kBinaryPerDecimalKilo = 1024.0F / 1000.0F;
    const float speed = static_cast<float>(percentage) * GetQoSMaxLineRate(portSpeed) / MAX_BW_PERCENTAGE;
    return speed < 1 ? speed * kBinaryPerDecimalKilo : speed;
}

int16_t TruncatedQoSValue(float value) {
    return std::isnan(value) ? int16_t{INT16_MAX}
                             : static_cast<int16_t>(std::clamp<float>(value, INT16_MIN, INT16_MAX));
}

std::string GetWwpn(const support::Wwn* wwpn) { return wwpn != nullptr ? wwpn->text() : std::string(); }

void PrintWwpn(const support::Wwn* wwpn) { tcfxPrint("%s", GetWwpn(wwpn).c_str()); }

}  // namespace mgapi
