#include "mgapi/common/src/flash/memo_block.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <ctime>

#include "formats/flash_tools.hpp"
#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/update_report.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::CopyBytes;
using support::TextBytes;

// The API's record is the block as it lies in flash.
static_assert(sizeof(SFlashMemoBlock) == 48 && offsetof(SFlashMemoBlock, upd_time) == 36 &&
              std::endian::native == std::endian::little);

constexpr std::string_view kSignature = "FMBS";
constexpr uint32_t kFormatVersion = 3;
constexpr int kTmBaseYear = 1900;

void RecordImage(SFlashMemoBlock& block, const MultibootVersions& versions) {
    const formats::Version image = multiboot::kNewImage.load(versions);
    const formats::Version family = multiboot::kNewFamily.load(versions);
    if (family.major == 0 && family.minor == 0 && family.subminor == 0) {
        TcliDebug("UpdateFlashMemoBlockData: FFV version not found.");
    }
    block.mbi_ver = {image.major, image.minor, image.subminor, block.mbi_ver.build};
    block.ffv_ver = {family.major, family.minor, family.subminor, family.test};
    CopyBytes(block.bld_time, TextBytes(support::Format("%04d%02d%02d", versions.ImageBuildYear,
                                                        versions.ImageBuildMonth, versions.ImageBuildDay)));
}

void RecordTool(SFlashMemoBlock& block) {
    const auto* tool = std::ranges::find(formats::kFlashTools, CoreGetToolId(), &formats::FlashTool::id);
    if (tool != std::end(formats::kFlashTools) && tool->usesLibrary)
        CopyBytes(block.tool_id, TextBytes(tool->code.view()));

    MG_SBigVersion& version = block.tool_version;
    std::sscanf(CoreGetToolVersion().c_str(), "%hhu:%hhu:%hhu:%hhu", &version.major, &version.minor, &version.sub,
                &version.build);
}

void RecordTime(MG_STimeStamp& stamp) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return;
    stamp.year = static_cast<uint16_t>(local.tm_year + kTmBaseYear);
    stamp.month = static_cast<uint8_t>(local.tm_mon + 1);
    stamp.day = static_cast<uint8_t>(local.tm_mday);
    stamp.hour = static_cast<uint8_t>(local.tm_hour);
    stamp.minute = static_cast<uint8_t>(local.tm_min);
    stamp.second = static_cast<uint8_t>(local.tm_sec);
}

/// The status of a read of the block's region, which gave `size` bytes. A region that the layout lists without a size
/// reads as unreadable with nothing in it; it holds no block, so it gives kRegionInvalid as a missing one does.
int WithEmptyRegionInvalid(int status, size_t size) {
    return status == kRegionUnreadable && size == 0 ? kRegionInvalid : status;
}

/// Leaves the block to write in `data`. Returns 0, kRegionInvalid when the adapter has no block (the layout lacks the
/// region or lists it without a size), or what failed: the read or the build.
int BuildNewBlock(const SDMDevice& device, uint32_t region, const MultibootVersions* versions, Bytes& data) {
    const int read = ReadWholeRegion(&device, region, data);
    if (const int status = WithEmptyRegionInvalid(read, data.size())) return status;
    return UpdateFlashMemoBlockData(&device, data, versions);
}

SD_UINT32 WriteBlock(const SDMDevice& device, uint32_t region, ByteView data) {
    uint16_t disableReset = 0;
    const SD_UINT32 status = AppUpdateOptionRomEx3(&device, data, region, disableReset);
    if (IsWritten(status)) return SD_OK;
    TcliDebug("UpdateFlashMemoBlockRegion: Flash update failed with HBA Instance %d (Error=0x%x %s)!",
              device.DeviceNumber, status, SDGetErrorString(status));
    return status;
}

bool VerifyBlock(const SDMDevice& device, uint32_t region, ByteView data) {
    const auto size = static_cast<uint32_t>(data.size());
    ShowStep("Verifying Adapter Flash Memo Block... ");
    if (ShowVerdict(CoreCheckOptionRomData(&device, region, size, data) == kSuccess)) return true;
    TcliDebug("UpdateFlashMemoBlockRegion: Flash data of region 0x%x (region size=0x%x) corrupted!", region, size);
    return false;
}

}  // namespace

bool isCorrectFlashMemoBlockSignature(support::ByteView region) {
    const auto block = region.slice(0, sizeof(SFlashMemoBlock));
    return block && block->matches(0, kSignature) && support::Sum32(*block) == 0;
}

