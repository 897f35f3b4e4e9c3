#include "mgapi/core/image_status.hpp"

#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/checksum.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

constexpr int kDriverAttempts = 8;
constexpr uint32_t kResetWaitSeconds = 8;
constexpr SD_UINT32 kDriverWithoutCommand = 0xFFFFFFFF;

/// What CoreGetActiveRegion does with a row's codes.
enum class Mapping {
    BothCodes,
    PrimaryCode,    ///< the secondary code stays as it is
    SecondaryCode,  ///< the primary code stays as it is
    None,
};

/// How a 32 Gb adapter, which has only the primary copy of some regions, differs.
enum class OnAnvil { Same, BothGivePrimary, PrimaryStays };

/// What CoreGetAlternateRegion does with a row's codes while the primary copy is active.
enum class Alternate {
    None,
    OfPrimary,  ///< the primary code gives the secondary
    Swapped,    ///< each code gives the other
};

struct RegionPair {
    uint32_t primary;
    uint32_t secondary;
    SD_UINT8 SD_ACTIVE_REGIONS::*decidedBy = &SD_ACTIVE_REGIONS::ActiveGlobalRegions;
    Mapping mapping = Mapping::BothCodes;
    OnAnvil onAnvil = OnAnvil::Same;
    Alternate alternate = Alternate::None;
};

constexpr RegionPair ImageSet(uint32_t primary, uint32_t secondary, Alternate alternate = Alternate::OfPrimary,
                              OnAnvil onAnvil = OnAnvil::Same, Mapping mapping = Mapping::BothCodes) {
    return {.primary = primary, .secondary = secondary, .mapping = mapping, .onAnvil = onAnvil, .alternate = alternate};
}
constexpr RegionPair Nvram(uint32_t primary, uint32_t secondary) {
    return {primary, secondary, &SD_ACTIVE_REGIONS::ActiveVpdNvram};
}
constexpr RegionPair Vpd(uint32_t primary, uint32_t secondary) {
    return {primary, secondary, &SD_ACTIVE_REGIONS::ActiveVpdNvram, Mapping::SecondaryCode};
}
constexpr RegionPair Npiv01(uint32_t primary, uint32_t secondary) {
    return {primary, secondary, &SD_ACTIVE_REGIONS::ActiveNpivConfig01};
}
constexpr RegionPair Npiv23(uint32_t primary, uint32_t secondary) {
    return {primary, secondary, &SD_ACTIVE_REGIONS::ActiveNpivConfig23};
}

/// The second copies of the eight regions kRegionAnvilVpd0Secondary to kRegionAnvilNvram3Secondary are numbered on
/// from here.
constexpr uint32_t kFirstAnvilAreaCopy = 0x115;

