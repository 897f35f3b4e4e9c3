// The FCP-priority configuration of a physical port, in the driver and in flash.
#include <cvsdm/cpqfc.h>

#include "cvsdm/common/port_regions.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/qos.hpp"
#include "cvsdm/snia/frame.hpp"
#include "support/checksum.hpp"

namespace cvsdm {
namespace {

constexpr size_t kHeaderSize = offsetof(HP_QOS_CONFIG, Entry);
static_assert(kHeaderSize == 16 && sizeof(HP_QOS_ENTRY) == 32);

constexpr const char* kFailed = "): failed. status=";

/// Handle for the requests that only a physical port takes.
template <typename Body>
HBA_STATUS HandlePhysical(const char* function, HBA_HANDLE handle, std::initializer_list<Check> checks, Body&& body) {
    return Handle(function, handle, {.before = checks}, [&](const HbaCall& call) -> HBA_STATUS {
        if (!call.port.isPhysical()) return call.fail(HBA_STATUS_ERROR_ARG, "): Not supported for vport.");
        return body(call);
    });
}

HBA_STATUS SwitchQos(const char* function, HBA_HANDLE handle, bool enable) {
    return HandlePhysical(function, handle, {}, [&](const HbaCall& call) {
        return call.translate(cvfcapi_enable_disable_qos(call.port, enable ? 1 : 0), kFailed);
    });
}

Check HasUsableSize(ByteView config) {
    return {config.size() >= kHeaderSize && config.size() <= HP_QOS_MAX_SIZE, "): Zero sized or NULL buffer."};
}

Check HasSignature(ByteView config) { return {config.matches(0, HP_QOS_SIGNATURE), "): Invalid Signature."}; }

Check HasVersion(ByteView config) {
    return {config.read<uint16_t>(offsetof(HP_QOS_CONFIG, Version)) == HP_QOS_VERSION, "): Invalid header version."};
}

Check HasChecksum(ByteView config) {
    const auto covered = config.slice(0, config.read<uint16_t>(offsetof(HP_QOS_CONFIG, Length)).value_or(0));
    return {covered && support::Sum16(*covered) == 0, "): Invalid Checksum."};
}

bool IsForFlash(ByteView config) { return (config[offsetof(HP_QOS_CONFIG, Attributes)] & HP_QOS_ATTRIBUTE_FLASH) != 0; }

std::optional<FlashRange> FindQosRegion(const HbaCall& call) {
    const auto range = FindRegion(call.port, QosRegion(call.port));
    if (range) {
        call.error(": start address=", Hex{range->start}, ": size=", Hex{range->size});
    } else {
        call.error("): Region not found");
    }
    return range;
}

HBA_STATUS StoreInFlash(const HbaCall& call, ByteView config) {
    const auto range = FindQosRegion(call);
    if (!range) return HBA_STATUS_ERROR;
    Bytes region(range->size);
    CopyBytes(region, config);
    const DriverStatus status = cvfcapi_write_flash(call.port, region, range->start);
    // Only a write that completed counts: an overrun or underrun here is a failure, and the driver is then not
    // handed a configuration that the flash does not hold.
    return call.translateComplete(status, "): flash write failed. status=");
}

}  // namespace

SD_API HBA_STATUS CPQFC_QosEnable(HBA_HANDLE handle) { return SwitchQos(__func__, handle, true); }

SD_API HBA_STATUS CPQFC_QosDisable(HBA_HANDLE handle) { return SwitchQos(__func__, handle, false); }

SD_API HBA_STATUS CPQFC_QosGetConfig(HBA_HANDLE handle, HBA_UINT32 qos_config_size, HP_QOS_CONFIG* qos_config) {
    const MutableByteView config = Out(qos_config, qos_config_size);
    return HandlePhysical(
        __func__, handle, {HasUsableSize(config), HasSignature(config)}, [&](const HbaCall& call) -> HBA_STATUS {
            const bool fromFlash = IsForFlash(config);
            Clear(config);
            const auto range = fromFlash ? FindQosRegion(call) : std::nullopt;
            if (fromFlash && !range) return HBA_STATUS_ERROR;
            const DriverStatus status = range
                                            ? cvfcapi_read_flash(call.port, config.clamp(0, range->size), range->start)
                                            : cvfcapi_get_qos_config(call.port, config);
            return call.translateComplete(status, kFailed);
        });
}

SD_API HBA_STATUS CPQFC_QosSetConfig(HBA_HANDLE handle, HBA_UINT32 qos_config_size, HP_QOS_CONFIG* qos_config) {
    const ByteView config = In(qos_config, qos_config_size);
    const auto checks = {HasUsableSize(config), HasSignature(config), HasVersion(config), HasChecksum(config)};
    return HandlePhysical(__func__, handle, checks, [&](const HbaCall& call) {
        if (IsForFlash(config)) {
            if (const HBA_STATUS failure = StoreInFlash(call, config)) return failure;
        }
        return call.translate(cvfcapi_set_qos_config(call.port, config), "): driver cache failed. status=");
    });
}

}  // namespace cvsdm
