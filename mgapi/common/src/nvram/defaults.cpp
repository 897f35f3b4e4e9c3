#include "mgapi/common/src/nvram/defaults.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/nvram/nvram_region.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::Format;

/// The defaults in a BIOS image: two letters, then the NVRAM image with its signature.
constexpr std::string_view kDefaultsMarker = "MEHCP ";
constexpr size_t kMarkerLetters = 2;

constexpr uint32_t kUsualBiosSize = 0x40000;
/// What a BIOS region is taken to be when its layout finds no room.
constexpr uint32_t kLargestBiosSize = 0x100000;
constexpr size_t kMinLinkSpeedByte = 56;

/// By port number, from 1.
constexpr uint32_t kDefaultsRegions[] = {0x191, 0x193, 0x195, 0x197};

uint32_t DefaultsRegionOf(const SDMDevice& port) {
    const int number = GetPortIndex(&port);
    return kDefaultsRegions[number >= 1 && number <= std::ssize(kDefaultsRegions) ? number - 1 : 0];
}

/// The oldest adapters are restored only when the configuration file says so.
bool RestoreIsAllowed(const SDMDevice& port) {
    const bool guarded = CoreGetHCPType(&port) < kChip5422 || isStrandletAdapter(&port) != 0;
    return !guarded || TCLIPreferenceGetKeyValue("node.hba.nvram.setdefault.enable") != 0;
}

uint32_t BufferSizeFor(const RegionLayout& layout, uint32_t region) {
    if (layout.entries.empty()) return kUsualBiosSize;
    return layout.sizeOf(region).value_or(std::ranges::max(layout.entries, {}, &RegionLayout::Entry::size).size);
}

int ReadBiosImage(const SDMDevice& port, Bytes& image) {
    const ChipType chip = CoreGetHCPType(&port);
    uint32_t region = kRegionAll;
    uint32_t size = kUsualBiosSize;
    if (chip >= kChip5422) {
        if (chip >= kChip2532 && isVMwareSpecificInboxDriver(CleanStr(port.driverVersion()).c_str()) == 1) {
            TcliDebug("RestoreNVRAMDefault: HBA %d driver %s is not supported", port.DeviceNumber,
                      port.driverVersion().c_str());
            return kDriverUnsupported;
        }
        region = ChipSet::of(kChipTundraCna, kChipSteppe).has(chip) ? kRegionFcoeBootCode : kRegionBootCode;
        RegionLayout layout;
        const int status = LoadRegionLayout(port, layout);
        // A layout that the adapter will not give has always been answered as running out of memory.
        if (status == kLayoutUnreadable) {
            TcliDebug("RestoreNVRAMDefault: HBA %d region layout unreadable", port.DeviceNumber);
            return kOutOfMemory;
        }
        size = status == kOutOfMemory ? kLargestBiosSize : BufferSizeFor(layout, region);
    }
    TcliDebug("RestoreNVRAMDefault: HBA %d reads region 0x%x into %u bytes", port.DeviceNumber, region, size);
    // The layout's size is the adapter's word, and may be anything.
    if (!support::TryResize(image, size)) {
        TcliDebug("RestoreNVRAMDefault: no room for %u bytes", size);
        return kOutOfMemory;
    }
    if (ReadRegionOnce(port, region, image) != SD_OK) {
        TcliDebug("RestoreNVRAMDefault: HBA %d region 0x%x unreadable", port.DeviceNumber, region);
        return kRegionUnreadable;
    }
    return kSuccess;
}

std::optional<ByteView> FindDefaults(ByteView biosImage, size_t size) {
    const size_t marker = biosImage.chars().find(kDefaultsMarker);
    if (marker == std::string_view::npos) {
        TcliDebug("RestoreNVRAMDefault: the BIOS image holds no defaults");
        return std::nullopt;
    }
    const size_t start = marker + kMarkerLetters;
    // A marker too near the end leaves no whole image to copy, and counts as none.
    const auto defaults = biosImage.slice(start, size);
    if (!defaults) {
        TcliDebug("RestoreNVRAMDefault: the defaults at byte %zu of the BIOS image are cut off at byte %zu", start,
                  biosImage.size());
        return std::nullopt;
    }
    TcliDebug("RestoreNVRAMDefault: defaults at byte %zu of the BIOS image", start);
    return defaults;
}

