#include "mgapi/common/src/san/link_speed.hpp"

#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

struct SpeedLimit {
    ChipSet chips;
    uint32_t highest;
};
constexpr SpeedLimit kSpeedLimits[] = {
    {ChipSet::of(kChip2422, kChip2432, kChip8432), SD_SPEED_4GBIT},
    {ChipSet::of(kChip2532), SD_SPEED_8GBIT},
    {ChipSet::of(kChip8001, kChipK4K, kChipSteppe), SD_SPEED_10GBIT},
    {ChipSet::of(kChipTundraCna, kChipTundraFc), SD_SPEED_16GBIT},
    {ChipSet::of(kChipAnvil), SD_SPEED_32GBIT},
    {ChipSet::of(kChipVesper), SD_SPEED_64GBIT},
};

int SaveSpeed(const SDMDevice& device, const SDMTarget& target, uint32_t speed) {
    const std::string key = CoreBuildtsDMAKey(device.portWwn(), target.portWwn());
    int lastWrite = kSuccess;
    for (const std::string& file : {TCLIGetGlobalAliasFileName(), TCLIGetAliasFileName()}) {
        if (!file.empty()) lastWrite = TCLIPrefSetProperty(file, key, std::to_string(speed), true);
    }
    if (lastWrite == kSuccess) return kSuccess;
    TcliDebug("SetFCTargetTSDMA: Unable to save tsDMA value to config file!");
    return kLinkSpeedNotSaved;
}

}  // namespace

uint32_t HighestTargetLinkSpeed(const SDMDevice& device) {
    const SpeedLimit* limit = FindRowForChip(kSpeedLimits, device);
    return limit ? limit->highest : 0;
}

bool AcceptsTargetLinkSpeed(const SDMDevice& device, uint32_t speed) {
    const uint32_t highest = HighestTargetLinkSpeed(device);
    // 10 Gb/s is an Ethernet rate, which the faster chips do not have.
    return highest == 0 || (speed == SD_SPEED_10GBIT ? speed == highest : speed <= highest);
}

uint32_t GetFCTargetTSDMA(const SDMDevice* device, const SDMTarget* target, uint32_t& speed) {
    if (!device || !target || target->isNvme()) return SD_ERR_NOT_SUPPORTED;
    const DESTINATIONADDRESS address = target->address();
    return SDGetTargetTSDMALinkSpeed(device->DeviceHandle, kOnlyPort, &address, &speed);
}

int GetFCTargetLinkSpeed(SDMDevice* device, SDMTarget* target, uint32_t& speed) {
    if (!device) return kLinkSpeedUnreadable;
    speed = 0;
    if (CoreGetHCPType(device) < kChip2422) {
        TcliDebug("GetFCTargetLinkSpeed: tsDMA not supported with HBA instance %d - %s", device->DeviceNumber,
                  device->model().c_str());
        return kLinkSpeedUnsupported;
    }
    if (!target || target->isNvme()) return kLinkSpeedAdapterUnsupported;
    uint32_t read = 0;
    if (GetFCTargetTSDMA(device, target, read) != SD_OK) return kLinkSpeedUnreadable;
    speed = read;
    return kSuccess;
}

int SetFCTargetTSDMA(SDMDevice* device, SDMTarget* target, uint32_t speed) {
    if (!device || !target) {
        TcliDebug("SetFCTargetTSDMA: Adapter not found.");
        return kAdapterNotFound;
    }
    if (target->isNvme()) {
        TcliDebug("SetFCTargetTSDMA: tsDMA is not supported with NVME target!");
        return kLinkSpeedUnsupported;
    }
    if (!AcceptsTargetLinkSpeed(*device, speed)) return kLinkSpeedInvalid;
    const DESTINATIONADDRESS address = target->address();
    if (SDSetTargetTSDMALinkSpeed(device->DeviceHandle, kOnlyPort, SD_LINK_SPEED_MODE_SET, &address, speed) != SD_OK) {
        return kLinkSpeedNotSet;
    }
    return SaveSpeed(*device, *target, speed);
}

}  // namespace mgapi
