#include "mgapi/core/chip_type.hpp"

#include "mgapi/core/chip_table.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {
namespace {

using namespace chip_trait;

// The traits are those that callers rely on, not a data sheet: only two of the 32 Gb chips count as such, and 0x2889
// is missing altogether.
constexpr ChipRow kChips[] = {
    {0x2100, kChip2100},
    {.deviceId = 0x2200, .type = kChip2200, .traits = kSmallOptionRom, .group2Gb = 0},
    {.deviceId = 0x2300, .type = kChip2300, .traits = kSmallOptionRom, .group2Gb = 1},
    {.deviceId = 0x2310, .type = kChip2310, .traits = kSmallOptionRom, .group2Gb = 1},
    {.deviceId = 0x2312, .type = kChip2312, .traits = kSmallOptionRom, .group2Gb = 1},
    {.deviceId = 0x2322, .type = kChip2322, .group2Gb = 3},
    {.deviceId = 0x6312, .type = kChip6312, .traits = kSmallOptionRom, .group2Gb = 2},
    {.deviceId = 0x6322, .type = kChip6322, .group2Gb = 4},
    {.deviceId = 0x5422, .type = kChip5422, .group4Gb = 2, .model4Gb = 2},
    {.deviceId = 0x5432, .type = kChip5432, .group4Gb = 2, .model4Gb = 4},
    {.deviceId = 0x2422, .type = kChip2422, .group4Gb = 1, .model4Gb = 1},
    {.deviceId = 0x2432, .type = kChip2432, .group4Gb = 1, .model4Gb = 3},
    {0x2532, kChip2532, k8Gb},
    {0x2533, kChip2532, k8Gb},
    {.deviceId = 0x8432, .type = kChip8432, .traits = kConverged, .model4Gb = 5},
    {.deviceId = 0x8000, .type = kChip8000, .group80xx = 1},
    {.deviceId = 0x8001, .type = kChip8001, .traits = kConverged, .group80xx = 2},
    {.deviceId = 0x8020, .type = kChipK4KNic, .group80xx = 3},
    {.deviceId = 0x8021, .type = kChipK4K, .traits = kConverged, .group80xx = 4},
    {.deviceId = 0x8022, .type = kChipK4KIscsi, .group80xx = 5},
    {.deviceId = 0x8023, .type = kChip8023, .group80xx = 6},
    {.deviceId = 0x8030, .type = kChipTundraNic, .group80xx = 7},
    {.deviceId = 0x8031, .type = kChipTundraCna, .traits = kConverged, .group80xx = 8},
    {.deviceId = 0x8831, .type = kChipTundraCna, .traits = kConverged, .group80xx = 8},
    {.deviceId = 0x8032, .type = kChipTundraIscsi, .group80xx = 9},
    {.deviceId = 0x8033, .type = kChip8033, .group80xx = 10},
    {0x2031, kChipTundraFc, k16Gb},
    {0x2831, kChipTundraFc, k16Gb},
    {0x2061, kChipAnvil, kFerrule},
    {0x2261, kChipAnvil, kFerrule | k32Gb},
    {0x2A61, kChipAnvil, kFerrule},
    {0x2B61, kChipAnvil, kFerrule},
    {0x2071, kChipAnvil, k32Gb},
    {0x2171, kChipAnvil},
    {0x2271, kChipAnvil},
    {0x2371, kChipAnvil},
    {0x2871, kChipAnvil},
    {0x2971, kChipAnvil},
    {0x8041, kChipSteppe},
    {0x8044, kChipSteppe, kConverged},
    {0x2081, kChipVesper, k64Gb},
    {0x2089, kChipVesper, k64Gb},
    {0x2181, kChipVesper, k64Gb},
    {0x2189, kChipVesper, k64Gb},
    {0x2281, kChipVesper, k64Gb},
    {0x2289, kChipVesper, k64Gb},
    {0x2381, kChipVesper, k64Gb},
    {0x2389, kChipVesper, k64Gb},
    {0x2881, kChipVesper, k64Gb},
    {0x2981, kChipVesper},
    {0x2989, kChipVesper},
};
constexpr ChipRow kUnlistedChip{};

/// The subsystem vendor whose 0x2432 cards are converged adapters.
constexpr uint16_t kConverged2432Vendor = 0x1137;

constexpr uint16_t kMarlinDeviceId = 0x2031;
constexpr uint32_t kMarlinSubsystemDevice = 0x0240;
constexpr uint32_t kMarlinSubsystemVendor = 0x1077;

// Bits of the driver's attributes.
constexpr uint32_t kDriverCongestionManagement = 1U << 23;
constexpr uint32_t kDriverLockdown = 1U << 25;
constexpr uint32_t kDriverCongestionManagementV2 = 1U << 26;
constexpr uint32_t kDriverCongestionProfiles = 1U << 28;

const ChipRow& RowOf(uint16_t deviceId) {
    for (const ChipRow& row : kChips) {
        if (row.deviceId == deviceId) return row;
    }
    return kUnlistedChip;
}

bool HasTrait(const SDMDevice* port, unsigned trait) { return (ChipOf(port).traits & trait) != 0; }

bool DriverHas(const SDMDevice* port, uint32_t attribute) {
    return port != nullptr && (port->DeviceDriverProperty.Attributes & attribute) != 0;
}

}  // namespace