int RestoreFromBiosImage(SDMDevice& port) {
    Bytes biosImage;
    if (const int status = ReadBiosImage(port, biosImage)) return status;
    const auto defaults = FindDefaults(biosImage, NvramSize(port));
    // Without defaults the image would be all zeros, which the id check lets through on a port whose own subsystem ids
    // are zero: writing it would wipe the port's NVRAM. No defaults is refused as those of another board are.
    if (!defaults) return kImageDoesNotFit;
    NvramImage image = ToNvramImage(*defaults);
    // The ids are read at their places in a 512-byte image also on the chips with 256 bytes of NVRAM, where they lie
    // past the defaults' end: the defaults' side then reads the zeros that pad them, and the check refuses only a port
    // whose own image holds ids there. We keep it so rather than read settings inside the 256 bytes as ids.
    const NvramSubsystemIds ids = GetNvramSubsystemIds(port, image);
    TcliDebug("RestoreNVRAMDefault: Default SSVID=0x%04x SSDID=0x%04x", ids.vendor, ids.device);
    if (ids != GetNvramSubsystemIds(port)) {
        TcliDebug("RestoreNVRAMDefault: the BIOS image holds the defaults of another board");
        return kImageDoesNotFit;
    }
    AnnounceRestore(port, DisplayModel(port));
    const int status = updateNVRam(&port, UsedPart(port, image), BootSettings::FromImage);
    TcliDebug("RestoreNVRAMDefault: HBA %d updateNVRam returns %d", port.DeviceNumber, status);
    return status;
}

/// The restore's status with its message for the user; `operation` names the caller in the log.
NvramOutcome RestoreWithMessage(const char* operation, SDMDevice& port) {
    const int status = RestoreNVRAMDefault(&port);
    const bool reboot = IsNoRebootRequired() == 0;
    TcliDebug("%s: HBA %d RestoreNVRAMDefault returns %d, reboot %d", operation, port.DeviceNumber, status, reboot);
    switch (status) {
        case kSuccess:
            return {status,
                    Format(reboot ? "HBA Parameters Restore Defaults Complete. Changes have been saved to HBA instance "
                                    "%lu and a reboot is required."
                                  : "HBA Parameters Restore Defaults Complete. Changes have been saved to HBA instance "
                                    "%lu.",
                           LongInstance(port)),
                    reboot};
        case kAdapterNotFound: return {status, kAdapterNotFoundText};
        case kImageDoesNotFit:
            return {status, Format("Adapter subsystem vendor/device id mismatched (HBA instance %lu - %s)!",
                                   LongInstance(port), DisplayModel(port).c_str())};
        case kNvramUnreadable: return {status, ParametersUnreadableText(port)};
        case kOutOfMemory: return {status, kNoMemoryText};
        case kDriverUnsupported: return {status, "Command aborted (Unsupported OS or driver)!"};
        case kAdapterUnsupported: return {status, OperationUnsupportedText(port)};
        default:
            return {kNvramImageInvalid,
                    Format("Unable to restore defaults settings on this HBA (Instance %lu)!", LongInstance(port))};
    }
}

}  // namespace

int RestoreDefaultNVRAM(SDMDevice* device) {
    int status = kAdapterNotFound;
    if (device == nullptr) {
        TcliDebug("RestoreDefaultNVRAM: no HBA");
        ReportNvramFailure(status, "");
    } else if (device->isVirtual()) {
        TcliDebug("RestoreDefaultNVRAM: HBA %d is a virtual port", device->DeviceNumber);
        status = ReportUnavailableOnVirtualPort(*device);
    } else {
        status = ReportNvramOutcome(RestoreWithMessage("RestoreDefaultNVRAM", *device));
    }
    if (bXmlOutPut != 0) SetNoRebootRequired(0);
    TcliDebug("RestoreDefaultNVRAM: result %d", status);
    return status;
}

