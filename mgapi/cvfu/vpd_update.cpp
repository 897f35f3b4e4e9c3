#include "mgapi/cvfu/vpd_update.hpp"

#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/flash/version_text.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "mgapi/cvfu/vpd.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::Bytes;

struct VersionKeyword {
    const char* keyword;
    multiboot::Fields source;
    std::string (*text)(const formats::Version&);
    // The log calls a keyword by one name when it is set, one when it is absent and one when it fails.
    const char* newName;
    const char* absentName;
    const char* failedName;
};

constexpr VersionKeyword kKeywords[] = {
    {"V1", multiboot::kNewEfi, VpdBootVersion, "FCoE EFI", "FC EFI", "FC EFI"},
    {"V3", multiboot::kNewRiscFirmware, VpdFirmwareVersion, "FCoE Firmware", "FCoE Firmware", "FC Firmware"},
    {"V4", multiboot::kNewBios, VpdBootVersion, "FC BIOS", "FC BIOS", "FC BIOS"},
    {"V5", multiboot::kNewFCode, VpdBootVersion, "FC FCODE", "FC FCODE", "FC FCODE"},
};

CVFU_STATUS Refuse(CVFU_STATUS status, const char* reason) {
    cvfuDebug("UpdateK4KVpdRegion: %s", reason);
    return status;
}

CVFU_STATUS Load(const HostPort& port, uint32_t region, Bytes& vpd) {
    if (const CVFU_STATUS status = cvfuGetHBAOptionROMInfos(port, vpd, region)) {
        cvfuDebug("UpdateK4KVpdRegion: getHBAOptionROMInfos failed, returns %d", status);
        return status;
    }
    cvfuDebug("UpdateK4KVpdRegion: Get VPD completed successfully!");
    if (cvfuIsBlankVpd(vpd)) return Refuse(CVFU_VPD_BLANK, "Detected a blank VPD!");
    if (cvfuVerifyVpdStartTag(vpd) != CVFU_OK) return Refuse(CVFU_VPD_INVALID, "No start tag found");
    if (cvfuVerifyVpdEndTag(vpd) != CVFU_OK) return Refuse(CVFU_VPD_INVALID, "No end tag found");
    return CVFU_OK;
}

CVFU_STATUS SetComponentVersions(Bytes& vpd, const MultibootVersions& versions) {
    for (const VersionKeyword& each : kKeywords) {
        const std::string value = each.text(each.source.load(versions));
        cvfuDebug("UpdateK4KVpdRegion: New %s Version=%s", each.newName, value.c_str());
        const CVFU_STATUS status = cvfuUpdateVpdField(vpd, each.keyword, value);
        if (status == CVFU_VPD_KEYWORD_MISSING) {
            cvfuDebug("UpdateK4KVpdRegion: %s Version field does not exist and not updated", each.absentName);
        } else if (status != CVFU_OK) {
            cvfuDebug("UpdateK4KVpdRegion: Failed to update %s Version, status=%d", each.failedName, status);
            return status;
        }
    }
    return CVFU_OK;
}

CVFU_STATUS SetImageVersion(Bytes& vpd, uint32_t deviceID, const formats::Version& version) {
    const std::string digits = VpdImageVersion(version);
    cvfuDebug("UpdateK4KVpdRegion: New Flash Image Version=%s", digits.c_str());
    if (cvfuUpdateVpdField(vpd, "RM", digits) == CVFU_OK) return CVFU_OK;
    const bool knowsV9 = cvfuIsTundraDevice(deviceID) || cvfuIsSteppeDevice(deviceID);
    if (knowsV9 && cvfuUpdateVpdField(vpd, "V9", digits) == CVFU_OK) return CVFU_OK;

    std::string keyword;
    if (const CVFU_STATUS status = cvfuFindEmbeddedFFVTag(vpd, keyword)) {
        cvfuDebug("UpdateK4KVpdRegion: No Flash Image Version tag found (both checked)");
        cvfuDebug("UpdateK4KVpdRegion: UpdateVpdField failed, returns %d", status);
        return status;
    }
    const std::string value = VpdFamilyVersion(version);
    cvfuDebug("UpdateK4KVpdRegion: Use alternage Flash Image Version tag %s=%s", keyword.c_str(), value.c_str());
    const CVFU_STATUS status = cvfuUpdateVpdField(vpd, keyword, value);
    if (status != CVFU_OK) cvfuDebug("UpdateK4KVpdRegion: Failed to update Flash Image Version, status=%d", status);
    return status;
}