constexpr RegionPair kRegionPairs[] = {
    ImageSet(kRegionFirmware, kRegionFirmwareSecondary),
    ImageSet(kRegionBootCode, kRegionBootCodeSecondary),
    ImageSet(kRegionBootCodeExpansion, kRegionBootCodeExpansionSecondary, Alternate::OfPrimary, OnAnvil::Same,
             Mapping::None),
    ImageSet(kRegionPreload, kRegionPreloadSecondary, Alternate::OfPrimary, OnAnvil::BothGivePrimary),
    ImageSet(kRegionImageStatus, kRegionImageStatusSecondary, Alternate::Swapped),
    ImageSet(kRegionSignature, kRegionSignatureSecondary, Alternate::OfPrimary, OnAnvil::Same, Mapping::None),
    ImageSet(kRegionPepBoardConfig, kRegionPepBoardConfigSecondary, Alternate::OfPrimary, OnAnvil::Same,
             Mapping::PrimaryCode),
    ImageSet(kRegionPepFirmware, kRegionPepFirmwareSecondary),
    ImageSet(kRegionPepSoftRom, kRegionPepSoftRomSecondary),
    ImageSet(kRegionMpiFirmware, kRegionMpiFirmwareSecondary, Alternate::OfPrimary, OnAnvil::PrimaryStays),
    ImageSet(kRegionMemoBlock, kRegionMemoBlockSecondary, Alternate::Swapped, OnAnvil::BothGivePrimary),
    ImageSet(kRegionMpiSoftRom, kRegionMpiSoftRomSecondary),
    ImageSet(kRegionPcieSerdes, kRegionPcieSerdesSecondary),
    ImageSet(kRegionFcSoftRom, kRegionFcSoftRomSecondary),
    ImageSet(kRegionAuxImageStatus, kRegionAuxImageStatusSecondary, Alternate::Swapped),
    {.primary = kRegionFcBoardConfig,
     .secondary = kRegionFcBoardConfigSecondary,
     .decidedBy = &SD_ACTIVE_REGIONS::ActiveBoardConfig,
     .onAnvil = OnAnvil::PrimaryStays,
     .alternate = Alternate::OfPrimary},
    Nvram(kRegionNvram0, kRegionNvram0Secondary),
    Nvram(kRegionNvram1, kRegionNvram1Secondary),
    Nvram(kRegionNvram2, kRegionNvram2Secondary),
    Nvram(kRegionNvram3, kRegionNvram3Secondary),
    Vpd(kRegionVpd0, kRegionVpd0Secondary),
    Vpd(kRegionVpd1, kRegionVpd1Secondary),
    Vpd(kRegionVpd2, kRegionVpd2Secondary),
    Vpd(kRegionVpd3, kRegionVpd3Secondary),
    Npiv01(kRegionNpivConfig0, kRegionNpivConfig0Secondary),
    Npiv01(kRegionNpivConfig1, kRegionNpivConfig1Secondary),
    Npiv01(kRegionAnvilVpd0Secondary, kFirstAnvilAreaCopy),
    Npiv01(kRegionAnvilNvram0Secondary, kFirstAnvilAreaCopy + 1),
    Npiv01(kRegionAnvilVpd1Secondary, kFirstAnvilAreaCopy + 2),
    Npiv01(kRegionAnvilNvram1Secondary, kFirstAnvilAreaCopy + 3),
    Npiv01(kRegionAnvilVpd2Secondary, kFirstAnvilAreaCopy + 4),
    Npiv01(kRegionAnvilNvram2Secondary, kFirstAnvilAreaCopy + 5),
    Npiv01(kRegionAnvilVpd3Secondary, kFirstAnvilAreaCopy + 6),
    Npiv01(kRegionAnvilNvram3Secondary, kFirstAnvilAreaCopy + 7),
    Npiv23(kRegionNpivConfig2, kRegionNpivConfig2Secondary),
    Npiv23(kRegionNpivConfig3, kRegionNpivConfig3Secondary),
};

const RegionPair* FindRegionPair(uint32_t region) {
    for (const RegionPair& pair : kRegionPairs) {
        if (pair.primary == region || pair.secondary == region) return &pair;
    }
    return nullptr;
}

bool IsMapped(const RegionPair& pair, uint32_t region) {
    return pair.mapping == Mapping::BothCodes ||
           pair.mapping == (region == pair.primary ? Mapping::PrimaryCode : Mapping::SecondaryCode);
}

/// Empty on the chips that have no image-status records.
std::optional<uint32_t> ExpectedSignature(ChipType chip, ImageStatusKind kind) {
    if (chip != kChipAnvil && chip != kChipVesper) return std::nullopt;
    if (kind == ImageStatusKind::Auxiliary) return kAuxImageStatusSignature;
    return chip == kChipAnvil ? kImageStatusSignatureAnvil : kImageStatusSignatureVesper;
}

int ReadImageStatus(const SDMDevice& device, ImageStatusKind kind, uint32_t region, ImageStatusCopy& copy) {
    copy = {.region = region};
    if (!support::TryResize(copy.data, kImageStatusRegionSize)) return kCoreOutOfMemory;
    const SD_UINT32 status =
        SDGetOptionRomEx(device.DeviceHandle, kOnlyPort, copy.data.data(), kImageStatusRegionSize, region);
    if (status != SD_OK) {
        CoreDebug("Flash Region 0x%x Error 0x%x (%s)", region, status, SDGetErrorString(status));
        return kCoreImageStatusUnreadable;
    }
    copy.record = *support::ByteView(copy.data).read<ImageStatusRecord>();
    const auto signature = ExpectedSignature(CoreGetHCPType(&device), kind);
    copy.valid = signature && CoreIsImageStatusRegionValid(copy.record, *signature);
    return kSuccess;
}

