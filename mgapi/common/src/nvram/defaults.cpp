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
            return kDriverUnsupported;
        }
        region = ChipSet::of(kChipTundraCna, kChipSteppe).has(chip) ? kRegionFcoeBootCode : kRegionBootCode;
        RegionLayout layout;
        const int status = LoadRegionLayout(port, layout);
        // A layout that the adapter will not give has always been answered as running out of memory.
        if (status == kLayoutUnreadable) return kOutOfMemory;
        size = status == kOutOfMemory ? kLargestBiosSize : BufferSizeFor(layout, region);
    }
    // The layout's size is the adapter's word, and may be anything.
    if (!support::TryResize(image, size)) return kOutOfMemory;
    return ReadRegionOnce(port, region, image) == SD_OK ? kSuccess : kRegionUnreadable;
}

std::optional<ByteView> FindDefaults(ByteView biosImage, size_t size) {
    const size_t marker = biosImage.chars().find(kDefaultsMarker);
    if (marker == std::string_view::npos) return std::nullopt;
    return biosImage.slice(marker + kMarkerLetters, size);
}

int RestoreFromBiosImage(SDMDevice& port) {
    Bytes biosImage;
    if (const int status = ReadBiosImage(port, biosImage)) return status;
    const auto defaults = FindDefaults(biosImage, NvramSize(port));
    NvramImage image = ToNvramImage(defaults.value_or(ByteView()));
    if (!defaults || GetNvramSubsystemIds(port, image) != GetNvramSubsystemIds(port)) {
        TcliDebug("RestoreNVRAMDefault: The BIOS image has no defaults for this adapter");
        return kImageDoesNotFit;
    }
    AnnounceRestore(port, DisplayModel(port));
    return updateNVRam(&port, UsedPart(port, image), BootSettings::FromImage);
}

NvramOutcome Restore(SDMDevice& port) {
    const int status = RestoreNVRAMDefault(&port);
    TcliDebug("RestoreNVRAMDefault: returns %d", status);
    const bool reboot = IsNoRebootRequired() == 0;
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
        ReportNvramFailure(status, "");
    } else {
        status = device->isVirtual() ? ReportUnavailableOnVirtualPort(*device) : ReportNvramOutcome(Restore(*device));
    }
    if (bXmlOutPut != 0) SetNoRebootRequired(0);
    return status;
}

int RestoreNVRAMDefaultAllHBAs() {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const PortsDocument document;
    bool failed = false;
    int last = kAdapterNotFound;
    for (SDMDevice& port : GetMyDeviceList()) {
        SetNoRebootRequired(0);
        if (port.isVirtual()) {
            ReportPortOutcome(port, {kVirtualPortRefused, IgnoredVirtualPortText(port)});
            continue;
        }
        NvramOutcome outcome = Restore(port);
        outcome.reboot = true;
        last = ReportPortOutcome(port, outcome);
        failed = failed || last != kSuccess;
    }
    return failed ? kNvramImageInvalid : last;
}

int RestoreNVRAMDefault(SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    if (!RestoreIsAllowed(*device)) return kAdapterUnsupported;
    return CoreGetHCPType(device) >= kChipVesper ? RestoreNVRAMDefaultFromFlash(device) : RestoreFromBiosImage(*device);
}

int RestoreNVRAMDefaultFromFlash(SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    if (CoreGetHCPType(device) < kChipVesper) return kAdapterUnsupported;
    const bool activate = !IsConfigureToBootFromSAN(device);

    const uint32_t region = DefaultsRegionOf(*device);
    RegionLayout layout;
    const int layoutStatus = LoadRegionLayout(*device, layout);
    if (layoutStatus == kOutOfMemory) return layoutStatus;
    if (layoutStatus == kSuccess && layout.sizeOf(region) == 0U) return kNvramImageInvalid;
    Bytes image;
    if (const int status = ReadWholeRegion(device, region, image)) return status;
    if (ValidateNvramData(device, image) != kSuccess) return kNvramImageInvalid;

    AnnounceRestore(*device, device->model());
    if (CoreUpdateNVRam(device, image, activate) != kSuccess) return kNvramImageInvalid;
    SetNoRebootRequired(activate ? 1 : 0);
    // Otherwise a later save, or a write that starts from the cache, would bring the old settings back.
    device->DeviceCurrentNVRAM = ToNvramImage(image);
    return kSuccess;
}

int IsNvramRestoreDefaultFromFlashSupport(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    if (CoreGetHCPType(device) < kChipVesper) return kSuccess;
    const uint32_t region = DefaultsRegionOf(*device);
    uint32_t size = 0;
    if (const int status = GetOptionROMRegionSize(device, region, size); status != kSuccess || size == 0) return status;
    Bytes image;
    if (!support::TryResize(image, size)) return kOutOfMemory;
    if (getHBAOptionROMInfos(device, image, region) != kSuccess) return kAdapterUnsupported;
    return ValidateNvramData(device, image);
}

int ValidateNvramData(const SDMDevice* device, ByteView image) {
    if (device == nullptr) return kAdapterNotFound;
    const NvramSubsystemIds current = GetNvramSubsystemIds(*device);
    TcliDebug("ValidateNvramData: Current SSVID=0x%04x SSDID=0x%04x", current.vendor, current.device);
    if (!CoreIsValidNvram(device, image)) return kSignatureInvalid;

    const NvramImage valid = ToNvramImage(image);
    const NvramSubsystemIds ids = GetNvramSubsystemIds(*device, valid);
    TcliDebug("ValidateNvramData: Default SSVID=0x%04x SSDID=0x%04x WWNN=%s WWPN=%s", ids.vendor, ids.device,
              GetNvramName(*device, valid, NVRAMVarNodeName0).text().c_str(),
              GetNvramName(*device, valid, NVRAMVarPortName0).text().c_str());
    return kSuccess;
}

int GetAdapterNvramMinLinkSpeed(const SDMDevice* device, uint32_t& speed) {
    speed = 0;
    if (device == nullptr) return kFailure;
    if (CoreGetHCPType(device) == kChipAnvil) speed = device->DeviceCurrentNVRAM[kMinLinkSpeedByte];
    return kSuccess;
}

bool IsFixedDataRate(const SDMDevice* device) {
    uint32_t speed = 0;
    GetAdapterNvramMinLinkSpeed(device, speed);
    return speed != 0;
}

}  // namespace mgapi
