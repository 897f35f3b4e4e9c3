#include "mgapi/common/src/flash/set_update.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/card_types.hpp"
#include "mgapi/common/src/flash/image_file.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/region_layout.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/memory.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::Format;
using support::MutableByteView;

/// The adapter gets this long to settle after each region.
constexpr uint32_t kSecondsAfterRow = 5;
constexpr uint32_t kOutageDuration = 400;
constexpr int kTokenMinutes = 15;

bool IsBootCode(uint32_t region) { return region == kRegionBootCode || region == kRegionBootCodeExpansion; }
bool IsBoardConfig(uint32_t region) { return region == kRegionFcBoardConfig || region == kRegionPepBoardConfig; }

void ShowUpdating(const RowHandler& handler, const FlashComponentVersion& versions) {
    if (handler.region == kRegionFcSoftRom) ShowStep("Updating Adapter FC SoftROM ... ");
    if (!handler.version) return ShowStep("%s", handler.updating);
    const formats::Version version = handler.version->load(versions);
    const int digits = handler.versionDigits;
    ShowStep("%s version %0*d.%0*d.%0*d... ", handler.updating, digits, version.major, digits, version.minor, digits,
             version.subminor);
}

void ShowBootVersions(uint32_t region, const FlashComponentVersion& v) {
    const auto show = [](const char* name, int major, int minor, int subminor) {
        if (major != 0 || minor != 0 || subminor != 0)
            ShowLine("%s version: %02d.%02d.%02d", name, major, minor, subminor);
    };
    if (region == kRegionBootCode) {
        show("BIOS", v.BiosMajorVersion, v.BiosMinorVersion, v.BiosSubminorVersion);
        show("FCode", v.FCodeMajorVersion, v.FCodeMinorVersion, v.FCodeSubminorVersion);
        show("EFI", v.EFIMajorVersion, v.EFIMinorVersion, v.EFISubminorVersion);
    } else if (region == kRegionBootCodeExpansion) {
        show("BIOS Exp.", v.BiosExpMajorVersion, v.BiosExpMinorVersion, v.BiosExpSubminorVersion);
        show("FCode Exp.", v.FCodeExpMajorVersion, v.FCodeExpMinorVersion, v.FCodeExpSubminorVersion);
        show("EFI Exp.", v.EFIExpMajorVersion, v.EFIExpMinorVersion, v.EFIExpSubminorVersion);
    }
}

}  // namespace

SetUpdate::SetUpdate(const SetFamily& family, const SDMDevice& device, const std::string& path)
    : family_(family), subject_(device, path) {
    if (!isOnline()) subject_.useNvramIds();
}

UpdateOutcome SetUpdate::loadImage() {
    if (subject_.device.isVirtual()) return subject_.virtualPort();
    if (isOnline()) {
        if (auto refusal = checkOnlineSupport(); refusal.failed()) return refusal;
    }
    UpdateOutcome read;
    // The combined image is as large as the file's, and taken with it.
    const bool allocated = support::TryAllocate([&] {
        read = isOnline() ? ReadUnpackedImageFile(subject_, image_) : ReadImageFile(subject_, image_);
        if (!read.failed()) combined_.assign(image_.size(), 0);
    });
    return allocated ? read : UpdateOutcome{kOutOfMemory, kNoReadBufferText};
}

UpdateOutcome SetUpdate::checkOnlineSupport() const {
    UpdateSubject nvram = subject_;
    nvram.useNvramIds();
    if (nvram.ssvid != subject_.ssvid) {
        return {kSubsystemIdMismatch, Format("Adapter subsystem vendor Id mismatched (pci ssvid=0x%X nvram ssvid=0x%X)",
                                             subject_.ssvid, nvram.ssvid)};
    }
    if (nvram.ssdid != subject_.ssdid) {
        return {kSubsystemIdMismatch, Format("Adapter subsystem device Id mismatched (pci ssdid=0x%X nvram ssdid=0x%X)",
                                             subject_.ssdid, nvram.ssdid)};
    }
    SD_UINT64 capabilities = 0;
    if (SDGetFlashUpdateCapabilities(subject_.device.DeviceHandle, kOnlyPort, &capabilities) != SD_OK) {
        return {kOnlineUpdateUnsupported, Format("Option is unsupported with this HBA (instance %lu - %s)!",
                                                 subject_.instance, subject_.model.c_str())};
    }
    return {};
}

