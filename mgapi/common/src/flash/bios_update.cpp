#include "mgapi/common/src/flash/bios_update.hpp"

#include <cvsdm/sd_unsupported.h>
#include <fcntl.h>

#include "formats/pci_rom.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/flash/adapter_update.hpp"
#include "mgapi/common/src/flash/bios_image.hpp"
#include "mgapi/common/src/flash/fcode_efi_image.hpp"
#include "mgapi/common/src/flash/image_file.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/update_report.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::Format;

constexpr size_t kMegabyte = 0x100000;
/// Where the Fibre Channel function's megabyte lies in the flash of the older converged chips.
constexpr size_t kPewterFcOffset = 2 * kMegabyte;

std::string NotAcceptableText(const UpdateSubject& the) {
    return Format(
        "%s is not an acceptable flash data file for this HBA (Instance %lu - %s), wrong size and wrong file "
        "for this specific adapter!!",
        the.path.c_str(), the.instance, the.model.c_str());
}

std::string MismatchText(const UpdateSubject& the) {
    return Format("Incorrect flash image for HBA instance %lu (%s)(SSDID/SSVID mismatched)!", the.instance,
                  the.model.c_str());
}

std::string UnreadableFileText(const UpdateSubject& the, int status) {
    switch (status) {
        case kFileOpenFailed: return the.cannotOpen().message;
        case kFileReadFailed: return Format("Unable to read file %s (Read error) !", the.path.c_str());
        case kWrongFileSize: return NotAcceptableText(the);
        case kOutOfMemory: return kNoReadBufferText;
        default: return MismatchText(the);
    }
}

std::string RefusedImageText(const UpdateSubject& the, int status) {
    switch (status) {
        case kWrongDataFile: return NotAcceptableText(the);
        case kWrongFileSize: return the.corrupted().message;
        case kUnknownAdapter:
            return Format("Incorrect flash image for HBA instance %lu (%s)(Unknown hardware type)!", the.instance,
                          the.model.c_str());
        case kImageDoesNotFit:
            return Format("Incorrect flash image for HBA instance %lu (%s)(ssdid=0x%x ssvid=0x%x)!", the.instance,
                          the.model.c_str(), the.ssdid, the.ssvid);
        case kImageChecksumWrong:
        case kFirmwareChecksumWrong: return "Flash image file has invalid checksum!";
        default: return MismatchText(the);
    }
}

UpdateOutcome WriteOptionRom(const UpdateSubject& the, ByteView rom) {
    ShowLine("Updating Flash on HBA instance %d - %8s. Please wait...", the.number, the.model.c_str());
    const SD_UINT32 status =
        SDUpdateOptionRom(the.device.DeviceHandle, kOnlyPort, rom.data(), static_cast<SD_UINT32>(rom.size()));
    if (status == kSuccess) {
        return {kSuccess,
                Format("Flash update complete. Changes have been saved to the HBA instance %lu.\n", the.instance)};
    }
    if (status == SD_ERR_NOT_ACTIVATED) {
        return {kRebootRequired, Format("Flash update complete. Changes have been saved to the HBA instance %lu and a "
                                        "reboot is required.\n",
                                        the.instance)};
    }
    return the.failure(static_cast<int>(status), status);
}

UpdateOutcome UpdateFromFile(const UpdateSubject& the) {
    Bytes rom;
    if (!support::TryResize(rom, kStandardOptionRomSize)) return {kOutOfMemory, kNoReadBufferText};
    if (const int status = validateOptionROMFile(the.path, rom)) return {status, UnreadableFileText(the, status)};

    const support::UniqueStream file = support::ToStream(support::OpenFile(the.path, O_RDONLY), "rb");
    if (!file) return {kFileOpenFailed};
    const int status = validateUpdateOptionROM(file.get(), the.ssdid, the.ssvid, rom, the.model,
                                               the.device.DeviceChipProperty.DeviceID, kPciFCode);
    if (status != kSuccess && status != kFirmwareImageValid) return {status, RefusedImageText(the, status)};
    return WriteOptionRom(the, rom);
}

/// The part of what was read that holds the Fibre Channel function's images.
ByteView SavedPart(ByteView flash, ChipType chip) {
    if (chip == kChip8001) return flash.clamp(kPewterFcOffset, kMegabyte);
    return chip == kChip2532 && flash.size() == 2 * kMegabyte ? flash.clamp(0, kMegabyte) : flash;
}

/// Tests the result of a read and writes the file. Success and the failed write are the caller's to report.
int SaveRead(const UpdateSubject& the, ByteView flash, uint32_t readStatus) {
    if (readStatus != kSuccess) {
        return ReportFailure(kRegionUnreadable, "Unable to read current flash of this HBA (Instance %lu) (0x%x) (%s)!",
                             the.instance, readStatus, SDGetErrorString(readStatus));
    }
    const ByteView saved = SavedPart(flash, CoreGetHCPType(&the.device));
    if (!saved.matches(0, formats::kRomSignature)) {
        return ReportFailure(kRomSignatureInvalid,
                             "Warning: Flash saved from current HBA (Instance %d ) has no valid header signature!",
                             the.number);
    }
    return SaveBufferToFile(saved, the.path) == kSuccess ? kSuccess : kFileSaveFailed;
}

