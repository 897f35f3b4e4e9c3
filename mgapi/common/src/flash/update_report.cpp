#include "mgapi/common/src/flash/update_report.hpp"

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/flash/converged_vpd.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {

using support::Format;

UpdateSubject::UpdateSubject(const SDMDevice& port, std::string file)
    : device(port),
      path(std::move(file)),
      model(DisplayModel(port)),
      number(static_cast<int>(port.DeviceNumber)),
      instance(port.DeviceNumber),
      ssvid(port.DeviceChipProperty.SubVendorID),
      ssdid(port.DeviceChipProperty.SubSystemID) {}

void UpdateSubject::useNvramIds() {
    // An image that cannot be read gives ids 0, which no image and no adapter has.
    const NvramImage nvram = CurrentNvramImage(device).value_or(NvramImage{});
    ssdid = SDGetVariableValue(device.DeviceHandle, nvram.data(), NVRAMVarSubSystemDeviceID1);
    ssvid = SDGetVariableValue(device.DeviceHandle, nvram.data(), NVRAMVarSubSystemVendorID1);
}

sHbaIdentifiers UpdateSubject::identifiers() const {
    sHbaIdentifiers adapter{};
    adapter.vendorId = ssvid;
    adapter.deviceId = ssdid;
    adapter.deviceNumber = device.DeviceNumber;
    adapter.region = RequestedRegion();
    adapter.deviceHCP = device.DeviceChipProperty.DeviceID;
    adapter.chipRev = GetAdapterChipRevision(&device);
    support::SetFieldText(adapter.acHBAModel, model);
    return adapter;
}

UpdateOutcome UpdateSubject::virtualPort() const { return {kVirtualPortRefused, UnavailableOnVirtualPortText(device)}; }

UpdateOutcome UpdateSubject::cannotOpen() const {
    return {kFileOpenFailed, Format("Unable to open boot/multi-boot image file (%s)!", path.c_str())};
}

UpdateOutcome UpdateSubject::corrupted() const {
    return {kImageFileCorrupted, Format(kCorruptedFileText, path.c_str())};
}

UpdateOutcome UpdateSubject::layoutUnreadable() const {
    return {kLayoutUnreadable,
            Format("Unable to validate flash layout tables of HBA instance %lu - %s!", instance, model.c_str())};
}

UpdateOutcome UpdateSubject::refusedImage(int checkStatus) const {
    const auto unacceptable = [&](const char* kind, const char* emphasis) -> UpdateOutcome {
        return {checkStatus, Format("%s is not an acceptable flash %s file for this HBA (Instance %lu - %s), wrong "
                                    "size and wrong file for this specific adapter%s",
                                    path.c_str(), kind, instance, model.c_str(), emphasis)};
    };
    const auto incorrect = [&](int status, const char* what) -> UpdateOutcome {
        return {status, Format("Incorrect flash %s for HBA instance %lu (%s)(ssdid=0x%x ssvid=0x%x)!", what, instance,
                               model.c_str(), ssdid, ssvid)};
    };
    switch (checkStatus) {
        case kFirmwareFileUnfit:
        case kWrongFirmwareImage: return unacceptable("FW", "!");
        case kBootCodeFileUnfit: return unacceptable("boot code", "!");
        case kDataFileUnfit: return unacceptable("data", "!!");
        case kRomDataSignatureInvalid:
            return {checkStatus,
                    Format("Boot/Multi-boot image file %s does not have valid signature data!", path.c_str())};
        case kRomSignatureInvalid:
            return {checkStatus,
                    Format("Boot/Multi-boot image file %s does not have valid signature header!", path.c_str())};
        case kImageChecksumWrong:
        case kFirmwareChecksumWrong:
        case kFirmwareImageTooShort: return {checkStatus, "Flash image file has invalid checksum!"};
        case kComponentTooLarge: return {kUpdateFailed, "Incompatible flash image (Region size mismatched)!"};
        case kLayoutSignatureMismatch:
            return {checkStatus, Format("File signature or layout does not match with current adapter (Instance=%lu "
                                        "ssdid=0x%x ssvid=0x%x)!",
                                        instance, ssdid, ssvid)};
        case kChipRevisionMismatch: return {checkStatus, "Incorrect flash image (Chip revision mismatched)!"};
        case kLayoutVersionUnknown:
            return {checkStatus, "Incompatible flash image (Unknown flash layout table version)!"};
        case kComponentMissing: return {checkStatus, "Invalid flash image (Incorrect/missing flash component)!"};
        case kImageNotCombined: return {checkStatus, Format("Failed to modify flash image file '%s'!", path.c_str())};
        case kImageComponentsInvalid: return incorrect(checkStatus, "image file");
        case kUnknownAdapter:
        case kCardListMismatch: return incorrect(checkStatus, "image");
        default: return incorrect(kUpdateFailed, "image");
    }
}

UpdateOutcome UpdateSubject::failure(int status, uint32_t result) const {
    return {status, Format("Flash update failed on this HBA (Instance %d) with error (0x%x) (%s)!", number, result,
                           SDGetErrorString(result))};
}

UpdateOutcome UpdateSubject::writeFailure(int status, uint32_t result) const {
    if (result != SD_ERR_LOCKDOWN) return failure(status, result);
    return {kUpdateLockedDown, Format("Flash update failed with HBA instance %d (%s). Firmware lockdown mode enabled!",
                                      number, model.c_str())};
}

UpdateOutcome UpdateSubject::incomplete(int written, int expected) const {
    return {kUpdateFailed,
            Format("Unable to complete flash update on HBA Instance %d. Not all regions updated (%d of %d).", number,
                   written, expected)};
}

void UpdateSubject::announce(bool wholeAdapter) const {
    if (wholeAdapter) {
        ShowLine("Updating Flash on HBA port(s) - %s. Please wait...", model.c_str());
    } else {
        ShowLine("Updating Flash on HBA instance %d - %8s. Please wait...", number, model.c_str());
    }
}

void ShowStep(const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(text, std::string::npos, format);
    if (!bXmlOutPut) tcfxDiagnosticsPrint("%s", text.c_str());
}

void ShowLine(const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(text, std::string::npos, format);
    if (!bXmlOutPut) tcfxPrint("%s", text.c_str());
}

bool ShowVerdict(bool succeeded) {
    ShowLine("%s", succeeded ? "Success" : "Failed");
    return succeeded;
}

void BeginUpdateReport(const SDMDevice* device) {
    if (!bXmlOutPut) return;
    if (!bAllHBA) XML_EmitMainHeader();
    XML_EmitHBAHeader(device);
}

int EndUpdateReport(const UpdateOutcome& outcome) {
    if (!bXmlOutPut) {
        if (!outcome.message.empty()) tcfxPrint("%s", outcome.message.c_str());
        return outcome.status;
    }
    const bool reboot = outcome.status == kRebootRequired;
    const bool failed = outcome.failed() && !reboot;
    const char* message = failed ? outcome.message.c_str() : nullptr;
    XML_EmitHBAFooter();
    if (bAllHBA) {
        XML_EmitStatusMessageNoRebootOption(failed, message, false, false);
    } else {
        XML_EmitStatusMessage(failed, message, reboot, false, true);
    }
    return outcome.status;
}

UpdateOutcome VpdOutcome(int status) {
    if (!IsVpdUnrecorded(status)) return {};
    return {kVpdVersionUpdateFailed, kUpdateVpdErrorText};
}

UpdateOutcome MemoBlockOutcome(int status) {
    if (IsMemoBlockKept(status)) return {};
    return {kRegionVerifyFailed, kUpdateMemoBlockErrorText};
}

}  // namespace mgapi
