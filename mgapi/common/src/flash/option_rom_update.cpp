#include "mgapi/common/src/flash/option_rom_update.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/fcode_efi_image.hpp"
#include "mgapi/common/src/flash/image_file.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/preserve.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::Format;
using support::MutableByteView;

constexpr size_t kFirmwareOffset = 0x80000;

// One 8 Gb board has a dispersion compensation chip, whose firmware comes in the image.
constexpr uint32_t kEdcBoardSubsystemId = 0x176;
constexpr size_t kEdcOffset = 0xC0000;
constexpr size_t kEdcSize = 0x20000;
constexpr std::string_view kEdcSignature = "VEDC";

constexpr const char* kSavedToAdaptersText = "Flash update complete. Changes have been saved to adapter(s).";

struct Write {
    uint32_t region;
    size_t offset;
    uint32_t size;
};

bool IsEdcBoard(const UpdateSubject& the) {
    return CoreGetHCPType(&the.device) == kChip2532 && the.ssdid == kEdcBoardSubsystemId &&
           the.ssvid == subsystem_vendor::kCorvan;
}

bool SharesFlashAmongPorts(const SDMDevice& device) {
    return CoreGetHCPType(&device) >= kChip5422 && QueryHBAType(&device);
}

bool IsValid(int result) { return result == kSuccess || result == kFirmwareImageValid; }

int Personalise(const UpdateSubject& the, MutableByteView file) {
    return validateUpdateMultibootOptionROM(the.ssdid, the.ssvid, file, the.model,
                                            the.device.DeviceChipProperty.DeviceID, kPciFCode);
}

UpdateOutcome Refusal(const UpdateSubject& the, int result) {
    if (result != kSubsystemIdMismatch) return {result, the.refusedImage(result).message};
    return {result, Format("Incorrect flash image for HBA instance %lu (%s)(SSDID/SSVID mismatched)!", the.instance,
                           the.model.c_str())};
}

/// A layout that there was no room for is out of memory, for which there is no message.
UpdateOutcome NoLayout(const UpdateSubject& the, SD_UINT32 status) {
    if (status == kNoRoomForLayout) return {kOutOfMemory};
    return {kRegionInvalid, Format("Unable to get flash update layout of this HBA (Instance %lu). Error=(x%x) (%s)!",
                                   the.instance, status, SDGetErrorString(status))};
}

UpdateOutcome FlashUnreadable(const UpdateSubject& the) {
    return {kRegionUnreadable,
            Format("Error: Unable to retrieve supported flash region of current adapter (HBA port %d)!\n", the.number)};
}

std::vector<Write> PlanWrites(const UpdateSubject& the, const RegionLayout& layout) {
    const uint32_t requested = RequestedRegion();
    if (requested != kRegionAll) return {{requested, 0, layout.sizeOf(requested).value_or(0)}};
    std::vector<Write> writes;
    // Each region takes its own part of the file, in whatever order the layout lists them: a position carried over
    // from the firmware would write firmware into the boot code.
    for (const auto& [region, size] : layout.entries) {
        if (region == kRegionBootCode || region == kRegionBootCodeAndFirmware) writes.push_back({region, 0, size});
        if (region == kRegionFirmware) writes.push_back({region, kFirmwareOffset, size});
        if (region == kRegionFirmwareExpansion && IsEdcBoard(the)) writes.push_back({region, kEdcOffset, size});
    }
    return writes;
}

SD_UINT32 WriteOne(const SDMDevice& device, const Write& write, MutableByteView content, ByteView file) {
    const MutableByteView data = content.clamp(write.offset, write.size);
    if (write.region != kRegionFirmwareExpansion) {
        return ReadBack(device, SDUpdateOptionRomEx(device.DeviceHandle, 0, data.data(), write.size, write.region),
                        write.region, data);
    }

    // The EDC firmware is only the start of its region.
    if (const SD_UINT32 status =
            SDGetOptionRomEx(device.DeviceHandle, kOnlyPort, data.data(), write.size, write.region))
        return status;
    support::CopyBytes(data, file.clamp(kEdcOffset, kEdcSize));
    return ReadBack(device, SDUpdateOptionRomEx2(device.DeviceHandle, 0, data.data(), write.size, write.region),
                    write.region, data);
}

UpdateOutcome WriteAll(const UpdateSubject& the, const std::vector<Write>& writes, MutableByteView content,
                       ByteView file) {
    const bool shared = SharesFlashAmongPorts(the.device);
    the.announce(shared);
    support::CopyBytes(content, file);
    SD_UINT32 status = SD_OK;
    for (const Write& write : writes) {
        status = WriteOne(the.device, write, content, file);
        if (!IsWritten(status)) break;
    }
    if (writes.empty() || !IsWritten(status)) return the.failure(kUpdateFailed, status);
    if (status == SD_ERR_NOT_ACTIVATED) return {kRebootRequired, kUpdateRebootText};
    return {kSuccess, shared ? kUpdateSavedText : kSavedToAdaptersText};
}

constexpr const char* kNoRegionBufferText = kNoMemoryText;

