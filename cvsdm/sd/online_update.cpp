// New firmware without a reboot: the update mode, its token, and the activation.
#include "cvsdm/sd/online_update.hpp"

#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/flash_token.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/driver/versions.hpp"
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {

std::atomic<bool> ofu_enabled = false;

SD_API SD_UINT32 SDGetFlashUpdateCapabilities(int Device, SD_UINT16, SD_PUINT64 pCapabilities) {
    const SdRules rules{.before = {{pCapabilities != nullptr}}, .physicalOnly = true, .chips = kCurrentChips};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        if (call.port.adapter().running_fw_attributes == 0) {
            return call.fail(SD_ERR_NOT_SUPPORTED, "): Driver not supported.");
        }
        *pCapabilities |= SD_CAPABILITY_ONLINE_UPDATE;
        ofu_enabled = true;
        return SD_OK;
    });
}

SD_API SD_UINT32 SDStartFlashUpdate(int Device, SD_UINT16, SD_PINT32 pToken) {
    // A missing token is refused: the token taken would have nowhere to go, and could never be given back.
    const SdRules rules{.physicalOnly = true, .chips = kCurrentChips, .after = {{pToken != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        const DriverStatus status = TakeFlashToken(call.port, *pToken);
        if (status == kDriverBusy) return call.fail(SD_ERR_SESSION_IN_PROGRESS, "): token exists.");
        cvfcapi_get_active_image_set(call.port);
        return call.translate(status);
    });
}

SD_API SD_UINT32 SDSendFlashUpdateFWAttributes(int Device, SD_UINT16, SD_UINT64 Attributes, SD_UINT32 OutageDuration) {
    return Serve(__func__, Device, {.physicalOnly = true, .chips = kCurrentChips}, [&](const SdCall& call) {
        call.port.adapter().new_fw_attributes = Attributes;
        call.port.adapter().outage = OutageDuration;
        return SD_OK;
    });
}

SD_API SD_UINT32 SDOnlineActivateFlashUpdate(int Device, SD_UINT16) {
    return Serve(__func__, Device, {.physicalOnly = true, .chips = kCurrentChips}, [](const SdCall& call) {
        const cv_hw_info& adapter = call.port.adapter();
        if (adapter.running_fw_attributes != adapter.new_fw_attributes) {
            return call.fail(SD_ERR_NOT_ACTIVATED, "): FW attributes not matching, reset disallowed.");
        }
        cv_flash_update_caps caps{.capabilities = adapter.new_fw_attributes, .outage_duration = adapter.outage};
        if (const DriverStatus status = cvfcapi_flash_update_capabilities(call.port, caps, true)) {
            return call.fail(SD_ERR_NOT_ACTIVATED, "): flash update capabilities failed", " status=", Hex{status});
        }
        if (cvfcapi_is_region_reset_needed(call.port, kRegionFirmware) != kDriverOk) {
            return call.fail(SD_ERR_NOT_SUPPORTED, "): Reset not allowed for Region=", Hex{kRegionFirmware});
        }
        const DriverStatus status = cvfcapi_reset_region(call.port, kRegionFirmware);
        if (status != kDriverOk) call.error("): Reset failed for Region=", Hex{kRegionFirmware});
        return SDXlateSDMErr(status, 0);
    });
}

SD_API SD_UINT32 SDEndFlashUpdate(int Device, SD_UINT16, SD_INT32 Token) {
    return Serve(__func__, Device, {.physicalOnly = true, .chips = kCurrentChips}, [&](const SdCall& call) {
        if (!HasValidFlashToken(call.port)) return call.fail(SD_ERR_SESSION_EXPIRED, "): token expired.");
        const DriverStatus status = cvfcapi_clear_fut(call.port, Token);
        ofu_enabled = false;
        return call.translate(status);
    });
}

}  // namespace cvsdm