int SaveWholeFlash(const UpdateSubject& the) {
    uint32_t size = 0;
    if (GetOptionROMRegionSize(&the.device, kRegionAll, size) != kSuccess || size == 0) size = kStandardOptionRomSize;
    ShowLine("Saving current Flash on HBA instance %d to %s. Please wait...", the.number, the.path.c_str());
    // The size is the layout's word.
    Bytes flash;
    if (!support::TryResize(flash, size)) return kOutOfMemory;
    const int status = SaveRead(the, flash, getHBAOptionROMInfos(&the.device, flash, kRegionAll));
    if (status == kSuccess)
        ReportSuccess(false, "Flash File saved successfully (HBA instance %lu - %s).", the.instance, the.model.c_str());
    if (status == kFileSaveFailed)
        ReportError("Unable to save current Flash of HBA instance %lu to %s!", the.instance, the.path.c_str());
    return status;
}

int SaveOptionRom(const UpdateSubject& the) {
    ShowLine("Saving current BIOS of HBA instance %d to file %s...", the.number, the.path.c_str());
    Bytes rom;
    if (!support::TryResize(rom, kStandardOptionRomSize)) return kOutOfMemory;
    const int status =
        SaveRead(the, rom, SDGetOptionRom(the.device.DeviceHandle, kOnlyPort, rom.data(), kStandardOptionRomSize));
    if (status == kSuccess)
        ReportSuccess(false, "BIOS file saved successfully (HBA instance %lu - %s).", the.instance, the.model.c_str());
    if (status == kFileSaveFailed)
        ReportError("Failed to save current BIOS of this HBA (Instance %lu) to %s !", the.instance, the.path.c_str());
    return status;
}

int SaveByClass(const UpdateSubject& the) {
    switch (doHCPCheckForOptionROM(&the.device)) {
        case UpdateClass::Regions: {
            const int port = CheckAdapterFlashUpdateStatus(&the.device, false);
            if (port == update_class::kFirstPort || port == update_class::kOddPortAllPorts) return SaveWholeFlash(the);
            ReportError("Flash update is unsupported or disabled with current HBA (Intance %d - %s)!", the.number,
                        the.model.c_str());
            break;
        }
        case UpdateClass::Regions2322:
        case UpdateClass::Pewter: return SaveWholeFlash(the);
        case UpdateClass::Bios23xx:
        case UpdateClass::Bios63xx: return SaveOptionRom(the);
        case UpdateClass::ItaniumHost:
            ReportError("Command is not supported with this HBA on current OS (Instance %lu)!", the.instance);
            break;
        // The two texts cross the class names: the system's own table gives "Unsupported HBA" to the unknown adapter
        // and "Unknown HBA type" to the unsupported one, and users and scripts know them so.
        case UpdateClass::UnknownAdapter:
            ReportError("Unsupported HBA (Instance %lu - %s)!", the.instance, the.model.c_str());
            break;
        case UpdateClass::Unsupported:
            ReportError("Unknown HBA type (Instance %d SSVID=0x%04x SSDID=0x%04x)!", the.number, the.ssvid, the.ssdid);
            break;
        default:
            ReportError("Flash save option is unsupported with this HBA (Instance %lu - %s)!", the.instance,
                        the.model.c_str());
    }
    return kFeatureUnsupported;
}

}  // namespace

int DoStdBiosUpdate(const SDMDevice* device, const std::string& path) {
    if (!device) return ReportAdapterNotFound();
    BeginUpdateReport(device);
    return EndUpdateReport(UpdateFromFile({*device, path}));
}

int SaveFlashToFile(const SDMDevice* device, const std::string& path) {
    if (!device) return ReportNoCompatibleHba();
    if (isVirtualPortHBA(device)) return ReportIgnoredVirtualPort(*device);
    const ChipType chip = CoreGetHCPType(device);
    if ((chip == kChip2532 || chip == kChip8001) &&
        isVMwareSpecificInboxDriver(CleanStr(device->driverVersion()).c_str()) == 1) {
        return ReportFailure(kDriverUnsupported, "Command aborted (Unsupported OS or driver)!");
    }
    return SaveByClass({*device, path});
}

int SaveBufferToFile(ByteView data, const std::string& path) { return saveBufferToFile(data, path); }

int PreserveFlashDefaultArea(const SDMDevice* device, ByteView current, support::MutableByteView update) {
    // A first image that is not x86 code is left alone: a BIOS checksum stored in it would damage it. An image whose
    // length is refused is left as it was, its subsystem id too, since a buffer that fails here is not written.
    constexpr formats::CarryOptions kOptions{.rule = formats::BiosChecksumRule::SkipSecondLastByte,
                                             .firstImageAndNextBios = true,
                                             .sealsEveryImage = true,
                                             .refuseCutDefaults = true};
    if (CoreGetHCPType(device) < kChip2532) return kFailure;
    return formats::CarryBiosDefaults(current, update, kOptions).end == formats::CarryEnd::Done ? kSuccess : kFailure;
}

}  // namespace mgapi
