#include "mgapi/common/src/flash/converged_vpd.hpp"

#include <algorithm>
#include <array>

#include "mgapi/common/src/device/vpd.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/version_text.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "support/clock.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;

constexpr int kReadAttempts = 18;
constexpr std::chrono::seconds kReadPause{5};

constexpr std::array kVpdRegions{kRegionConvergedVpd,
                                 kRegionVpd0,
                                 kRegionVpd1,
                                 kRegionVpd2,
                                 kRegionVpd3,
                                 kRegionAnvilVpd0Secondary,
                                 kRegionAnvilVpd1Secondary,
                                 kRegionAnvilVpd2Secondary,
                                 kRegionAnvilVpd3Secondary,
                                 kRegionVpd0Secondary,
                                 kRegionVpd1Secondary,
                                 kRegionVpd2Secondary,
                                 kRegionVpd3Secondary};

int32_t g_VpdUpdateRetCode = 0;

int CheckVpd(ByteView vpd) {
    if (IsBlankVpd(vpd)) return kVpdBlank;
    return VerifyVpdTags(vpd) == 0 ? kSuccess : kVpdCorrupted;
}

int LoadWithRetries(const char* routine, const SDMDevice* device, uint32_t region, uint32_t size, Bytes& vpd) {
    if (!device) return kAdapterNotFound;
    if (std::ranges::count(kVpdRegions, region) == 0) {
        TcliDebug("%s: Detected invalid region number, iRegionNo=0x%X", routine, region);
        return kRegionUnreadable;
    }
    if (!CoreZAllocate(vpd, size)) return kOutOfMemory;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const SD_UINT32 status =
            SDGetOptionRomEx(device->DeviceHandle, kOnlyPort, vpd.data(), static_cast<SD_UINT32>(vpd.size()), region);
        if (status == SD_OK) return CheckVpd(vpd);
        TcliDebug("%s: Unable to read region 0x%X (0x%x)", routine, region, status);
        support::Sleep(kReadPause);
    }
    // Not taken for a blank region, which an FC update would pass over as done.
    return kRegionUnreadable;
}

int SetIfPresent(Bytes& vpd, const char* keyword, const std::string& value) {
    const int status = UpdateVpdField(vpd, keyword, value);
    if (status != kVpdFieldUnavailable) return status;
    TcliDebug("VPD field %s does not exist and is not updated", keyword);
    return kSuccess;
}

int SetImageVersion(Bytes& vpd, const std::string& digits) {
    return UpdateVpdField(vpd, "RM", digits) == kSuccess ? kSuccess : UpdateVpdField(vpd, "V9", digits);
}

/// Writes the whole region and reads it back. The device library has made once more a write that the driver refused
/// or that read back different. Returns 0, or the device library's status, SD_ERR_DATA_COMPARE when it did not hold.
int Store(const SDMDevice* device, const Bytes& vpd, uint32_t region, Bytes* written, uint16_t disableReset) {
    const SD_UINT32 status = ReadBack(*device, AppUpdateOptionRomEx2(device, vpd, region, disableReset), region, vpd);
    if (IsWritten(status)) {
        if (written) *written = vpd;
        return kSuccess;
    }
    TcliDebug("Unable to flash VPD region 0x%X (0x%x) (%s)", region, status, SDGetErrorString(status));
    return static_cast<int>(status);
}

int Load(const SDMDevice* device, uint32_t region, Bytes& vpd) {
    const int status = getHBAOptionROMInfos(device, vpd, region);
    return status != kSuccess ? status : CheckVpd(vpd);
}

/// `update(region, written)` updates one copy.
template <typename Update>
int UpdateTwins(const SDMDevice* device, uint32_t first, uint32_t second, uint32_t size, uint16_t disableReset,
                Update update) {
    // Taken before either copy is written, so that keeping the good one cannot fail afterwards.
    Bytes good;
    if (!CoreZAllocate(good, size)) return kOutOfMemory;
    const auto restore = [&](uint32_t region) { return Store(device, good, region, nullptr, disableReset); };
    const int status = update(first, &good);
    if (status == kVpdBlank || status == kVpdCorrupted) {
        const int twin = update(second, &good);
        if (twin != kSuccess) return IsVpdUnrecorded(twin) ? twin : status;
        return restore(first);
    }
    if (status != kSuccess) return status;

    const int twin = update(second, nullptr);
    // A single-port adapter has no second copy.
    if (twin == kVpdBlank) return kSuccess;
    return twin == kVpdCorrupted ? restore(second) : twin;
}

int Logged(const char* routine, uint32_t region, int status) {
    const char* remark = status == kVpdCorrupted ? " (corrupted)" : status == kVpdBlank ? " (blank)" : "";
    TcliDebug("%s: Region 0x%X, status=%d%s", routine, region, status, remark);
    return status;
}

}  // namespace

