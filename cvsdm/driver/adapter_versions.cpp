// The versions that an adapter holds in its flash or runs, and which of its image sets is active.
#include <algorithm>

#include "cvsdm/driver/channel.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/versions.hpp"
#include "formats/pci_rom.hpp"
#include "support/checksum.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

using support::CopyBytes;

constexpr const char* kNoRegion = "): map region failed.";
constexpr const char* kReadFailed = "): read flash failed. status=";

/// The start of an image, which is where its version is.
using ImageHead = Octets<256>;

struct ConvergedFirmwareHead {
    le32 cookie;
    Octets<13> unused;
    Octets<3> version;
};
static_assert(offsetof(ConvergedFirmwareHead, version) == 17);
constexpr std::size_t kConvergedFirmwareReadSize = 0x10000;
constexpr std::uint32_t kEdcCookie = 0x5555BBBB;
constexpr std::uint16_t kLocationRunning = 1;

struct FlashFirmwareHead {
    le32 signature;
    Octets<3> version;
    Octets<25> unused;
};
static_assert(sizeof(FlashFirmwareHead) == 32);
constexpr std::uint64_t kFlashFirmwareAddress = 0x100000;
constexpr std::uint32_t kFlashFirmwareSignature = 0x40400003;

struct cv_image_status {
    std::uint8_t mask;
    le16 gen_num;
    std::uint8_t ver_minor;
    std::uint8_t ver_major;
    le16 components_bitmap;
    std::uint8_t reserved;
    le32 checksum;
    le32 signature;
};
static_assert(sizeof(cv_image_status) == 16);
constexpr std::uint32_t kImageStatusSignature = 0xFACEFADE;
constexpr std::uint8_t kImageMayBeActive = 0x1;

/// A firmware whose four version bytes lie at fixed places of its head.
struct VersionSource {
    std::uint32_t primaryRegion;
    std::uint32_t secondaryRegion;
    std::array<std::size_t, 4> offsets;
    const char* noRegion;
    const char* readFailed;
};
constexpr VersionSource kMpiSource{kRegionPrimaryMpi,
                                   kRegionSecondaryMpi,
                                   {19, 23, 27, 31},
                                   "): map mpi region failed.",
                                   "): read flash failed for MPI, status="};
constexpr VersionSource kPepSource{kRegionPrimaryPep,
                                   kRegionSecondaryPep,
                                   {79, 78, 77, 76},
                                   "): map pep region failed.",
                                   "): read flash failed for PEP, status="};

void TakeRunningVersion(cv_hw_info& adapter, const cv_cna_region_version& entry, std::uint32_t region,
                        VersionBytes& version, std::uint32_t validBit) {
    if (entry.region != region || entry.location != kLocationRunning) return;
    const InBytes bytes = InBytes(entry.version).clamp(0, entry.version_length);
    CopyBytes(version, bytes);
    if (!support::AllBytesAre(bytes, 0)) adapter.fcoe_valid |= validBit;
}

void ReadConvergedVersion(const Trace& trace, const cv_priv_db& record, std::uint32_t region, OutBytes buffer,
                          VersionBytes& version, std::uint32_t validBit) {
    const auto range = FindRegion(record, region);
    if (!range) return trace.error(kNoRegion);
    std::ranges::fill(buffer, 0);
    if (const DriverStatus status = cvfcapi_read_flash(record, buffer, range->start)) {
        return trace.error(kReadFailed, status);
    }

    const auto head = *InBytes(buffer).read<ConvergedFirmwareHead>();
    if (region == kRegionEdcFirmware && head.cookie != kEdcCookie) return trace.error("): PHY FW cookie mismatch.");
    if (support::AllBytesAre(head.version, 0)) return;
    CopyBytes(version, head.version);
    record.adapter().fcoe_valid |= validBit;
}

/// Where the version of one kind of boot code goes.
struct BootVersionField {
    std::uint8_t codeType;
    OutBytes version;
    std::uint32_t validBit;
};

struct BootVersionResult {
    std::uint32_t validBits = 0;
    std::optional<BootImage> bios;
    DriverStatus status = kDriverOk;  ///< That of the read which ended the search early,
    std::uint8_t failedType = 0;      ///< and the code type that it was for.
};

