// A port's two stored images, NVRAM and VPD: through the driver on the older chips, as flash regions on the others.
#include "cvsdm/driver/nvram.hpp"

#include "cvsdm/common/port_regions.hpp"
#include "cvsdm/driver/busy_retry.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/sd/frame.hpp"
#include "support/checksum.hpp"

namespace cvsdm {
namespace {

// These keep one larger VPD for the whole adapter.
constexpr ChipSet kSharedVpdChips = kChips8021And8044 | kChip8031;
constexpr uint32_t kSharedVpdRegion = 129;
constexpr size_t kSharedVpdSize = 1024;

constexpr const char* kNoActiveRegions = "): failed to get active regions. ret=";
constexpr const char* kNoSuchRegion = "): No such Region=";

template <typename View>
View CutToNvramSize(const SdCall& call, View image) {
    if (image.size() > SD_NVRAM_SIZE) call.info("): resizing HCPX4XX request from=", image.size());
    return image.clamp(0, SD_NVRAM_SIZE);
}

SD_UINT32 ReadNvram(const SdCall& call, MutableByteView image) {
    if (!call.port.isIn(kFlashLayoutChips)) {
        return call.translate(RetryWhileBusy([&] { return cvfcapi_get_nvram(call.port, image); }));
    }
    const ActiveCopy active = QueryActiveCopy(call.port);
    if (active.status != kDriverOk) return call.check(active.status, kNoActiveRegions);
    const uint32_t region = NvramRegion(call.port, active.copy);
    const auto range = FindRegion(call.port, region);
    if (!range) return call.fail(SD_ERR_UNKNOWN, kNoSuchRegion, Hex{region});
    return call.translate(RetryWhileBusy([&] { return cvfcapi_read_flash(call.port, image, range->start); }));
}

// A dual-copy chip gets the copy that is not in use; switching to it is the caller's business.
SD_UINT32 SelectNvramToWrite(const SdCall& call, uint32_t& region) {
    const ActiveCopy active = QueryActiveCopy(call.port);
    if (active.status != kDriverOk) return call.translate(active.status, kNoActiveRegions);
    if (!active.recorded) {
        return call.fail(SD_ERR_INVALID_CONFIG,
                         "): invalid aux image status, primary or secondary region is not active for nvram.");
    }
    const bool secondary = call.port.isIn(kDualCopyChips) && active.copy == RegionCopy::kPrimary;
    region = NvramRegion(call.port, secondary ? RegionCopy::kSecondary : RegionCopy::kPrimary);
    return SD_OK;
}

void StoreChecksum(MutableByteView image) {
    const size_t words = image.size() / sizeof(uint32_t);
    if (words >= 2) support::SealSum32(image, (words - 1) * sizeof(uint32_t));
}

SD_UINT32 WriteSingleCopy(const SdCall& call, ByteView image, uint32_t region) {
    const auto range = FindRegion(call.port, region);
    if (!range) return call.fail(SD_ERR_INVALID_PARAMETER, kNoSuchRegion, Hex{region});
    if (image.size() < range->size) {
        return call.fail(SD_ERR_BUFFER_TOO_SMALL, ": small BufferSize, actual size=", Hex{range->size});
    }
    if (image.size() > range->size) {
        return call.fail(SD_ERR_ROM_TOO_BIG, "): buffer too big, actual size=", Hex{range->size});
    }
    return call.translate(cvfcapi_write_flash(call.port, image, range->start));
}

/// Shortens `vpd` when the driver has less.
SD_UINT32 ReadVpd(const SdCall& call, Bytes& vpd) {
    if (!call.port.isIn(kFlashLayoutChips)) {
        uint32_t length = 0;
        const DriverStatus status = RetryWhileBusy([&] { return cvfcapi_get_vpd(call.port, vpd, length); });
        vpd.resize(std::min<size_t>(vpd.size(), length));
        return call.translate(status);
    }
    const ActiveCopy active = QueryActiveCopy(call.port);
    if (active.status != kDriverOk) return call.check(active.status, kNoActiveRegions);
    const uint32_t region = call.port.isIn(kSharedVpdChips) ? kSharedVpdRegion : VpdRegion(call.port, active.copy);
    const auto range = FindRegion(call.port, region);
    if (!range) return call.fail(SD_ERR_INVALID_PARAMETER, kNoSuchRegion, Hex{region});
    const MutableByteView stored = MutableByteView(vpd).clamp(0, range->size);
    return call.translate(RetryWhileBusy([&] { return cvfcapi_read_flash(call.port, stored, range->start); }));
}

}  // namespace

SD_API SD_UINT32 SDGetNVRam(int Device, SD_UINT16, SD_UINT32, SD_PVOID pBuffer, SD_UINT32 BufferSize) {
    return Serve(__func__, Device, {.before = {{pBuffer && BufferSize != 0}}}, [&](const SdCall& call) {
        const MutableByteView image = CutToNvramSize(call, Out(pBuffer, BufferSize));
        if (const SD_UINT32 failure = ReadNvram(call, image)) return failure;
        call.dump(kDebugInfo, ": after vmkMgmt callback. NVRAM data dump:", image);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDUpdateNVRam(int Device, SD_UINT16 DisableReset, SD_UINT32, SD_PVOID pBuffer, SD_UINT32 BufferSize) {
    const SdRules rules{.before = {{pBuffer && BufferSize != 0}}, .physicalOnly = true};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        const MutableByteView image = Out(pBuffer, BufferSize);
        const bool inFlashRegion = call.port.isIn(kFlashLayoutChips);
        uint32_t region = 0;
        SD_UINT32 written = SD_OK;
        if (!inFlashRegion) {
            written = call.translate(cvfcapi_set_nvram(call.port, CutToNvramSize(call, image)));
        } else if (const SD_UINT32 failure = SelectNvramToWrite(call, region)) {
            return failure;
        } else {
            StoreChecksum(image);
            written = call.port.isIn(kDualCopyChips)
                          ? SDUpdateOptionRomEx2(Device, DisableReset, pBuffer, BufferSize, region)
                          : WriteSingleCopy(call, image, region);
        }
        if (written != SD_OK) return written;
        if (DisableReset) {
            call.info("): Reset disabled by App for NVRAM ret=", Hex{written});
            return SD_OK;
        }
        if (!inFlashRegion) return SD_OK;
        return call.check(cvfcapi_reset_region(call.port, region), "): Reset failed. status=");
    });
}

SD_API SD_UINT32 SDGetVpd(int Device, SD_UINT16, SD_PVOID pBuffer, SD_PUINT32 pBufferSize) {
    return Serve(__func__, Device, {.before = {{pBuffer && pBufferSize && *pBufferSize != 0}}},
                 [&](const SdCall& call) {
                     Bytes vpd(call.port.isIn(kSharedVpdChips) ? kSharedVpdSize : kVpdSize);
                     if (const SD_UINT32 failure = ReadVpd(call, vpd)) return failure;
                     CopyBytes(Out(pBuffer, *pBufferSize), vpd);
                     return SD_OK;
                 });
}

SD_API SD_UINT32 SDUpdateVpd(int Device, SD_UINT16, const void* pBuffer, SD_PUINT32 pBufferSize) {
    const SdRules rules{.before = {{pBuffer && pBufferSize && *pBufferSize != 0}},
                        .physicalOnly = true,
                        .chips = kOlderChips,
                        .chipRefusal = "): Adapter not supported."};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        return call.translate(cvfcapi_set_vpd(call.port, In(pBuffer, *pBufferSize)));
    });
}