UpdateOutcome SetUpdate::readLayout() {
    const SD_UINT32 status = QueryRegionLayout(subject_.device, layout_);
    if (status == kNoRoomForLayout) return {kOutOfMemory, kNoReadBufferText};
    return status == SD_OK ? UpdateOutcome{} : subject_.layoutUnreadable();
}

UpdateOutcome SetUpdate::keepBootCode(uint32_t region) { return keep(region, bootCode_, "FC boot code"); }

UpdateOutcome SetUpdate::keepBoardConfig(uint32_t region) { return keep(region, boardConfig_, "FC Brd config"); }

UpdateOutcome SetUpdate::keep(uint32_t region, Bytes& copy, const char* what) const {
    const auto size = layout_.sizeOf(region);
    if (!size) return {};
    if (!support::TryResize(copy, *size)) return {kOutOfMemory, kNoReadBufferText};
    if (SDGetOptionRomEx(subject_.device.DeviceHandle, kOnlyPort, copy.data(), *size, region) == SD_OK) return {};
    return {kRegionUnreadable,
            Format("Unable to read %s region of adapter %d (%s)!", what, subject_.number, subject_.model.c_str())};
}

UpdateOutcome SetUpdate::prepare(const ComponentCheck& checkComponents, const TargetOf& targetOf) {
    ShowStep("Validating Flash Image File... ");
    formats::RowFilter filter;
    int status = checkAndCombine(checkComponents, filter);
    if (status == kSuccess) status = checkLengths();
    UpdateOutcome outcome = status == kSuccess ? plan(filter, targetOf) : subject_.refusedImage(status);
    ShowVerdict(!outcome.failed());
    image_ = Bytes();
    return outcome;
}

int SetUpdate::checkAndCombine(const ComponentCheck& checkComponents, formats::RowFilter& filter) {
    const sHbaIdentifiers adapter = subject_.identifiers();
    if (const int status = family_.checkSequence(image_, family_.sequence)) return status;
    if (const int status = family_.checkHeader(subject_.ssdid, subject_.ssvid, image_, adapter.chipRev)) return status;

    const int16_t cardType = ILT_TundraCardTypeList_GetMyCardTypeFromCardList(image_, subject_.ssdid, subject_.ssvid);
    if (cardType == formats::kCardTypeNotFound) return kCardListMismatch;
    filter = {.cardType = cardType, .chipRevision = adapter.chipRev};

    const int rows = HowManyImagesForCardTypeGeneric(image_, cardType, adapter.chipRev);
    if (!checkComponents(image_, cardType, adapter).allPassed(rows)) return kImageComponentsInvalid;
    const CombineTally tally = family_.combine(combined_, image_, cardType, adapter, adapter.chipRev);
    return tally.allCombined(rows) ? kSuccess : kImageNotCombined;
}

int SetUpdate::checkLengths() const {
    for (const uint32_t region : family_.sequence) {
        const auto size = layout_.sizeOf(region);
        if (const int status = size ? ValidateILTRegionLen(combined_, region, *size) : kSuccess) return status;
    }
    return kSuccess;
}