int CheckForValidVpdRegion(const SDMDevice* device, uint32_t region, uint32_t size) {
    Bytes vpd;
    return LoadWithRetries(__func__, device, region, size, vpd);
}

int UpdateK4KVpdRegion(const SDMDevice* device, const MultibootVersions& versions, uint32_t region, uint32_t size,
                       Bytes* written, uint16_t disableReset) {
    Bytes vpd;
    if (const int status = LoadWithRetries(__func__, device, region, size, vpd)) return status;
    const formats::Version image = multiboot::kNewImage.load(versions);
    if (UpdateVpdField(vpd, "RM", VpdImageVersion(image)) != kSuccess) {
        if (const int status = SetIfPresent(vpd, "V9", VpdImageVersion(image))) return status;
    }
    if (SetIfPresent(vpd, "VV", VpdFamilyVersion(image)) != kSuccess) return kVpdKeywordWriteFailed;
    // A refused write leaves the old versions in place, and one that did not hold leaves a damaged VPD: either is
    // reported rather than passed as an update.
    return Store(device, vpd, region, written, disableReset);
}

int UpdateAndRestoreK4KVPD(const SDMDevice* device, const MultibootVersions& versions, uint32_t size,
                           uint16_t disableReset) {
    return Logged(__func__, kRegionConvergedVpd,
                  UpdateK4KVpdRegion(device, versions, kRegionConvergedVpd, size, nullptr, disableReset));
}

int UpdateAndRestoreTundraFcVPD(const SDMDevice* device, const MultibootVersions& versions, uint32_t size,
                                uint32_t region, uint16_t disableReset) {
    const int status =
        Logged(__func__, region, UpdateK4KVpdRegion(device, versions, region, size, nullptr, disableReset));
    return status == kVpdBlank ? kSuccess : status;
}

bool IsVpdUnrecorded(int status) {
    // The readers give these for a region that the layout lists; one that it lacks reads as blank or is not asked for.
    const bool unreadable = status == kRegionUnreadable || status == kRegionInvalid || status == kLayoutUnreadable;
    return unreadable || static_cast<uint32_t>(status) > SD_ERR_BASE;
}

void UpdateVpdRetCode(int32_t status) { g_VpdUpdateRetCode = status; }

int32_t GetVpdUpdateRetCode() { return g_VpdUpdateRetCode; }

int UpdateFCVpdRegion(const SDMDevice* device, const MultibootVersions& versions, uint32_t region, uint32_t size,
                      Bytes* written, uint16_t disableReset) {
    if (!device) return kAdapterNotFound;
    if (region != kRegionVpd0 && region != kRegionVpd1) return kRegionUnreadable;
    Bytes vpd;
    if (!CoreZAllocate(vpd, size)) return kOutOfMemory;
    if (const int status = Load(device, region, vpd)) return status;

    const std::pair<const char*, std::string> fields[] = {
        {"V1", VpdBootVersion(multiboot::kNewEfi.load(versions))},
        {"V3", VpdFirmwareVersion(multiboot::kNewRiscFirmware.load(versions))},
        {"V4", VpdBootVersion(multiboot::kNewBios.load(versions))},
        {"V5", VpdBootVersion(multiboot::kNewFCode.load(versions))},
    };
    for (const auto& [keyword, value] : fields) {
        if (const int status = SetIfPresent(vpd, keyword, value)) return status;
    }
    if (const int status = SetImageVersion(vpd, VpdImageVersion(multiboot::kNewImage.load(versions)))) return status;
    return Store(device, vpd, region, written, disableReset);
}

int UpdateNicVpdRegion(const SDMDevice* device, ByteView image, uint32_t region, uint32_t size, Bytes* written,
                       uint16_t disableReset) {
    if (!device) return kAdapterNotFound;
    if (region != kRegionNicVpd0 && region != kRegionNicVpd1) return kWrongRegion;
    Bytes vpd;
    if (!CoreZAllocate(vpd, size)) return kOutOfMemory;
    if (const int status = Load(device, region, vpd)) return status;
    if (const int status = SetImageVersion(vpd, ILT_Header_GetImageVersionNoSeparator(image))) return status;
    return Store(device, vpd, region, written, disableReset);
}

int UpdateAndRestoreFCVpds(const SDMDevice* device, const MultibootVersions& versions, uint32_t size,
                           uint16_t disableReset) {
    return UpdateTwins(device, kRegionVpd0, kRegionVpd1, size, disableReset, [&](uint32_t region, Bytes* written) {
        return UpdateFCVpdRegion(device, versions, region, size, written, disableReset);
    });
}

int UpdateAndRestoreNicVpds(const SDMDevice* device, ByteView image, uint32_t size, uint16_t disableReset) {
    return UpdateTwins(device, kRegionNicVpd0, kRegionNicVpd1, size, disableReset,
                       [&](uint32_t region, Bytes* written) {
                           return UpdateNicVpdRegion(device, image, region, size, written, disableReset);
                       });
}

}  // namespace mgapi
