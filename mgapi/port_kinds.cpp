#include "mgapi/port_kinds.hpp"

#include <algorithm>
#include <span>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/version_rules.hpp"

namespace mgapi {
namespace {

constexpr uint16_t kNicIds[] = {0x0100, 0x3022};
constexpr uint16_t kFcIds[] = {0x2031, 0x2061, 0x2071, 0x2081, 0x2089, 0x2100, 0x2171, 0x2181, 0x2189, 0x2200, 0x2261,
                               0x2271, 0x2281, 0x2289, 0x2300, 0x2310, 0x2312, 0x2322, 0x2371, 0x2381, 0x2389, 0x2422,
                               0x2432, 0x2532, 0x2831, 0x2871, 0x2971, 0x2A61, 0x2B61, 0x5422, 0x5432, 0x6312, 0x6322};
constexpr uint16_t kIscsiIds[] = {0x4010, 0x4022, 0x4032};
constexpr uint16_t kSaffronIds[] = {0x8432};
constexpr uint16_t kConvergedNicIds[] = {0x8000, 0x8020, 0x8030, 0x8040};
constexpr uint16_t kConvergedIscsiIds[] = {0x8022, 0x8032, 0x8042};
constexpr uint16_t kConvergedRdmaIds[] = {0x8023, 0x8033};

constexpr struct {
    MGAPI_ADAPTER_TYPE type;
    std::span<const uint16_t> ids;
} kAdapterTypes[] = {
    {CORE_NIC_HBA_TYPE, kNicIds},
    {CORE_FC_HBA_TYPE, kFcIds},
    {CORE_ISCSI_HBA_TYPE, kIscsiIds},
    {CORE_SAFFRON_CNA_TYPE, kSaffronIds},
    {CORE_NIC_CNA_TYPE, kConvergedNicIds},
    {CORE_ISCSI_CNA_TYPE, kConvergedIscsiIds},
    {CORE_RDMA_CNA_TYPE, kConvergedRdmaIds},
};

constexpr uint16_t kIdsOnlyTheCoreKnows[] = {0x2881, 0x2981, 0x2989};
constexpr uint16_t k8GbId = 0x2532;

constexpr uint16_t kHeronI2cOptions = 0x2000;
constexpr uint16_t kMarlinI2cOptions = 0x1000;

// Bits of SupportedSpeed.
constexpr MG_UINT8 k4Gb = 0x08;
constexpr MG_UINT8 k8Gb = 0x10;
constexpr MG_UINT8 k16Gb = 0x20;
constexpr MG_UINT8 k32Gb = 0x40;

bool Holds(std::span<const uint16_t> ids, MG_UINT32 id) { return std::ranges::find(ids, id) != ids.end(); }

}  // namespace

MGAPI_ADAPTER_TYPE GetAdapterFunctionType(MG_UINT32 deviceId) {
    for (const auto& [type, ids] : kAdapterTypes) {
        if (Holds(ids, deviceId)) return type;
    }
    return CORE_FCOE_CNA_TYPE;
}

ChipType GetHCPType(const SDMDevice* device) {
    if (device && Holds(kIdsOnlyTheCoreKnows, device->DeviceChipProperty.DeviceID)) return kChip2532;
    return CoreGetHCPType(device);
}

int GetHCP4GbType(const SDMDevice* device) { return CoreGetHCP4GbType(device); }

bool GetHCP8GbType(const SDMDevice* device) { return device && device->DeviceChipProperty.DeviceID == k8GbId; }

bool GetHCP4GbOrNewerType(const SDMDevice* device) { return GetHCPType(device) >= kChip5422; }

MG_UINT8 GetPhyPortNumber(const SDMDevice& device) {
    return device.isVirtual() ? device.DeviceChipProperty.PortNumber : static_cast<MG_UINT8>(GetPortIndex(&device));
}

std::optional<MG_UINT8> DefaultSupportedSpeed(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    if (chip != kChipAnvil && chip != kChipVesper) return std::nullopt;
    if (isEsxDriverWithSupportedSpeed(device.driverVersion())) return std::nullopt;

    if (isMezz16GHBA(&device)) return k16Gb;
    if (isMezz32GHBA(&device)) return k32Gb;
    if (isAnvil32GHBA(&device) || isFerrule32GHBA(&device)) return k8Gb | k16Gb | k32Gb;
    return k4Gb | k8Gb | k16Gb;
}

std::optional<uint16_t> I2cVpdOptions(const SDMDevice& device) {
    if (isHeronHBA(&device)) return kHeronI2cOptions;
    if (CoreGetHCP16GbMarlinType(&device)) return kMarlinI2cOptions;
    return std::nullopt;
}

}  // namespace mgapi