uint8_t CopyNumber(bool secondary) { return secondary ? SD_ACTIVE_SECONDARY : SD_ACTIVE_PRIMARY; }

void ChooseAreas(const ImageStatusPair& imageSet, const ImageStatusPair& auxiliary, ACTIVE_REGIONS& regions) {
    uint8_t secondCopies = 0;
    const ImageStatusCopy* source = &auxiliary.primary;
    if (auxiliary.settledByMarks()) {
        source = &auxiliary.active();
        secondCopies = source->components();
    } else if (!imageSet.settledByMarks() && imageSet.secondaryIsActive()) {
        source = &auxiliary.secondary;
        secondCopies = kAuxBoardConfig | kAuxVpdNvram | kAuxNpivConfig01 | kAuxNpivConfig23;
    }
    regions.ActiveBoardConfig = CopyNumber((secondCopies & kAuxBoardConfig) != 0);
    regions.ActiveVpdNvram = CopyNumber((secondCopies & kAuxVpdNvram) != 0);
    regions.ActiveNpivConfig01 = CopyNumber((secondCopies & kAuxNpivConfig01) != 0);
    regions.ActiveNpivConfig23 = CopyNumber((secondCopies & kAuxNpivConfig23) != 0);
    regions.ToolID = source->toolId();
}

bool AskDriver(const SDMDevice& device, SD_ACTIVE_REGIONS& regions) {
    for (int attempt = 0; attempt < kDriverAttempts; ++attempt) {
        const SD_UINT32 status = SDGetActiveRegions(device.DeviceHandle, kOnlyPort, &regions);
        if (status == SD_OK) {
            if (regions.ActiveGlobalRegions != SD_ACTIVE_NONE) return true;
            CoreDebug("CoreGetActiveRegions: Detected invalid active image status");
            return false;
        }
        if (status == SD_ERR_NOT_SUPPORTED || status == kDriverWithoutCommand) {
            CoreDebug("CoreGetActiveRegions: Command not supported by driver (0x%x - %s)", status,
                      SDGetErrorString(status));
            return false;
        }
        CoreDebug("CoreGetActiveRegions: Waiting for HCP reset (0x%x - %s)", status, SDGetErrorString(status));
        OSSSleep(kResetWaitSeconds);
    }
    return false;
}

template <typename Regions>
void CopyActiveFields(SD_ACTIVE_REGIONS& to, const Regions& from) {
    to.ActiveGlobalRegions = from.ActiveGlobalRegions;
    to.ActiveBoardConfig = from.ActiveBoardConfig;
    to.ActiveVpdNvram = from.ActiveVpdNvram;
    to.ActiveNpivConfig01 = from.ActiveNpivConfig01;
    to.ActiveNpivConfig23 = from.ActiveNpivConfig23;
}

}  // namespace

uint32_t CoreGetImageStatusSignature(const ImageStatusRecord* record) {
    return record != nullptr ? record->Signature.value() : 0;
}

uint8_t CoreGetImageStatusMask(const ImageStatusRecord* record) {
    return record != nullptr ? record->ImageStatusMask & kImageStatusActive : 0;
}

uint8_t CoreGetImageStatusComponentsBitMap(const ImageStatusRecord* record) {
    return record != nullptr ? record->ComponentsBitMap : 0;
}

bool CoreGetAuxImageStatusComponentsBitMap(const ImageStatusRecord* record, unsigned bit) {
    return bit < 8 && (CoreGetImageStatusComponentsBitMap(record) >> bit & 1) != 0;
}

uint16_t CoreGetImageStatusVersion(const ImageStatusRecord* record) {
    return record != nullptr ? record->MinorVersion << 8 | record->MajorVersion : 0;
}

uint16_t CoreGetImageStatusGenerationNumber(const ImageStatusRecord* record) {
    return record != nullptr ? record->GenerationNumber.value() : 0;
}

uint32_t CoreGetImageStatusCheckSum(const ImageStatusRecord* record) {
    return record != nullptr ? record->ChecksumRegion.value() : 0;
}

uint8_t CoreGetImageStatusToolId(const ImageStatusRecord* record) { return record != nullptr ? record->ToolID : 0; }

uint32_t CoreCalculateChecksum32(support::MutableByteView buffer, uint32_t offset) {
    return support::SealSum32(buffer, offset) ? buffer.read<support::le32>(offset)->value() : 0;
}

