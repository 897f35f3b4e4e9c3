// A port's iSCSI and FCoE boot settings.
#include "formats/iscsi_boot.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/registry.hpp"
#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::le16;

static_assert(sizeof(CVFU_BOOTINFO_T) == 136);

void DecodeIscsiFlags(ByteView parameters, uint32_t port, CVFU_BOOTINFO_T& info) {
    const formats::IscsiBootFlags boot = formats::DecodeIscsiBootFlags(parameters, port);
    if (!boot.portKnown)
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuGetPortBootInfo() -  physicalPort value out of range 0..3");
    info.ISCSIFlags = boot.flags;
    info.ISCSIMode = boot.mode;
    if (boot.modeOutOfRange) {
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuGetPortBootInfo() - invalid mode - pBootInfo->ISCSIFlags = 0x%4.4x",
                       info.ISCSIFlags);
    }
}

void DecodeFcoeBoot(ByteView nvram, uint32_t port, CVFU_BOOTINFO_T& info) {
    constexpr size_t kHostParametersOffset = 256;
    constexpr uint16_t kBootFromSan = 0x0008;
    const auto parameters = nvram.read<le16>(kHostParametersOffset);
    if (!parameters) return;
    cvfuDebug("cvfuGetPortBootInfo: Port%u, hostParamBlock=%4.4X", port, parameters->value());
    info.FCBFSEnabled = (parameters->value() & kBootFromSan) != 0;
}

CVFU_STATUS ReadBootInfo(const HostPort& adapter, uint32_t port, CVFU_BOOTINFO_T& info) {
    const ConvergedFamily family = ConvergedFamilyOf(adapter.deviceID());
    if (family == ConvergedFamily::None || family == ConvergedFamily::Pewter) {
        cvfuDebug("cvfuGetPortBootInfo: DeviceID HW not supported");
        return CVFU_UNSUPPORTED_DEVICE;
    }
    Bytes data;
    if (const CVFU_STATUS status = adapter.makeBuffer(kRegionIscsiParameters, data)) return status;
    const CVFU_STATUS iscsiStatus = adapter.read(kRegionIscsiParameters, data);
    if (iscsiStatus == CVFU_OK) DecodeIscsiFlags(data, port, info);
    if (family != ConvergedFamily::K4K) return iscsiStatus;

    const uint32_t nvram = port == 0 ? kRegionNvram0 : kRegionNvram1;
    CVFU_STATUS status = adapter.makeBuffer(nvram, data);
    if (status == CVFU_OK) status = adapter.read(nvram, data);
    if (status == CVFU_OK) DecodeFcoeBoot(data, port, info);
    // A failed iSCSI read must not be hidden by a good FCoE read behind it.
    return iscsiStatus != CVFU_OK ? iscsiStatus : status;
}

}  // namespace
}  // namespace mgapi

CVFU_STATUS cvfuGetPortBootInfo(void* portID, unsigned int deviceID, CVFU_UINT32 physicalPort,
                                CVFU_BOOTINFO_T* pBootInfo) {
    if (!pBootInfo) return CVFU_NULL_ARGUMENT;
    *pBootInfo = {};
    const DEVICE_UPDATE_FUNCTIONS* host = mgapi::SelectDevice(deviceID);
    if (!host) return CVFU_UNSUPPORTED_DEVICE;
    return mgapi::EngineEntry([&] { return mgapi::ReadBootInfo({portID, *host}, physicalPort, *pBootInfo); });
}
