#include "mgapi/core/lun_qos.hpp"

#include <algorithm>

#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"
#include "support/endian.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::Wwn;

constexpr uint32_t kAreaSize = 0x20000;
constexpr uint16_t kAreaVersion = 1;

/// Followed by one SD_LUN_QOS for each target.
struct TARGET_QOS_HEADER_FROM_FLASH {
    support::le16 Version;
    support::le16 Checksum;  ///< makes the sum of the 16-bit words over Length bytes 0
    support::le32 Length;
    support::le16 NumOfTargets;
    uint8_t Reserved[6];
};
static_assert(sizeof(TARGET_QOS_HEADER_FROM_FLASH) == 16 && sizeof(SD_LUN_QOS) == 272);

/// The areas of a chip's ports lie one behind the other.
struct AreaLayout {
    uint32_t firstPort;
    int ports;
    uint32_t anyOtherPort;
};
constexpr AreaLayout kTundraAreas{0xFC0000, 2, 0xFC0000};
constexpr AreaLayout kAnvilAreas{0x440000, 4, 0x440000};
constexpr AreaLayout kOtherAreas{0xD00000, 4, 0xCE0000};

uint32_t AreaAddress(ChipType chip, int port) {
    const AreaLayout& areas = chip == kChipTundraFc ? kTundraAreas : chip == kChipAnvil ? kAnvilAreas : kOtherAreas;
    return port >= 1 && port <= areas.ports ? areas.firstPort + (port - 1) * kAreaSize : areas.anyOtherPort;
}

bool Succeeded(const char* call, SD_UINT32 status) {
    if (status != SD_OK) CoreDebug("%s failed %s", call, SdFailureText(status).c_str());
    return status == SD_OK;
}

bool ReadTable(const SDMDevice& device, const Wwn& target, SD_LUN_QOS& table) {
    table = {};
    target.copyTo(table.WWPN);
    return Succeeded("SDGetLunQos", SDGetLunQos(device.DeviceHandle, kOnlyPort, &table));
}

/// Returns false when the targets do not fit.
bool FillArea(const SDMDevice& device, support::MutableByteView area) {
    TARGET_QOS_HEADER_FROM_FLASH header{};
    size_t length = sizeof(header);
    for (const SDMTarget& target : device.TargetList) {
        SD_LUN_QOS table{};
        if (!area.contains(length, sizeof(table))) return false;
        if (!target.LunList.empty() && ReadTable(device, target.portWwn(), table)) area.write(length, table);
        length += sizeof(table);
    }
    header.Version = kAreaVersion;
    header.Length = static_cast<uint32_t>(length);
    header.NumOfTargets = static_cast<uint16_t>(device.TargetList.size());
    area.write(0, header);
    header.Checksum = static_cast<uint16_t>(-support::Sum16(area.first(length)));
    return area.write(0, header);
}

}  // namespace

int CoreIsLunQoSEnable(const SDMDevice* device) {
    if (device == nullptr) return kCoreFailure;
    SD_UINT8 enabled = 0;
    if (SDGetLunQosEnable(device->DeviceHandle, kOnlyPort, &enabled) == SD_OK && enabled != 0) return kSuccess;
    CoreDebug("CoreIsLunQoSEnable: SmartSan QoS is not supported!");
    return kCoreNotSupported;
}

int CoreGetTargetLunQoSData(const SDMDevice* device, LUN_QOS& table, bool* filled) {
    if (filled != nullptr) *filled = false;
    if (const int status = CoreIsLunQoSEnable(device)) return status;
    // A driver that refuses the read is reported, so that nobody is shown levels that were never read.
    SD_LUN_QOS current;
    if (!ReadTable(*device, table.WWPN, current)) return kCoreFailure;
    if (Wwn(current.WWPN) != Wwn(table.WWPN)) return kSuccess;
    std::ranges::copy(current.LunQosData, table.LunQosData);
    if (filled != nullptr) *filled = true;
    return kSuccess;
}

int CoreSetTargetLunQoSConfig(const SDMDevice* device, const LUN_QOS& table) {
    if (device == nullptr) CoreDebug("CoreSetTargetLunQoSConfig: Adapter not found!");
    if (const int status = CoreIsLunQoSEnable(device)) return status;
    // Reported rather than swallowed: the caller would otherwise announce levels that the driver never took.
    SD_LUN_QOS current;
    if (!ReadTable(*device, table.WWPN, current) || Wwn(current.WWPN) != Wwn(table.WWPN)) return kCoreFailure;
    std::ranges::copy(table.LunQosData, current.LunQosData);
    return Succeeded("SDSetLunQos", SDSetLunQos(device->DeviceHandle, kOnlyPort, &current)) ? kSuccess : kCoreFailure;
}

int CoreSaveTargetLunQoSConfig(const SDMDevice* device, int hardwarePort) {
    if (const int status = CoreIsLunQoSEnable(device)) return status;
    const uint32_t address = AreaAddress(CoreGetHCPType(device), hardwarePort);
    CoreDebug("CoreSaveTargetLunQoSConfig: Port %d, area at 0x%x", hardwarePort, address);

    // What is read is not used: an area that cannot be read is not written either.
    support::Bytes area;
    if (!support::TryResize(area, kAreaSize)) return kCoreOutOfMemory;
    const int handle = device->DeviceHandle;
    if (!Succeeded("SDGetOptionRomOffset", SDGetOptionRomOffset(handle, kOnlyPort, area.data(), kAreaSize, address))) {
        return kCoreRegionReadFailed;
    }
    std::ranges::fill(area, 0);
    if (!FillArea(*device, area)) return kCoreFailure;
    const SD_UINT32 status = SDUpdateOptionRomOffset(handle, kOnlyPort, area.data(), kAreaSize, address);
    return Succeeded("SDUpdateOptionRomOffset", status) ? kSuccess : kCoreRegionWriteFailed;
}

}  // namespace mgapi
