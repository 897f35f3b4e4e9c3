#include <algorithm>
#include <array>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/vpd.hpp"
#include "mgapi/common/src/flash/firmware_image.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/version_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using formats::Version;
using support::ByteView;

bool HasMultiBootRecord(ChipType chip) { return chip >= kChip2422 && chip <= kChip2532; }

/// Three numbers of `width` characters, each `stride` characters after the one before.
Version VersionInColumns(std::string_view text, size_t width, size_t stride) {
    const auto number = [&](size_t index) {
        return static_cast<uint8_t>(LeadingInteger(text.substr(std::min(index * stride, text.size()), width)));
    };
    return {number(0), number(1), number(2)};
}

Version DottedVersion(std::string_view text) { return VersionInColumns(text, 2, 3); }

Version VersionInDigits(std::string text) {
    std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    return VersionInColumns(text, 2, 2);
}

void StoreFirmwareVersion(std::string_view text, MultibootVersions& versions) {
    const auto& fields = multiboot::kExistingRiscFirmware;
    if (text.size() == std::size("08.02.01") - 1) return fields.store(versions, DottedVersion(text));
    if (text.size() == std::size("008.002.001") - 1) return fields.store(versions, VersionInColumns(text, 3, 4));
    const auto parts = support::Tokens(text, ".");
    const std::array numbers{fields.major, fields.minor, fields.subminor};
    for (size_t i = 0; i < std::min(parts.size(), numbers.size()); ++i)
        versions.*numbers[i] = static_cast<uint8_t>(LeadingInteger(parts[i]));
}

int ReadVersionsFromVpd(const SDMDevice& device, MultibootVersions& versions) {
    int status = kSuccess;
    const auto field = [&](const char* keyword) {
        std::string value;
        status = retrieveSpecificVpdField(&device, keyword, value);
        if (status == kSuccess) return value;
        TcliDebug("GetExistingCNAFlashImageVersions: Unable to read VPD field %s (%d)", keyword, status);
        return std::string();
    };
    multiboot::kExistingEfi.store(versions, DottedVersion(field("V1")));
    StoreFirmwareVersion(field("V3"), versions);
    multiboot::kExistingBios.store(versions, DottedVersion(field("V4")));
    multiboot::kExistingFCode.store(versions, DottedVersion(field("V5")));
    const std::string family = field("VA");
    if (status == kSuccess) multiboot::kExistingFamily.store(versions, VersionInDigits(family));

    for (const char* keyword : {"VV", "RM", "V9"}) {
        const std::string image = field(keyword);
        if (status != kSuccess) continue;
        if (!image.empty()) multiboot::kExistingImage.store(versions, VersionInDigits(image));
        return kSuccess;
    }
    multiboot::kExistingImage.store(versions, {});
    return status;
}

int ReadVersionFromMemoBlock(const SDMDevice& device, MultibootVersions& versions) {
    SFlashMemoBlock block{};
    if (const int status = GetAdapterFlashMemoBlock(&device, &block)) return status;
    multiboot::kExistingImage.store(versions, {block.mbi_ver.major, block.mbi_ver.minor, block.mbi_ver.sub});
    return kSuccess;
}

}  // namespace

int GetExistingCNAFlashImageVersions(SDMDevice* device, MultibootVersions& versions) {
    if (!device) return kAdapterNotFound;
    const ChipType chip = CoreGetHCPType(device);
    if (HasMultiBootRecord(chip)) return getMBImageVersionInFirmwareFromAdapter(device, versions);
    return chip > kChipTundraFc ? ReadVersionFromMemoBlock(*device, versions) : ReadVersionsFromVpd(*device, versions);
}