const ChipRow& ChipOf(const SDMDevice* port) {
    return port != nullptr ? RowOf(port->DeviceChipProperty.DeviceID) : kUnlistedChip;
}

ChipType ChipTypeOfDeviceId(uint16_t deviceId) { return RowOf(deviceId).type; }

ChipType CoreGetHCPType(const SDMDevice* port) { return port != nullptr ? ChipOf(port).type : kChip2100; }

int CoreGetHCP4GbType(const SDMDevice* port) { return ChipOf(port).group4Gb; }
bool CoreGetHCP8GbType(const SDMDevice* port) { return HasTrait(port, k8Gb); }
bool CoreGetHCP16GbType(const SDMDevice* port) { return HasTrait(port, k16Gb); }
bool CoreGetHCP32GbType(const SDMDevice* port) { return HasTrait(port, k32Gb); }
bool CoreGetHCP64GbType(const SDMDevice* port) { return HasTrait(port, k64Gb); }
int CoreGetHCP80xxType(const SDMDevice* port) { return ChipOf(port).group80xx; }

bool CoreGetCNAType(const SDMDevice* port) {
    if (CoreGetHCPType(port) == kChip2432) return port->DeviceChipProperty.SubVendorID == kConverged2432Vendor;
    return HasTrait(port, kConverged);
}

bool CoreGetHCP16GbMarlinType(const SDMDevice* port) {
    if (port == nullptr || port->DeviceChipProperty.DeviceID != kMarlinDeviceId) return false;
    const auto read = [port](EnumNVRAMVar variable) {
        return SDGetVariableValue(port->DeviceHandle, port->DeviceCurrentNVRAM.data(), variable);
    };
    return read(NVRAMVarSubSystemDeviceID1) == kMarlinSubsystemDevice &&
           read(NVRAMVarSubSystemVendorID1) == kMarlinSubsystemVendor;
}

bool CoreIsK4K(const SDMDevice* port) { return CoreGetHCPType(port) == kChipK4K; }
bool CoreIsTundra(const SDMDevice* port) {
    return CoreGetHCPType(port) == kChipTundraFc || CoreGetHCPType(port) == kChipTundraCna;
}
bool CoreIsTunstep(const SDMDevice* port) { return CoreIsSteppe(port); }
bool CoreIsSteppe(const SDMDevice* port) { return CoreGetHCPType(port) == kChipSteppe; }
bool CoreIsFerrule(const SDMDevice* port) { return HasTrait(port, kFerrule); }
bool CoreIsAnvil(const SDMDevice* port) { return CoreGetHCPType(port) == kChipAnvil; }
bool CoreIsVesper(const SDMDevice* port) { return CoreGetHCPType(port) == kChipVesper; }

bool CoreIsDriverWithSanCongMgmtSupport(const SDMDevice* port) { return DriverHas(port, kDriverCongestionManagement); }
bool CoreIsDriverWithSanCongMgmtV2Support(const SDMDevice* port) {
    return DriverHas(port, kDriverCongestionManagementV2);
}
bool CoreIsDriverWithSanCongMgmtProfileSupport(const SDMDevice* port) {
    return DriverHas(port, kDriverCongestionProfiles);
}
bool CoreIsDriverWithLockdownSupport(const SDMDevice* port) { return DriverHas(port, kDriverLockdown); }

uint8_t CoreGetSanCongMgmtFabricConnectionMode(const SDMDevice* port) {
    DEVICEPORTPROPERTY property{};
    const bool known = port != nullptr && SDGetHbaDevicePortProperty(port->DeviceHandle, kOnlyPort, &property) == SD_OK;
    const uint8_t mode = known ? property.ScmFabricConnectionFlags : 0;
    CoreDebug("CoreGetSanCongMgmtFabricConnectionMode: SCM Fabric Connection Mode=0x%x", mode);
    return mode;
}

}  // namespace mgapi