uint32_t ActiveMemoBlockRegion(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    if (chip == kChipTundraFc) return kRegionTundraMemoBlock;
    SD_ACTIVE_REGIONS active{};
    if (chip != kChipVesper || CoreGetActiveRegions(&device, &active) != kSuccess) return kRegionMemoBlock;
    return active.ActiveGlobalRegions == SD_ACTIVE_PRIMARY ? kRegionMemoBlock : kRegionMemoBlockSecondary;
}

int GetAdapterFlashMemoBlock(const SDMDevice* device, SFlashMemoBlock* block) {
    // Nothing read holds no sound block.
    return ReadFlashMemoBlock(device, block, kSignatureInvalid);
}

int ReadFlashMemoBlock(const SDMDevice* device, SFlashMemoBlock* block, int emptyLayout) {
    if (!device) return kAdapterNotFound;
    if (CoreGetHCPType(device) < kChipTundraFc) return kFeatureUnsupported;
    RegionScratch region;
    // A region without room to read it answers kOutOfMemory, not 0: 0 would pass the caller's untouched record for the
    // adapter's block.
    const int read = ReadRegionScratch(device, ActiveMemoBlockRegion(*device), region);
    if (const int status = WithEmptyRegionInvalid(read, region.size())) return status;
    if (region.size() == 0) return emptyLayout;
    if (!isCorrectFlashMemoBlockSignature(region.bytes())) return kSignatureInvalid;
    if (!block) return kOutOfMemory;
    *block = *region.bytes().read<SFlashMemoBlock>();
    return kSuccess;
}

int UpdateFlashMemoBlockData(const SDMDevice* device, support::MutableByteView region,
                             const MultibootVersions* versions) {
    if (region.size() < sizeof(SFlashMemoBlock)) return kOutOfMemory;
    if (!device) return kFailure;

    const bool isNew = !isCorrectFlashMemoBlockSignature(region);
    if (isNew) std::ranges::fill(region, kErasedFlashByte);
    SFlashMemoBlock block = *region.read<SFlashMemoBlock>();
    if (isNew) {
        CopyBytes(block.signature, TextBytes(kSignature));
        block.length = sizeof block / sizeof(uint32_t);
        block.version = kFormatVersion;
    }
    if (versions) RecordImage(block, *versions);
    RecordTool(block);
    RecordTime(block.upd_time);
    region.write(0, block);
    support::SealSum32(region.clamp(0, sizeof block), offsetof(SFlashMemoBlock, checksum));
    return kSuccess;
}

int RewriteMemoBlock(const SDMDevice& device, uint32_t region, const MultibootVersions* versions) {
    // The block is built once: a write that did not hold leaves a region that no longer passes for a block, and
    // building again from it would lose what the old block kept.
    Bytes data;
    ShowStep("Updating Adapter Flash Memo Block... ");
    if (const int status = BuildNewBlock(device, region, versions, data)) {
        ShowVerdict(false);
        return status;
    }
    // The device library has made once more a write that the driver refused: the versions shown of the adapter come
    // from this block.
    if (ShowVerdict(WriteBlock(device, region, data) == SD_OK) && VerifyBlock(device, region, data)) {
        TcliDebug("UpdateFlashMemoBlockRegion: Region 0x%x (region size=0x%x) successfully updated.", region,
                  static_cast<uint32_t>(data.size()));
        return kSuccess;
    }
    return kRegionVerifyFailed;
}

int RewriteOnlyMemoBlock(const SDMDevice& device, const MultibootVersions* versions) {
    const ChipType chip = CoreGetHCPType(&device);
    const bool isTundra = chip == kChipTundraCna || chip == kChipTundraFc;
    return RewriteMemoBlock(device, isTundra ? kRegionTundraMemoBlock : kRegionMemoBlock, versions);
}

int UpdateFlashMemoBlockRegion(const SDMDevice* device, const MultibootVersions* versions) {
    if (!device) return kAdapterNotFound;
    return RewriteOnlyMemoBlock(*device, versions) == kSuccess ? kSuccess : kRegionVerifyFailed;
}

const char* GetAbbreviationNameOfMonth(unsigned month) {
    static constexpr const char* kNames[] = {"",     "Jan.", "Feb.",  "Mar.", "Apr.", "May", "June",
                                             "July", "Aug.", "Sept.", "Oct.", "Nov.", "Dec."};
    const auto index = static_cast<uint8_t>(month);
    return index < std::size(kNames) ? kNames[index] : "";
}

}  // namespace mgapi
