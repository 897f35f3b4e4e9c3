// Listing, reading and writing the regions of an adapter's flash.
#include "cvsdm/common/port_regions.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/flash_token.hpp"
#include "cvsdm/driver/versions.hpp"
#include "cvsdm/sd/boot_code.hpp"
#include "cvsdm/sd/frame.hpp"
#include "cvsdm/sd/online_update.hpp"

namespace cvsdm {
namespace {

using RegionList = std::span<const uint32_t>;

constexpr uint32_t kNoRegion = 0;

// The older writer's regions: those whose BIOS settings it preserves, and those that it writes as they come.
constexpr uint32_t kPreservedRegions[] = {1, 2, 3, 4, 5, 6, 7, 255};
constexpr uint32_t kPlainRegions[] = {19, 41, 42, 43, 44, 45, 46, 64, 65, 69, 70, 71};

// The regions whose versions the driver reports, for the older and the current writer.
constexpr uint32_t kOlderVersionedRegions[] = {1, 7};
constexpr uint32_t kVersionedRegions[] = {1, 2, 7, 9, 116, 151, 162, 164};

// The regions that need the token during an online update.
constexpr uint32_t kTwoImageProtectedRegions[] = {1, 2, 7, 9, 102, 103, 158, 159, 209, 211, 240, 241};
constexpr uint32_t kDualCopyProtectedRegions[] = {1,   2,   7,   9,   10,  17,  102, 103, 158, 159, 207, 209,
                                                  210, 211, 240, 241, 257, 258, 259, 261, 262, 264, 265, 266};

constexpr const char* kNoSuchRegion = "): No such Region=";
constexpr const char* kTooBig = "): buffer too big, actual size=";
constexpr const char* kWriteFailed = "): Unable to write data to flash.";

bool IsListed(RegionList regions, uint32_t region) { return std::ranges::find(regions, region) != regions.end(); }

bool NeedsToken(const cv_priv_db& port, uint32_t region) {
    if (!ofu_enabled) return false;
    if (port.isIn(kTwoImageChips)) return IsListed(kTwoImageProtectedRegions, region);
    return port.isIn(kDualCopyChips) && IsListed(kDualCopyProtectedRegions, region);
}

// Without a reset the driver would go on reporting the old versions.
void AnnounceWithoutReset(const SdCall& call, uint32_t region, RegionList versioned) {
    if (!IsListed(versioned, region)) {
        call.info("): Reset disabled by App for Region=", Hex{region});
        return;
    }
    const DriverStatus status = cvfcapi_reset_region(call.port, kActivateVersionRefresh);
    call.info("): Updated versions in driver database, ret=", Hex{status});
}

DriverStatus ResetIfNeeded(const cv_priv_db& port, uint32_t region) {
    if (cvfcapi_is_region_reset_needed(port, region) != kDriverOk) return kDriverOk;
    return cvfcapi_reset_region(port, region);
}

void RefreshConvergedVersions(const cv_priv_db& port, uint32_t region) {
    if (!port.isIn(kChip8001)) return;
    if (region == kRegionNicBootCode) cvfcapi_get_nic_bootcode_version(port);
    if (region == kRegionMpiFirmware || region == kRegionEdcFirmware) {
        cvfcapi_query_adapter_versions(port);
        cvfcapi_get_flash_mpi_edc_versions(port);
    }
}

SD_UINT32 WriteOlderRegion(const SdCall& call, MutableByteView data, uint32_t region, FlashRange range) {
    if (IsListed(kPreservedRegions, region)) return cvfcapi_preserve_update_flash(call.port, data, region, range);
    const DriverStatus status = cvfcapi_write_flash(call.port, data, range.start);
    if (status != kDriverOk) call.error("): write flash failed for Region=", Hex{region});
    return SDXlateSDMErr(status, 0);
}

// The NVRAM and VPD of all ports share flash blocks and change copies together, so the new blocks of one copy are
// the blocks of the other with the caller's data put in.
SD_UINT32 WriteFromPartner(const SdCall& call, ByteView data, FlashRange range, uint32_t partnerRegion) {
    const auto partner = FindRegion(call.port, partnerRegion);
    if (data.size() != range.size)
        return call.fail(SD_ERR_INVALID_REQUEST, "): Invalid size, actual size=", range.size);
    if (!partner) return call.fail(SD_ERR_INVALID_REQUEST, kNoSuchRegion, Hex{partnerRegion});

    const FlashRange source = WidenToBlocks(call.port, *partner);
    const FlashRange destination = WidenToBlocks(call.port, range);
    const uint64_t offset = partner->start - source.start;
    if (partner->size != range.size || offset != range.start - destination.start) {
        return call.fail(SD_ERR_INVALID_REQUEST, "): layout differs from that of Region=", Hex{partnerRegion});
    }

    Bytes blocks(source.size);
    if (const DriverStatus status = cvfcapi_read_flash(call.port, blocks, source.start)) {
        return call.fail(status, "): Unable to retrieve rsize");
    }
    MutableByteView(blocks).writeBytes(offset, data);
    return call.translate(cvfcapi_write_flash(call.port, blocks, destination.start), kWriteFailed);
}

SD_UINT32 ActivateWrittenRegion(const SdCall& call, uint32_t region) {
    const bool resets = call.port.isIn(kCurrentChips) ? !ofu_enabled : call.port.isIn(kFlashLayoutChips);
    if (!resets) return SD_OK;
    if (const SD_UINT32 failure = call.translate(ResetIfNeeded(call.port, region), kWriteFailed)) return failure;
    RefreshConvergedVersions(call.port, region);
    return SD_OK;
}

}  // namespace

SD_API SD_UINT32 SDGetOptionRomLayout(int Device, SD_UINT16, PSDM_OPT_ROM_LAYOUT pLayout) {
    return Serve(__func__, Device, {.after = {{pLayout != nullptr}}}, [&](const SdCall& call) {
        const cv_hw_info& adapter = call.port.adapter();
        const size_t count = adapter.flt.size();
        const bool fits = pLayout->NoOfRegions >= count;
        pLayout->NoOfRegions = static_cast<SD_UINT32>(count);
        if (!fits) return SD_ERR_BUFFER_TOO_SMALL;

        pLayout->Size = adapter.flt_header.length;
        const auto entries = Entries(pLayout->Region, count);
        for (size_t i = 0; i < count; ++i) entries[i] = {.Region = adapter.flt[i].code, .Size = adapter.flt[i].size};
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetOptionRomEx(int Device, SD_UINT16, SD_PVOID pBuffer, SD_UINT32 BufferSize, SD_UINT32 Region) {
    return Serve(__func__, Device, {}, [&](const SdCall& call) {
        const auto range = FindRegion(call.port, Region);
        if (!range) return call.fail(SD_ERR_INVALID_REQUEST, kNoSuchRegion, Hex{Region});
        if (BufferSize < range->size) {
            return call.fail(SD_ERR_BUFFER_TOO_SMALL, "): buffer too small, actual size=", Hex{range->size});
        }
        const DriverStatus status = cvfcapi_read_flash(call.port, Out(pBuffer, range->size), range->start);
        return call.check(status, kCallbackFailed) == kDriverOk ? SD_OK : SD_ERR_UNKNOWN;
    });
}

SD_API SD_UINT32 SDUpdateOptionRomEx(int Device, SD_UINT16 DisableReset, SD_PVOID pBuffer, SD_UINT32 BufferSize,
                                     SD_UINT32 Region) {
    const SdRules rules{.physicalOnly = true,
                        .chips = kAllChips - kChips8021And8044,
                        .chipRefusal = "): Not supported for HCP8021/HCP8044."};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        const auto range = FindRegion(call.port, Region);
        if (!range) return call.fail(SD_ERR_UNKNOWN, kNoSuchRegion, Hex{Region});
        if (BufferSize > range->size) return call.fail(SD_ERR_ROM_TOO_BIG, kTooBig, Hex{range->size});
        if (!IsListed(kPreservedRegions, Region) && !IsListed(kPlainRegions, Region)) {
            const SD_UINT32 refusal = Region == kNoRegion ? SD_ERR_ROM_INVALID_REGION : SD_ERR_INVALID_PARAMETER;
            return call.fail(refusal, "): Invalid Region=", Hex{Region});
        }

        const SD_UINT32 written = WriteOlderRegion(call, Out(pBuffer, BufferSize), Region, *range);
        if (DisableReset) AnnounceWithoutReset(call, Region, kOlderVersionedRegions);
        if (DisableReset || written != SD_OK || !call.port.isIn(kChip8001)) return written;

        if (const DriverStatus status = ResetIfNeeded(call.port, Region)) {
            return call.fail(SDXlateSDMErr(status, 0), "): Reset failed for Region=", Hex{Region});
        }
        RefreshConvergedVersions(call.port, Region);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDUpdateOptionRomEx2(int Device, SD_UINT16 DisableReset, const void* pBuffer, SD_UINT32 BufferSize,
                                      SD_UINT32 Region) {
    return Serve(__func__, Device, {.physicalOnly = true}, [&](const SdCall& call) {
        const auto range = FindRegion(call.port, Region);
        if (!range) return call.fail(SD_ERR_UNKNOWN, kNoSuchRegion, Hex{Region});
        if (Region == kNoRegion) return call.fail(SD_ERR_ROM_INVALID_REGION, "): Invalid Region=", Hex{Region});
        if (NeedsToken(call.port, Region) && !HasValidFlashToken(call.port)) {
            return call.fail(SD_ERR_TOKEN_NOT_SET, "): no token for Region=", Hex{Region});
        }

        const ByteView data = In(pBuffer, BufferSize);
        if (const auto partner = PartnerRegion(Region); partner && call.port.isIn(kDualCopyChips)) {
            return WriteFromPartner(call, data, *range, *partner);
        }
        if (BufferSize > range->size) return call.fail(SD_ERR_ROM_TOO_BIG, kTooBig, Hex{range->size});
        if (const DriverStatus status = cvfcapi_write_flash(call.port, data, range->start)) {
            return call.translate(status, kWriteFailed);
        }
        if (!DisableReset) return ActivateWrittenRegion(call, Region);
        AnnounceWithoutReset(call, Region, kVersionedRegions);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetActiveRegions(int Device, SD_UINT16, PSD_ACTIVE_REGIONS pActiveRegions) {
    const SdRules rules{.after = {{pActiveRegions != nullptr, "): invalid parameters."}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        *pActiveRegions = {};
        if (!call.port.isIn(kCurrentChips)) return call.fail(SD_ERR_NOT_SUPPORTED, "): Card not supported.");
        cv_active_regions active{};
        if (const SD_UINT32 failure = call.translate(cvfcapi_get_active_regions(call.port, active))) return failure;
        pActiveRegions->ActiveGlobalRegions = active.ActiveGlobalRegions;
        pActiveRegions->ActiveBoardConfig = active.ActiveBoardConfig;
        pActiveRegions->ActiveVpdNvram = active.ActiveVpdNvram;
        pActiveRegions->ActiveNpivConfig01 = active.ActiveNpivConfig01;
        pActiveRegions->ActiveNpivConfig23 = active.ActiveNpivConfig23;
        return SD_OK;
    });
}

}  // namespace cvsdm