/// Follows the chain at `address`, reading only the head of each image. `fields` are in the order of the chain.
BootVersionResult ReadBootVersions(const Trace& trace, const cv_priv_db& record, std::uint64_t address,
                                   std::initializer_list<BootVersionField> fields) {
    BootVersionResult result;
    for (const BootVersionField& field : fields) {
        ImageHead head{};
        result.status = cvfcapi_read_flash(record, head, address);
        if (result.status != kDriverOk) {
            result.failedType = field.codeType;
            break;
        }
        const auto image = cvfcapi_find_image(head, field.codeType);
        if (!image) {
            trace.error("): version not found. type=", Hex{field.codeType});
            continue;
        }
        address += image->next_image;
        if (image->major == 0 && image->minor == 0) continue;
        CopyBytes(field.version, std::array{image->major, image->minor});
        result.validBits |= field.validBit;
        if (field.codeType == formats::kCodeTypeBios) result.bios = image;
    }
    return result;
}

void ReadFlashFirmwareVersion(const Trace& trace, const cv_priv_db& record, cv_hba_node& node) {
    FlashFirmwareHead head{};
    if (const DriverStatus status = cvfcapi_read_flash(record, support::MutableBytesOf(head), kFlashFirmwareAddress)) {
        return trace.error("): read flash fw failed. status=", status);
    }
    if (head.signature != kFlashFirmwareSignature) return trace.error("): flash fw version failed.");
    CopyBytes(node.flash_fw_version, head.version);
    node.flash_versions_valid = node.flash_versions_valid | kValidFlashFirmware;
}

std::optional<cv_image_status> ReadImageStatus(const Trace& trace, const cv_priv_db& record, std::uint32_t region,
                                               const char* set) {
    cv_image_status image{};
    if (const auto range = FindRegion(record, region); !range) {
        trace.error("): Zero sized ", set, " image status region.");
    } else if (const DriverStatus status = cvfcapi_read_flash(record, support::MutableBytesOf(image), range->start)) {
        trace.error("): read flash failed for ", set, ", status=", status);
    } else {
        return image;
    }
    return std::nullopt;
}

bool IsUsable(const Trace& trace, const cv_image_status& image, const char* set) {
    if (image.signature != kImageStatusSignature) {
        trace.error("): ", set, " signature failed.");
        return false;
    }
    if (support::Sum32(support::BytesOf(image)) != 0) {
        trace.error("): ", set, " checksum failed.");
        return false;
    }
    return (image.mask & kImageMayBeActive) != 0;
}

bool IsSecondarySetActive(const Trace& trace, const cv_priv_db& record) {
    if (record.isIn(kTwoImageChips)) {
        cvfcapi_get_active_image_set(record);
        return record.adapter().active_image == kSecondaryImage;
    }
    if (!record.isIn(kDualCopyChips)) return false;

    cv_active_regions active{};
    if (const DriverStatus status = cvfcapi_get_active_regions(record, active)) {
        trace.error("): failed to get active regions. ret=", status);
        trace.error("): continuing with primary versions.");
    }
    return active.ActiveGlobalRegions == kActiveSecondary;
}

bool ReadVersion(const Trace& trace, const cv_priv_db& record, const VersionSource& source, bool secondary,
                 std::span<std::uint8_t, 4> version) {
    // A chip whose sets share one copy of the firmware has no region for it in the second set.
    auto range = secondary ? FindRegion(record, source.secondaryRegion) : std::nullopt;
    if (!range) range = FindRegion(record, source.primaryRegion);
    if (!range) {
        trace.error(source.noRegion);
        return false;
    }
    ImageHead head{};
    if (trace.check(cvfcapi_read_flash(record, head, range->start), source.readFailed) != kDriverOk) return false;
    std::ranges::transform(source.offsets, version.begin(), [&](std::size_t offset) { return head[offset]; });
    return true;
}

}  // namespace

DriverStatus cvfcapi_query_adapter_versions(const cv_priv_db& record) {
    cv_hw_info& adapter = record.adapter();
    const auto take = [&](const cv_cna_adapter_versions_cb& reply) {
        const auto& entries = reply.data.region_version;
        TakeRunningVersion(adapter, entries[0], kRegionMpiFirmware, adapter.mpi_running_ver, kValidRunningMpi);
        TakeRunningVersion(adapter, entries[1], kRegionEdcFirmware, adapter.edc_running_ver, kValidRunningEdc);
    };
    return Call<Callback::CnaVersions>({.function = __func__,
                                        .failure = "): CNA query port failed, status=",
                                        .noMemory = "): CNA adapter versions alloc failed."},
                                       record, kNothing, take);
}