CVFU_STATUS Refresh(const HostPort& port, const MultibootVersions& versions, uint32_t region, Bytes& vpd) {
    if (const CVFU_STATUS status = Load(port, region, vpd)) return status;
    if (const CVFU_STATUS status = SetComponentVersions(vpd, versions)) return status;
    if (const CVFU_STATUS status = SetImageVersion(vpd, port.deviceID(), multiboot::kNewImage.load(versions)))
        return status;
    cvfuDebug("UpdateK4KVpdRegion: Updating Region=0x%X to HBA...", region);
    if (const CVFU_STATUS status = port.write(region, vpd)) {
        cvfuDebug("UpdateK4KVpdRegion: Unable to flash VPD (0x%X).\n", static_cast<unsigned>(status));
        return status;
    }
    cvfuDebug("UpdateK4KVpdRegion: VPD update completes successfully!");
    return CVFU_OK;
}

}  // namespace

CVFU_STATUS cvfuUpdateK4KVpdRegion(const HostPort& port, const MultibootVersions& versions, uint32_t region,
                                   uint32_t size, Bytes* written) {
    cvfuDebug("UpdateK4KVpdRegion: Enter, iRegionNo=0x%X", region);
    if (region != kRegionVpd0 && region != kRegionVpd1 && region != kRegionConvergedVpd) {
        cvfuDebug("UpdateK4KVpdRegion: Detected invalid region number, iRegionNo=0x%X", region);
        return CVFU_NOT_A_VPD_REGION;
    }
    Bytes vpd;
    if (!support::TryResize(vpd, size)) {
        cvfuDebug("UpdateK4KVpdRegion:: Unable to allocate memory for VPD!");
        return CVFU_OUT_OF_MEMORY;
    }
    const CVFU_STATUS status = Refresh(port, versions, region, vpd);
    if (status == CVFU_OK && written) {
        *written = std::move(vpd);
        cvfuDebug("UpdateK4KVpdRegion: VPD data was saved for restore!");
    }
    cvfuDebug("UpdateK4KVpdRegion: Exit, status=%d", status);
    return status;
}

CVFU_STATUS cvfuUpdateAndRestoreTundraVPD(const HostPort& port, const MultibootVersions& versions, uint32_t region,
                                          uint32_t size) {
    cvfuDebug("UpdateAndRestoreK4KVPD: Enter");
    // There is no copy buffer of its own to allocate: the written bytes are moved out of the refresh, so the
    // out-of-memory failure of such a copy cannot occur here.
    Bytes written;
    const CVFU_STATUS status = cvfuUpdateK4KVpdRegion(port, versions, region, size, &written);
    if (status == CVFU_OK) {
        cvfuDebug("UpdateAndRestoreK4KVPD: K4K VPD updated successfully");
    } else {
        cvfuDebug("UpdateK4KVpdRegion: Unable to update PD (0x%X).\n", static_cast<unsigned>(status));
    }
    cvfuDebug("UpdateAndRestoreK4KVPD: Exit, status=%d", status);
    return status;
}

CVFU_STATUS cvfuUpdateAndRestoreK4KVPD(const HostPort& port, const MultibootVersions& versions, uint32_t size) {
    return cvfuUpdateAndRestoreTundraVPD(port, versions, kRegionConvergedVpd, size);
}

}  // namespace mgapi