UpdateOutcome SetUpdate::plan(const formats::RowFilter& filter, const TargetOf& targetOf) {
    if (RequestedRegion() != kRegionAll) return {};
    const formats::ImageLayout table(combined_);
    for (const uint32_t region : family_.sequence) {
        const auto handler = std::ranges::find(family_.handlers, region, &RowHandler::region);
        if (handler == family_.handlers.end()) continue;
        const auto size = layout_.sizeOf(region);
        for (const ILT_Region_t& row : table.rows()) {
            if (row.code() != region) continue;
            if (!size || !filter.takes(row)) {
                TcliDebug("Skipping Region 0x%X", region);
                continue;
            }
            const bool anyRevision = region == kRegionSignature || IsBootCode(region);
            // Firmware for another chip revision ends the update while it is still planned, before any row is
            // written: ending it in the loop would leave the idle set half written.
            if (const int status = anyRevision ? kSuccess : ValidateImageChipRevision(&row, *filter.chipRevision)) {
                TcliDebug("Region 0x%X: Chip version not matched", region);
                if (region == kRegionFirmware) return {status};
                continue;
            }
            if (size_t{row.size()} + tableBehind(row).size() > *size) return subject_.refusedImage(kComponentTooLarge);
            plan_.push_back({&*handler, row, targetOf(region), *size});
        }
    }
    return {};
}

// The image's layout table is stored behind the boot code, where the version queries find it.
ByteView SetUpdate::tableBehind(const ILT_Region_t& row) const {
    return IsBootCode(row.code()) ? ByteView(combined_).clamp(0, ILT_Header_GetTableLength(combined_)) : ByteView{};
}

void SetUpdate::announce() const { subject_.announce(GetNumberOfPortsOnThisHBA(&subject_.device) > 1); }

UpdateOutcome SetUpdate::writeRows(const FlashComponentVersion& versions) {
    // Switching to and activating a set that received nothing would report an update that did not happen.
    if (plan_.empty()) return subject_.incomplete(0, family_.regionsInMessage);
    for (const PlannedRow& planned : plan_) {
        UpdateOutcome outcome = writeRow(planned, versions);
        OSSSleep(kSecondsAfterRow);
        if (outcome.failed()) return outcome;
    }
    return {};
}

UpdateOutcome SetUpdate::writeRow(const PlannedRow& planned, const FlashComponentVersion& versions) {
    const RowHandler& handler = *planned.handler;
    Bytes data;
    // A row whose buffer cannot be had ends the update: passing over it would leave the adapter with part of the
    // image and report the update as done.
    if (!support::TryAllocate([&] {
            data = PaddedToRegion(formats::ComponentOf(ByteView(combined_), planned.row), planned.regionSize);
        })) {
        return {kOutOfMemory, kNoReadBufferText};
    }
    MutableByteView(data).writeBytes(planned.row.size(), tableBehind(planned.row));

    ShowUpdating(handler, versions);
    if (auto outcome = adjust(planned, data); outcome.failed()) {
        ShowVerdict(false);
        return outcome;
    }
    if (const SD_UINT32 status = writeRegion(planned.target, data); !ShowVerdict(IsWritten(status))) {
        if (status == SD_ERR_LOCKDOWN || !IsBoardConfig(handler.region))
            return subject_.writeFailure(handler.failure, status);
        return {handler.failure, Format("Flash update failed with HBA instance %d (%s). Checksum mismached!",
                                        subject_.number, subject_.model.c_str())};
    }
    ShowBootVersions(handler.region, versions);

    // Every row is read back before the set can be switched to, the signature's and the offline ones included:
    // the switch is made on the strength of these.
    if (handler.region == kRegionFirmware) OSSSleep(kSecondsAfterRow);
    return {verifyRegion(handler.verifying, planned.target, data) ? kSuccess : handler.failure};
}

// What must happen between a component's leaving the image and its reaching the flash.
UpdateOutcome SetUpdate::adjust(const PlannedRow& planned, MutableByteView data) const {
    const SDMDevice& device = subject_.device;
    const int failure = planned.handler->failure;
    const uint32_t region = planned.row.code();
    if (region == kRegionBootCode && CorePreserveHCPDefaults(&device, bootCode_, data) != kSuccess) {
        return {failure, Format("Unable to preserve BIOS default area of HBA (Instance %d)!", subject_.number)};
    }
    if (region == kRegionFcBoardConfig) {
        const int status = CorePreserveFCBrdCfgData(&device, boardConfig_, data);
        if (status != kSuccess) return subject_.writeFailure(failure, static_cast<uint32_t>(status));
    }
    if (region == kRegionFirmware && isOnline()) {
        uint64_t attributes = 0;
        GetFirmwareAttribute(data, *family_.onlineFirmwareKind, attributes);
        const SD_UINT32 status =
            SDSendFlashUpdateFWAttributes(device.DeviceHandle, kOnlyPort, attributes, kOutageDuration);
        // Dropping the firmware alone would still switch the adapter to a set whose firmware was never written.
        if (status != SD_OK) return subject_.failure(failure, status);
    }
    return {};
}