void cvfcapi_get_flash_mpi_edc_versions(const cv_priv_db& record) {
    const TraceScope trace(__func__, record);
    support::Bytes buffer;
    if (!support::TryResize(buffer, kConvergedFirmwareReadSize)) return trace.error("):  pbuffer alloc failed.");
    ReadConvergedVersion(trace, record, kRegionMpiFirmware, buffer, record.adapter().mpi_flash_ver, kValidFlashMpi);
    ReadConvergedVersion(trace, record, kRegionEdcFirmware, buffer, record.adapter().edc_flash_ver, kValidFlashEdc);
}

void cvfcapi_get_nic_bootcode_version(const cv_priv_db& record) {
    const TraceScope trace(__func__, record);
    const auto range = FindRegion(record, kRegionNicBootCode);
    if (!range) return trace.error(kNoRegion);

    cv_hw_info& adapter = record.adapter();
    const BootVersionResult result = ReadBootVersions(trace, record, range->start,
                                                      {{formats::kCodeTypeBios, adapter.nic_bios_ver, kValidNicBios},
                                                       {formats::kCodeTypeFCode, adapter.nic_fcode_ver, kValidNicFcode},
                                                       {formats::kCodeTypeEfi, adapter.nic_efi_ver, kValidNicEfi}});
    adapter.fcoe_valid |= result.validBits;
    trace.check(result.status, kReadFailed);
}

void cvfcapi_read_flash_versions(const cv_priv_db& record, cv_hba_node& node) {
    const TraceScope trace(__func__, record);
    const auto range = FindRegion(record, kRegionBootCode);
    if (!range) return trace.error("): No such Region=", Hex{kRegionBootCode});

    const BootVersionResult result =
        ReadBootVersions(trace, record, range->start,
                         {{formats::kCodeTypeBios, node.flash_bios_version, 0},
                          {formats::kCodeTypeFCode, node.flash_fcode_version, kValidFlashFcode},
                          {formats::kCodeTypeEfi, node.flash_efi_version, kValidFlashEfi}});
    node.flash_versions_valid = node.flash_versions_valid | result.validBits;
    if (result.bios) {
        support::SetFieldText(node.running_bootcode_version,
                              support::Format("%d.%02d", result.bios->major, result.bios->minor));
    }
    if (result.status != kDriverOk) {
        return trace.error("): read flash bootcode failed for type=", result.failedType, " status=", result.status);
    }
    ReadFlashFirmwareVersion(trace, record, node);
}

void cvfcapi_get_active_image_set(const cv_priv_db& record) {
    const TraceScope trace(__func__, record);
    const auto primary =
        ReadImageStatus(trace, record, kRegionPrimaryImageStatus, "primary").value_or(cv_image_status{});
    const auto secondary = ReadImageStatus(trace, record, kRegionSecondaryImageStatus, "secondary");
    if (!secondary) return;

    const bool primaryUsable = IsUsable(trace, primary, "primary");
    const bool secondaryUsable = IsUsable(trace, *secondary, "secondary");
    if (primaryUsable && (!secondaryUsable || primary.gen_num > secondary->gen_num)) {
        record.adapter().active_image = kPrimaryImage;
    } else if (secondaryUsable) {
        record.adapter().active_image = kSecondaryImage;
    }
}

DriverStatus cvfcapi_get_active_regions(const cv_priv_db& record, cv_active_regions& active_regions) {
    if (!record.isIn(kCurrentChips)) {
        return Trace(__func__, record).fail(kDriverNotSupported, "): adapter not supported.");
    }
    active_regions = {};
    const DriverStatus status =
        Query<Callback::ActiveRegions>({.function = __func__,
                                        .failure = "): get active regions failed. status=",
                                        .hexStatus = true,
                                        .noMemory = "): cv_get_active_regions_cb alloc failed."},
                                       record, active_regions);
    active_regions.Reserved = {};
    return status;
}

void cvfcapi_get_flash_mpi_pep_versions(const cv_priv_db& record, std::span<std::uint8_t, 4> mpi,
                                        std::span<std::uint8_t, 4> pep) {
    const TraceScope trace(__func__, record);
    const bool secondary = IsSecondarySetActive(trace, record);
    if (secondary) trace.info("): using secondary image set versions.");
    if (ReadVersion(trace, record, kMpiSource, secondary, mpi)) ReadVersion(trace, record, kPepSource, secondary, pep);
}

}  // namespace cvsdm
