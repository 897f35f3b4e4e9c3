#include "mgapi/common/src/device/device_info.hpp"

#include <algorithm>
#include <bit>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/fwconfig/personality.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::IsAmong;

constexpr std::array<uint8_t, 8> kSpeedOfMaskBit{1, 2, 10, 4, 8, 16, 32, 64};
constexpr uint32_t kMaskBitOf8Gb = 4;
constexpr uint8_t kDefaultSpeed = 8;
/// This board's driver also reports speeds below 8 Gb, which the board cannot run.
constexpr uint16_t kSubsystemWithoutLowSpeeds = 0x069E;

bool Is8GbGeneration(const SDMDevice& port) { return IsAmong(CoreGetHCPType(&port), {kChip2532, kChip8001, kChipK4K}); }

bool Is16GbOrLater(const SDMDevice& port) {
    return IsAmong(CoreGetHCPType(&port), {kChipTundraCna, kChipTundraFc, kChipAnvil, kChipVesper});
}

template <typename Test>
bool Detect(Test test, const char* message) {
    const bool found = std::ranges::any_of(GetMyDeviceList(), test);
    if (found) TcliDebug("%s", message);
    return found;
}

bool CountsAsHavingFeature(SDMDevice& port, Feature feature) {
    if (feature == Feature::CongestionManagement) return IsAmong(CoreGetHCPType(&port), {kChipAnvil, kChipVesper});
    if (!CheckFeatureSupport(&port, feature)) return false;
    uint8_t mask = 0;
    return feature != Feature::PersonalityChange ||
           (GetAdapterFeatureMask(&port, mask) == kSuccess && mask == kMaskAllowsPersonalityChange);
}

uint8_t MaxSpeedOfChip(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    if (IsAmong(chip, {kChip2300, {kChip2312, kChip6322}})) return 2;
    if (IsAmong(chip, {{kChip5422, kChip2432}})) return 4;
    if (chip == kChipTundraFc) return 16;
    if (chip == kChipAnvil) return isFerrule16GHBA(&device) || isAnvil16GHBA(&device) ? 16 : 32;
    return chip == kChipVesper ? 32 : kDefaultSpeed;
}

SD_UINT32 ReadPortField(const SDMDevice* device, SD_UINT8 DEVICEPORTPROPERTY::*field) {
    if (device == nullptr) return SD_ERR_DEVICE_NOT_FOUND;
    DEVICEPORTPROPERTY port{};
    const SD_UINT32 status = ReadPortProperty(*device, port);
    return status == SD_OK ? port.*field : status;
}

bool ReadNodeProperty(const SDMDevice& device, DEVICENODEPROPERTY& node) {
    if (SDGetHbaDeviceNodeProperty(device.DeviceHandle, &node) == SD_OK) return true;
    TcliDebug("Failed retrieving device node property of HBA (%d)", device.DeviceNumber);
    return false;
}

/// Whether the port is the one through which a flash shared with other ports is updated.
bool LeadsSharedFlash(const SDMDevice& port) {
    return Get4GbAnd8GbHCPType(&port) > kClassOther && GetNumberOfPortsOnThisHBA(&port) > 1 &&
           (GetPortIndex(&port) == 1 || GetPortIndex(&port) == 3);
}

}  // namespace

bool CheckFeatureSupport(SDMDevice* device, Feature feature) {
    if (device == nullptr) return false;
    const ChipType chip = CoreGetHCPType(device);
    switch (feature) {
        case Feature::PersonalityChange: return chip == kChipTundraCna || chip == kChipTundraFc;
        case Feature::DPort:
        case Feature::FcPing:
        case Feature::CreditRecovery: return Is16GbOrLater(*device);
        case Feature::Rdp:
        case Feature::Fec: return Is16GbOrLater(*device) && chip != kChipTundraCna;
        case Feature::CongestionManagement:
            return chip == kChipVesper || (chip == kChipAnvil && isFerruleHBA(device) != 0);
        case Feature::Encryption: return CoreIsAdapterWithEncryption(device);
    }
    return false;
}

bool CheckAdapterSupportedFeature(Feature feature) {
    return std::ranges::any_of(GetMyDeviceList(),
                               [feature](SDMDevice& port) { return CountsAsHavingFeature(port, feature); });
}

uint8_t GetAdapterMaxSupportedSpeed(const SDMDevice* device) {
    if (device == nullptr) return 0;
    if (!isDriverWithSupportedSpeed(device)) return MaxSpeedOfChip(*device);
    const uint8_t mask = device->DevicePortProperty.SupportedSpeed;
    return mask != 0 ? kSpeedOfMaskBit[std::bit_width(mask) - 1] : kDefaultSpeed;
}

bool GetSupportedDataRateSetting(const SDMDevice* device, uint32_t bit) {
    if (device == nullptr || bit >= kSpeedOfMaskBit.size()) return false;
    if (device->DeviceChipProperty.SubSystemID == kSubsystemWithoutLowSpeeds && bit < kMaskBitOf8Gb) return false;
    return (device->DevicePortProperty.SupportedSpeed >> bit & 1) != 0;
}

bool Detect2GbHBA() {
    return Detect([](const SDMDevice& port) { return Get4GbAnd8GbHCPType(&port) == kClassOther; },
                  "Detect2GbHBA: Found 2Gb HBA");
}

bool Detect4GbHBA() {
    return Detect(
        [](const SDMDevice& port) {
            return IsAmong(Get4GbAnd8GbHCPType(&port), {{kClass24xx, kClass8432}});
        },
        "Detect4GbHBA: Found 4Gb HBA");
}

bool Detect8GbHBA() { return Detect(Is8GbGeneration, "Detect8GbHBA: Found 8Gb HBA"); }

bool Detect16GbHBA() { return Detect(Is16GbOrLater, "Detect16GbHBA: Found 16Gb/32Gb HBA"); }

bool DetectQoSSupportedDevice() { return Detect8GbHBA(); }

int UpdateHBADeviceNodeProperty(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    DEVICENODEPROPERTY node{};
    if (!ReadNodeProperty(*device, node)) return kUnknownAdapter;

    int result = kSuccess;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (!port.hasNamesOf(*device)) continue;
        CopyVersionFields(port.DeviceNodeProperty, node);
        if (LeadsSharedFlash(port)) result = UpdateOtherPortDeviceNodeProperty(device, node);
    }
    return result;
}

SD_UINT32 GetAdapterPortState(const SDMDevice* device) { return ReadPortField(device, &DEVICEPORTPROPERTY::PortState); }

SD_UINT32 GetAdapterConnectionMode(const SDMDevice* device) {
    return ReadPortField(device, &DEVICEPORTPROPERTY::ConnectionMode);
}

int GetAdapterFlashFirmwareVersion(const SDMDevice* device, std::string& version) {
    if (device == nullptr) {
        TcliDebug("%s", kAdapterNotFoundText);
        return kAdapterNotFound;
    }
    DEVICENODEPROPERTY node{};
    if (!ReadNodeProperty(*device, node)) return kInvalidArgument;
    const auto& parts = node.BIFwVersion;
    version = (node.BIValid & SD_BI_VALID_FIRMWARE) != 0 ? support::Format("%d.%02d.%02d", parts[0], parts[1], parts[2])
                                                         : "N/A";
    return kSuccess;
}

}  // namespace mgapi