int CoreValidateChecksum32(support::ByteView buffer) { return support::Sum32(buffer) == 0 ? kSuccess : kCoreFailure; }

bool CoreIsImageStatusRegionValid(const ImageStatusRecord& record, uint32_t signature) {
    return record.Signature == signature && CoreValidateChecksum32(support::BytesOf(record)) == kSuccess;
}

int ReadImageStatusPair(const SDMDevice& device, ImageStatusKind kind, ImageStatusPair& pair) {
    const RegionPair& regions =
        *FindRegionPair(kind == ImageStatusKind::Auxiliary ? kRegionAuxImageStatus : kRegionImageStatus);
    const int result = ReadImageStatus(device, kind, regions.primary, pair.primary);
    return result != kSuccess ? result : ReadImageStatus(device, kind, regions.secondary, pair.secondary);
}

int CoreGetAdapterFlashActiveRegions(const SDMDevice* device, ACTIVE_REGIONS* regions) {
    if (device == nullptr) return kCoreAdapterNotFound;
    const ChipType chip = CoreGetHCPType(device);
    if (chip < kChipAnvil) {
        CoreDebug("Command not supported with HBA %d (%s)", device->DeviceNumber, device->model().c_str());
        return kCoreFailure;
    }
    if (regions == nullptr) return kCoreFailure;

    ImageStatusPair imageSet;
    if (const int result = ReadImageStatusPair(*device, ImageStatusKind::ImageSet, imageSet)) return result;
    regions->ActiveGlobalRegions = CopyNumber(imageSet.secondaryIsActive());
    regions->ActiveGenerationNumber = imageSet.active().generation();
    if (chip != kChipVesper) return kSuccess;

    ImageStatusPair auxiliary;
    if (const int result = ReadImageStatusPair(*device, ImageStatusKind::Auxiliary, auxiliary)) return result;
    ChooseAreas(imageSet, auxiliary, *regions);
    return kSuccess;
}

int CoreGetActiveRegions(const SDMDevice* device, SD_ACTIVE_REGIONS* regions) {
    if (regions == nullptr || CoreGetHCPType(device) < kChipAnvil) return kCoreFailure;

    if (SD_ACTIVE_REGIONS reported{}; AskDriver(*device, reported)) {
        CopyActiveFields(*regions, reported);
        return kSuccess;
    }
    // When neither source answers, the failure is returned: zeros would send an update to the secondary copies.
    ACTIVE_REGIONS recorded{};
    const int result = CoreGetAdapterFlashActiveRegions(device, &recorded);
    CopyActiveFields(*regions, result == kSuccess ? recorded : ACTIVE_REGIONS{});
    return result;
}

uint32_t CoreGetActiveRegion(const SDMDevice* device, uint32_t region) {
    if (device == nullptr) {
        CoreError("CoreGetActiveRegion: Invalid adapter!");
        return 0;
    }
    const ChipType chip = CoreGetHCPType(device);
    if (chip < kChipAnvil) return region;

    SD_ACTIVE_REGIONS active{};
    CoreGetActiveRegions(device, &active);

    // The expansion is read as part of the boot code.
    if (region == kRegionBootCodeExpansion || region == kRegionBootCodeExpansionSecondary) region = kRegionBootCode;
    const RegionPair* pair = FindRegionPair(region);
    if (pair == nullptr || !IsMapped(*pair, region)) return region;
    if (chip == kChipAnvil && pair->onAnvil == OnAnvil::BothGivePrimary) return pair->primary;
    if (chip == kChipAnvil && pair->onAnvil == OnAnvil::PrimaryStays && region == pair->primary) return region;
    return active.*pair->decidedBy == SD_ACTIVE_PRIMARY ? pair->primary : pair->secondary;
}

uint32_t CoreGetAlternateRegion(uint32_t region, const SD_ACTIVE_REGIONS& active) {
    const RegionPair* pair = FindRegionPair(region);
    if (pair == nullptr || pair->alternate == Alternate::None) return region;
    if (active.*pair->decidedBy != SD_ACTIVE_PRIMARY) return region;
    if (region == pair->primary) return pair->secondary;
    return pair->alternate == Alternate::Swapped ? pair->primary : region;
}

}  // namespace mgapi