int RestoreNVRAMDefaultAllHBAs() {
    if (GetMyDeviceList().empty()) {
        TcliDebug("RestoreNVRAMDefaultAllHBAs: no HBA");
        return ReportNoCompatibleHba();
    }
    const PortsDocument document;
    int failures = 0;
    int last = kAdapterNotFound;
    for (SDMDevice& port : GetMyDeviceList()) {
        SetNoRebootRequired(0);
        if (port.isVirtual()) {
            TcliDebug("RestoreNVRAMDefaultAllHBAs: HBA %d ignored, a virtual port", port.DeviceNumber);
            ReportPortOutcome(port, {kVirtualPortRefused, IgnoredVirtualPortText(port)});
            continue;
        }
        NvramOutcome outcome = RestoreWithMessage("RestoreNVRAMDefaultAllHBAs", port);
        outcome.reboot = true;
        last = ReportPortOutcome(port, outcome);
        if (last != kSuccess) ++failures;
    }
    const int result = failures != 0 ? kNvramImageInvalid : last;
    TcliDebug("RestoreNVRAMDefaultAllHBAs: %d failed, result %d", failures, result);
    return result;
}

int RestoreNVRAMDefault(SDMDevice* device) {
    if (device == nullptr) {
        TcliDebug("RestoreNVRAMDefault: no HBA");
        return kAdapterNotFound;
    }
    const NvramSubsystemIds current = GetNvramSubsystemIds(*device);
    TcliDebug("RestoreNVRAMDefault: HBA %d - %s SSVID=0x%04x SSDID=0x%04x", device->DeviceNumber,
              DisplayModel(*device).c_str(), current.vendor, current.device);
    if (!RestoreIsAllowed(*device)) {
        TcliDebug("RestoreNVRAMDefault: HBA %d may not be restored (node.hba.nvram.setdefault.enable)",
                  device->DeviceNumber);
        return kAdapterUnsupported;
    }
    if (CoreGetHCPType(device) < kChipVesper) return RestoreFromBiosImage(*device);
    TcliDebug("RestoreNVRAMDefault: HBA %d keeps its defaults in a region of its own", device->DeviceNumber);
    return RestoreNVRAMDefaultFromFlash(device);
}

int RestoreNVRAMDefaultFromFlash(SDMDevice* device) {
    if (device == nullptr) {
        TcliDebug("RestoreNVRAMDefaultFromFlash: no HBA");
        return kAdapterNotFound;
    }
    if (CoreGetHCPType(device) < kChipVesper) {
        TcliDebug("RestoreNVRAMDefaultFromFlash: HBA %d has no region of defaults", device->DeviceNumber);
        return kAdapterUnsupported;
    }
    const bool activate = !IsConfigureToBootFromSAN(device);
    const uint32_t region = DefaultsRegionOf(*device);
    TcliDebug("RestoreNVRAMDefaultFromFlash: HBA %d region 0x%x, boot from SAN %d", device->DeviceNumber, region,
              !activate);

    RegionLayout layout;
    const int layoutStatus = LoadRegionLayout(*device, layout);
    if (layoutStatus == kOutOfMemory) {
        TcliDebug("RestoreNVRAMDefaultFromFlash: no room for the region layout");
        return layoutStatus;
    }
    if (layoutStatus == kSuccess && layout.sizeOf(region) == 0U) {
        TcliDebug("RestoreNVRAMDefaultFromFlash: region 0x%x size unavailable", region);
        return kNvramImageInvalid;
    }
    Bytes image;
    if (const int status = ReadWholeRegion(device, region, image)) {
        TcliDebug("RestoreNVRAMDefaultFromFlash: region 0x%x unreadable (%d)", region, status);
        return status;
    }
    TcliDebug("RestoreNVRAMDefaultFromFlash: region 0x%x read, %zu bytes", region, image.size());
    if (ValidateNvramData(device, image) != kSuccess) {
        TcliDebug("RestoreNVRAMDefaultFromFlash: HBA %d defaults invalid, nothing written", device->DeviceNumber);
        return kNvramImageInvalid;
    }

    AnnounceRestore(*device, device->model());
    if (CoreUpdateNVRam(device, image, activate) != kSuccess) {
        TcliDebug("RestoreNVRAMDefaultFromFlash: HBA %d defaults not stored", device->DeviceNumber);
        return kNvramImageInvalid;
    }
    // A port that boots from SAN keeps its firmware running, so the new settings wait for a reboot: the flag says so,
    // where a flag of 1 regardless would tell the user that nothing more is needed.
    SetNoRebootRequired(activate ? 1 : 0);
    // Otherwise a later save, or a write that starts from the cache, would bring the old settings back.
    device->DeviceCurrentNVRAM = ToNvramImage(image);
    TcliDebug("RestoreNVRAMDefaultFromFlash: HBA %d defaults stored, activated %d", device->DeviceNumber, activate);
    return kSuccess;
}