UpdateOutcome UpdateByRegion(const UpdateSubject& the) {
    Bytes file;
    if (auto outcome = ReadImageFile(the, file); outcome.failed()) return outcome;
    RegionLayout layout;
    if (const SD_UINT32 status = QueryRegionLayout(the.device, layout)) return NoLayout(the, status);
    // Nothing can be written, which is no success.
    if (layout.entries.empty()) return {kRegionInvalid, "Specified flash update region is invalid!"};

    const uint32_t regionSize = layout.sizeOf(RequestedRegion()).value_or(0);
    if (regionSize == 0 || regionSize < file.size()) return Refusal(the, kDataFileUnfit);
    Bytes content;
    if (!support::TryResize(content, regionSize)) return {kOutOfMemory, kNoRegionBufferText};
    const bool contentKnown = getHBAOptionROMInfos(&the.device, content, RequestedRegion()) == kSuccess;

    int result = Personalise(the, file);
    if (IsEdcBoard(the) && !ByteView(file).matches(kEdcOffset, kEdcSignature)) result = kDataFileUnfit;
    if (!IsValid(result)) return Refusal(the, result);

    // The check may have widened the request, so only now is it known what will be written.
    const std::vector<Write> writes = PlanWrites(the, layout);
    const auto allInside = [&](ByteView bytes) {
        return std::ranges::all_of(writes,
                                   [&](const Write& write) { return bytes.contains(write.offset, write.size); });
    };
    // The region buffer is sized for the region first asked for; writes of a widened request that do not fit it would
    // run past it, so such a file does not suit the region (32).
    if (!allInside(content)) return Refusal(the, kDataFileUnfit);
    if (!contentKnown && !allInside(file)) return FlashUnreadable(the);
    return WriteAll(the, writes, content, file);
}

/// The largest entry from the last one of that region onwards; of all when there is none.
uint32_t WriteSizeOf(const RegionLayout& layout, uint32_t region) {
    uint32_t size = 0;
    for (const RegionLayout::Entry& entry : layout.entries)
        size = entry.code == region ? entry.size : std::max(size, entry.size);
    return size;
}

UpdateOutcome UpdateInOnePiece(const UpdateSubject& the) {
    RegionLayout layout;
    if (const SD_UINT32 status = QueryRegionLayout(the.device, layout)) {
        TcliDebug("Unable to get the OptionROM layout of HBA port %d (0x%x) (%s)!", the.number, status,
                  SDGetErrorString(status));
        const bool named = RequestedRegion() != kRequestBareOptionRom || status == kNoRoomForLayout;
        return named ? NoLayout(the, status) : UpdateOutcome{kRegionInvalid};
    }
    const uint32_t size = WriteSizeOf(layout, RequestedRegion());
    const uint32_t region = layout.sizeOf(RequestedRegion()) ? RequestedRegion() : kRequestBareOptionRom;

    Bytes file;
    if (auto outcome = ReadImageFile(the, file); outcome.failed()) return outcome;
    const int result = Personalise(the, file);
    if (result == kSubsystemIdMismatch) {
        return {result,
                Format("Incorrect file for HBA instance %lu - %s (ssvid or ssvid)!", the.instance, the.model.c_str())};
    }
    if (!IsValid(result)) return Refusal(the, result);
    // The file goes into a buffer of the write size: a larger one would not fit it, and does not suit the region (32).
    if (file.size() > size) return Refusal(the, kDataFileUnfit);

    const bool shared = SharesFlashAmongPorts(the.device);
    the.announce(shared);
    Bytes current;
    if (!support::TryAllocate([&] { file.resize(size); }) ||
        (region == kRegionAll && !support::TryResize(current, size))) {
        return {kOutOfMemory, kNoRegionBufferText};
    }
    if (region == kRegionAll) {
        if (SDGetOptionRomEx(the.device.DeviceHandle, kOnlyPort, current.data(), size, region) != SD_OK)
            return FlashUnreadable(the);
        PreserveOptionROMUnusedData(file, current);
    } else if (result != kSuccess || (region != kRegionFirmware && region != kRegionBootCode)) {
        return the.failure(kUpdateFailed, static_cast<uint32_t>(result));
    }

    SD_UINT32 status = SDUpdateOptionRomEx(the.device.DeviceHandle, 0, file.data(), size, region);
    // The bare option ROM is no region of the layout, and so none that the readers can address. The write size may
    // pass the region's own, which is what a read gives.
    if (const auto written = layout.sizeOf(region)) {
        status = ReadBack(the.device, status, region, ByteView(file).clamp(0, *written));
    }
    if (!IsWritten(status)) return the.failure(kUpdateFailed, status);
    return {static_cast<int>(status), status == SD_OK && !shared ? kSavedToAdaptersText : kUpdateRebootText};
}

int Run(const char* routine, UpdateOutcome (*update)(const UpdateSubject&), const SDMDevice* device,
        const std::string& path) {
    BeginUpdateReport(device);
    if (!device) return EndUpdateReport({kAdapterNotFound, kAdapterNotFoundText});
    UpdateSubject subject(*device, path);
    if (device->isVirtual()) return EndUpdateReport(subject.virtualPort());
    subject.useNvramIds();
    const int status = EndUpdateReport(update(subject));
    TcliDebug("%s: return %d", routine, status);
    return status;
}

}  // namespace

int OptionROMRegionUpdate(const SDMDevice* device, const std::string& path) {
    return Run(__func__, UpdateByRegion, device, path);
}

int doOptionROMUpdate(const SDMDevice* device, const std::string& path) {
    return Run(__func__, UpdateInOnePiece, device, path);
}

}  // namespace mgapi