SD_UINT32 SetUpdate::writeRegion(uint32_t region, ByteView data) {
    uint16_t disableReset = 1;
    const SD_UINT32 status = AppUpdateOptionRomEx3(&subject_.device, data, region, disableReset);
    if (IsWritten(status)) written_.push_back(region);
    if (status == SD_ERR_NOT_ACTIVATED) activationRefused_ = true;
    return status;
}

bool SetUpdate::verifyRegion(const char* text, uint32_t region, ByteView data) const {
    ShowStep("%s", text);
    return ShowVerdict(CoreCheckOptionRomData(&subject_.device, region, static_cast<uint32_t>(data.size()), data) ==
                       kSuccess);
}

bool SetUpdate::wroteRowsOf(uint32_t region) const {
    return std::ranges::any_of(plan_, [&](const PlannedRow& planned) {
        return planned.row.code() == region && std::ranges::count(written_, planned.target) != 0;
    });
}

UpdateOutcome WithFlashToken(const SDMDevice& device, const std::function<UpdateOutcome()>& write) {
    SD_INT32 token = 0;
    if (SDStartFlashUpdate(device.DeviceHandle, kOnlyPort, &token) == SD_ERR_SESSION_IN_PROGRESS) {
        return UpdateInProgress();
    }
    UpdateFlashAccessAdapterEntry(&device, static_cast<uint32_t>(token));
    const support::ScopeExit release([&] {
        if (const SD_UINT32 status = SDEndFlashUpdate(device.DeviceHandle, kOnlyPort, token)) {
            TcliDebug("SDEndFlashUpdate failed %s", SdFailureText(status).c_str());
        } else {
            UpdateFlashAccessAdapterEntry(&device, 0);
        }
    });
    return write();
}

UpdateOutcome UpdateInProgress() {
    return {kUpdateInProgress,
            Format("Flash update session in progress, please wait %d minutes and try again.", kTokenMinutes)};
}

UpdateOutcome ActivateNewSet(const SDMDevice& device, bool disableReset,
                             const std::function<UpdateOutcome(SD_UINT32)>& failure) {
    if (disableReset) return {kRebootRequired, kUpdateRebootText};
    const SD_UINT32 status = AppActivateOnlineFlashUpdate(device);
    TcliDebug("AppActivateOnlineFlashUpdate returned %s", SdFailureText(status).c_str());
    switch (status) {
        case SD_OK: return {kSuccess, kUpdateSavedText};
        case SD_ERR_NOT_ACTIVATED: return {kRebootRequired, kUpdateRebootText};
        case SD_ERR_GENERAL: return {kActivationNeedsReboot, kUpdateRebootText};
        default: return failure(status);
    }
}

int ReportSetUpdate(const UpdateOutcome& outcome) {
    if (outcome.message.empty()) return outcome.status;
    const char* message = outcome.message.c_str();
    TcliDebug("%s", message);
    ShowLine("%s", message);
    const bool written =
        !outcome.failed() || outcome.status == kRebootRequired || outcome.status == kActivationNeedsReboot;
    // A failed activation gets its status block in XML too: the document needs one, and the console message alone
    // would leave the caller with no outcome there.
    if (bXmlOutPut && !written) {
        if (bAllHBA) {
            XML_EmitStatusMessageNoRebootOption(1, message, false, false);
        } else {
            XML_EmitStatusMessage(1, message, 0, true, true);
        }
    }
    return outcome.status;
}

}  // namespace mgapi