int getMBImageVersionInFirmwareFromAdapter(SDMDevice* device, MultibootVersions& versions) {
    if (!device) return kAdapterNotFound;
    if (isVirtualPortHBA(device)) return kVirtualPortRefused;
    if (!HasMultiBootRecord(CoreGetHCPType(device))) return kSuccess;

    // Any failure to read the whole region falls back to reading the record by its offset, so a region that sizes but
    // cannot be read answers as an unreadable one: the record may still be reachable where the region is not.
    RegionScratch firmware;
    if (ReadRegionScratch(device, kRegionFirmware, firmware) == kSuccess) {
        return getMBImageVersionInFirmware(firmware.bytes().clamp(kMultiBootRecordOffset, kMultiBootRecordSize),
                                           versions);
    }
    std::array<uint8_t, kMultiBootRecordSize> record{};
    if (SDGetOptionRomOffset(device->DeviceHandle, kOnlyPort, record.data(), kMultiBootRecordSize,
                             kMultiBootRecordOffset) != SD_OK)
        return kRegionUnreadable;
    return getMBImageVersionInFirmware(record, versions);
}

int GetExistingAndNewFlashImageVersions(SDMDevice* device, const std::string& path, MultibootVersions& versions) {
    GetExistingCNAFlashImageVersions(device, versions);
    int32_t size = 0;
    if (const int status = getFileSize(path, size)) return status;
    std::optional<support::Bytes> file;
    if (!support::TryAllocate([&] { file = support::ReadFile(path); })) return kOutOfMemory;
    if (!file) return kFileOpenFailed;
    const ByteView image = ByteView(*file).clamp(CoreGetPLDMFwImageHeaderSize(*file));
    if (!ILT_Header_CompareSignature(image)) return kLayoutSignatureMismatch;
    multiboot::kNewImage.store(versions, formats::ImageLayout(image).header().version());
    return GetILTImageBuildDate(image, versions);
}

int CompareCNAFlashImageVersion(const MultibootVersions* versions) {
    if (!versions) return 0;
    return VpdImageVersion(multiboot::kNewImage.load(*versions))
        .compare(VpdImageVersion(multiboot::kExistingImage.load(*versions)));
}

PreUpdateInfo GetFlashImageVersionPreUpdateInfo(SDMDevice* device, const std::string& path,
                                                MultibootVersions& versions) {
    if (const int status = GetExistingAndNewFlashImageVersions(device, path, versions))
        return status == kFileOpenFailed ? kImageUnreadable : kImageUnusable;
    return CompareCNAFlashImageVersion(&versions) == 0 ? kSameImageVersion : kOtherImageVersion;
}

int DisplayFlashComponentVersions(const MultibootVersions* versions) {
    using namespace multiboot;
    constexpr std::pair<const char*, Fields> kLines[] = {
        {"BIOS Version", kNewBios},       {"FCode Version", kNewFCode},
        {"UEFI Version", kNewEfi},        {"Firmware Version", kNewRiscFirmware},
        {"PXE Boot Version", kNewPxe},    {"NIC FCode Version", kNewNicFCode},
        {"NIC EFI Version", kNewNicEfi},  {"MPI Version", kNewMpiFirmware},
        {"EDC Version", kNewEdcFirmware},
    };
    if (!versions) return kSuccess;
    for (const auto& [label, fields] : kLines) {
        const Version version = fields.load(*versions);
        tcfxPrint("%-34s: %s", label, (fields.subminor ? ThreePartVersion(version) : TwoPartVersion(version)).c_str());
    }
    return kSuccess;
}

void PrintCNAFlashImageVersionFromAdapter(SDMDevice* device) {
    tcfxDiagnosticsPrint("\n    Flash Image (CNA): ");
    if (CoreGetHCPType(device) != kChip8001) tcfxDiagnosticsPrint("\tCurrent Version: N/A\n");
    MultibootVersions versions{};
    if (GetExistingCNAFlashImageVersions(device, versions) != kSuccess) return tcfxDiagnosticsPrint("N/A\n");
    tcfxDiagnosticsPrint("\tCurrent Version: v%s\n", VpdImageVersion(multiboot::kExistingImage.load(versions)).c_str());
}

}  // namespace mgapi