// A missing image reads as an empty one: there is nothing to read through.
SD_API SD_UINT32 SDGetVariableValue(int Device, const void* pNVRam, EnumNVRAMVar parmNumber) {
    return Serve(__func__, Device, {},
                 [&](const SdCall&) { return cvfcapi_get_nvram_param(In(pNVRam, SD_NVRAM_SIZE), parmNumber); });
}

// A missing image is refused rather than written through.
SD_API SD_UINT32 SDSetVariableValue(int Device, SD_PVOID pNVRam, EnumNVRAMVar parmNumber, SD_UINT32 dwSetValue) {
    return Serve(__func__, Device, {.after = {{pNVRam != nullptr}}}, [&](const SdCall&) {
        return SDXlateSDMErr(cvfcapi_set_nvram_param(Out(pNVRam, SD_NVRAM_SIZE), parmNumber, dwSetValue), 0);
    });
}

SD_API SD_UINT32 SDReloadNvramAndInitFw(int Device, SD_UINT16) {
    return Serve(__func__, Device, {.physicalOnly = true}, [](const SdCall& call) {
        const DriverStatus status = cvfcapi_reset_region(call.port, kRegionFirmware);
        if (status != kDriverOk) call.error("): Reset failed for Region=", Hex{kRegionFirmware});
        return status;
    });
}

}  // namespace cvsdm