int IsNvramRestoreDefaultFromFlashSupport(const SDMDevice* device) {
    if (device == nullptr) {
        TcliDebug("IsNvramRestoreDefaultFromFlashSupport: no HBA");
        return kAdapterNotFound;
    }
    if (CoreGetHCPType(device) < kChipVesper) {
        TcliDebug("IsNvramRestoreDefaultFromFlashSupport: HBA %d restores from its BIOS image", device->DeviceNumber);
        return kSuccess;
    }
    const uint32_t region = DefaultsRegionOf(*device);
    uint32_t size = 0;
    const int sizeStatus = GetOptionROMRegionSize(device, region, size);
    TcliDebug("IsNvramRestoreDefaultFromFlashSupport: HBA %d region 0x%x size %u (%d)", device->DeviceNumber, region,
              size, sizeStatus);
    if (sizeStatus != kSuccess || size == 0) return sizeStatus;
    Bytes image;
    if (!support::TryResize(image, size)) {
        TcliDebug("IsNvramRestoreDefaultFromFlashSupport: no room for %u bytes", size);
        return kOutOfMemory;
    }
    if (getHBAOptionROMInfos(device, image, region) != kSuccess) {
        TcliDebug("IsNvramRestoreDefaultFromFlashSupport: region 0x%x unreadable", region);
        return kAdapterUnsupported;
    }
    const int status = ValidateNvramData(device, image);
    TcliDebug("IsNvramRestoreDefaultFromFlashSupport: HBA %d result %d", device->DeviceNumber, status);
    return status;
}

int ValidateNvramData(const SDMDevice* device, ByteView image) {
    if (device == nullptr) {
        TcliDebug("ValidateNvramData: no HBA");
        return kAdapterNotFound;
    }
    const NvramSubsystemIds current = GetNvramSubsystemIds(*device);
    TcliDebug("ValidateNvramData: Current SSVID=0x%04x SSDID=0x%04x", current.vendor, current.device);
    if (!CoreIsValidNvram(device, image)) {
        TcliDebug("ValidateNvramData: invalid image of %zu bytes", image.size());
        return kSignatureInvalid;
    }

    const NvramImage valid = ToNvramImage(image);
    const NvramSubsystemIds ids = GetNvramSubsystemIds(*device, valid);
    const auto variable = [&](EnumNVRAMVar which) { return GetNvramVariable(*device, valid, which); };
    TcliDebug("ValidateNvramData: Default SSVID0=0x%04x SSDID0=0x%04x SSVID=0x%04x SSDID=0x%04x WWNN=%s WWPN=%s",
              variable(NVRAMVarSubSystemVendorID0), variable(NVRAMVarSubSystemDeviceID0), ids.vendor, ids.device,
              GetNvramName(*device, valid, NVRAMVarNodeName0).text().c_str(),
              GetNvramName(*device, valid, NVRAMVarPortName0).text().c_str());
    return kSuccess;
}

int GetAdapterNvramMinLinkSpeed(const SDMDevice* device, uint32_t& speed) {
    speed = 0;
    if (device == nullptr) {
        TcliDebug("GetAdapterNvramMinLinkSpeed: no HBA");
        return kFailure;
    }
    if (CoreGetHCPType(device) == kChipAnvil) speed = device->DeviceCurrentNVRAM[kMinLinkSpeedByte];
    TcliDebug("GetAdapterNvramMinLinkSpeed: HBA %d minimum link speed %u", device->DeviceNumber, speed);
    return kSuccess;
}

bool IsFixedDataRate(const SDMDevice* device) {
    uint32_t speed = 0;
    const int status = GetAdapterNvramMinLinkSpeed(device, speed);
    TcliDebug("IsFixedDataRate: GetAdapterNvramMinLinkSpeed returns %d, speed %u", status, speed);
    return speed != 0;
}

}  // namespace mgapi
