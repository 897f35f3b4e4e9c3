#include "mgapi/common/src/flash/two_set.hpp"

#include <algorithm>

#include "mgapi/common/src/flash/flash_layout.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/status_record.hpp"
#include "mgapi/common/src/flash/update_report.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"

namespace mgapi {
namespace {

using RegionList = std::span<const uint32_t>;

constexpr uint32_t kSecondsPerRecord = 1;

constexpr uint32_t kAnvilSet1[kAnvilTwoSetRegions] = {kRegionSignature,
                                                      kRegionBootCode,
                                                      kRegionMpiFirmware,
                                                      kRegionExtendedMpiFirmware,
                                                      kRegionPepFirmware,
                                                      kRegionTrunkingPepFirmwareSecondary,
                                                      kRegionFirmware,
                                                      kRegionImageStatus,
                                                      kRegionImageStatusSecondary,
                                                      kRegionVpd0,
                                                      kRegionVpd1,
                                                      kRegionVpd2,
                                                      kRegionVpd3};
constexpr uint32_t kAnvilSet2[kAnvilTwoSetRegions] = {kRegionSignatureSecondary,   kRegionBootCodeSecondary,
                                                      kRegionMpiFirmware,          kRegionExtendedMpiFirmwareSecondary,
                                                      kRegionPepFirmware,          kRegionTrunkingPepFirmwareAlternate,
                                                      kRegionFirmwareSecondary,    kRegionImageStatus,
                                                      kRegionImageStatusSecondary, kRegionAnvilVpd0Secondary,
                                                      kRegionAnvilVpd1Secondary,   kRegionAnvilVpd2Secondary,
                                                      kRegionAnvilVpd3Secondary};
constexpr size_t kVpdRegions = 4;

// The regions that each mapping moves to set 2.
constexpr uint32_t kMovedByAnvilUpdate[] = {kRegionFirmware, kRegionBootCode, kRegionTrunkingPepFirmware,
                                            kRegionSignature, kRegionExtendedMpiFirmware};
constexpr uint32_t kMovedInAnvilImage[] = {kRegionFirmware,  kRegionBootCode,    kRegionTrunkingPepFirmware,
                                           kRegionSignature, kRegionPepFirmware, kRegionMpiFirmware};
constexpr size_t kVesperComponents = 13;

bool IsImageSet(int imageSet) { return imageSet == kImageSet1 || imageSet == kImageSet2; }

/// The core knows every pair but two that only Anvil has.
uint32_t CounterpartOf(uint32_t region) {
    if (region == kRegionTrunkingPepFirmware) return kRegionTrunkingPepFirmwareSecondary;
    if (region == kRegionExtendedMpiFirmware) return kRegionExtendedMpiFirmwareSecondary;
    SD_ACTIVE_REGIONS set1Runs{};
    set1Runs.ActiveGlobalRegions = set1Runs.ActiveBoardConfig = SD_ACTIVE_PRIMARY;
    return CoreGetAlternateRegion(region, set1Runs);
}

uint32_t Map(const char* routine, RegionList moved, uint32_t region, int imageSet) {
    const uint32_t mapped =
        imageSet != kImageSet1 && std::ranges::count(moved, region) != 0 ? CounterpartOf(region) : region;
    TcliDebug("%s: Region 0x%X of set %d is 0x%X", routine, region, imageSet, mapped);
    return mapped;
}

void Store(const char* routine, std::span<uint32_t> sequence, RegionList regions) {
    if (regions.empty()) TcliDebug("%s: Uninitialize!", routine);
    for (size_t i = 0; i < sequence.size(); ++i) {
        sequence[i] = i < regions.size() ? regions[i] : 0;
        TcliDebug("%s: [%zu] 0x%X", routine, i, sequence[i]);
    }
}

/// The core has written and verified both records by now; this tells the user in which order.
void ShowSwitch(const char* kind, bool set2First) {
    for (const bool secondary : {set2First, !set2First}) {
        const char* set = secondary ? "Secondary" : "Primary";
        ShowStep("Updating Adapter %s %s... ", set, kind);
        ShowVerdict(true);
        ShowStep("Verifying %s %s data... ", set, kind);
        OSSSleep(kSecondsPerRecord);
        ShowVerdict(true);
    }
}

const char* SetName(int imageSet) {
    if (!IsImageSet(imageSet)) return "Invalid";
    return imageSet == kImageSet1 ? "Primary" : "Secondary";
}

void PrintActiveRegions(const ACTIVE_REGIONS& active, bool withAreas) {
    ShowLine("Active Region: %s", SetName(active.ActiveGlobalRegions));
    ShowLine("Active Generation Number: %d", active.ActiveGenerationNumber);
    ShowLine("Active Fw: %d ", active.ActiveGlobalRegions);
    if (!withAreas) return;
    ShowLine("Active FC Board Config: %d", active.ActiveBoardConfig);
    ShowLine("Active NVRAM/VPD: %d", active.ActiveVpdNvram);
    ShowLine("Active NPIV 0,1: %d", active.ActiveNpivConfig01);
    ShowLine("Active NPIV 2,3: %d", active.ActiveNpivConfig23);
    ShowLine("Tool ID: %d", active.ToolID);
}

// The core leaves the four areas 0 on a chip that has none.
void EmitActiveRegions(const SDMDevice& device, const ACTIVE_REGIONS& active) {
    const XmlReportFrame frame{CurrentXmlSchema(), true, true};
    frame.begin(&device);
    XmlLine("<Info>");
    XmlLine("\t\t<Model>%s</Model>", DisplayModel(device).c_str());
    XmlLine("\t\t<ActiveRegion>%s</ActiveRegion>", SetName(active.ActiveGlobalRegions));
    XmlLine("\t\t<GenerationNo>%d</GenerationNo>", active.ActiveGenerationNumber);
    XmlLine(IsImageSet(active.ActiveGlobalRegions) ? "\t\t<ActiveFw>%d</ActiveFw>"
                                                   : "\t\t<ActiveFw>%d (Invalid)</ActiveFw>",
            active.ActiveGlobalRegions);
    XmlLine("\t\t<ActiveFBC>%d</ActiveFBC>", active.ActiveBoardConfig);
    XmlLine("\t\t<ActiveVpdNVRam>%d</ActiveVpdNVRam>", active.ActiveVpdNvram);
    XmlLine("\t\t<ActiveNPIV01>%d</ActiveNPIV01>", active.ActiveNpivConfig01);
    XmlLine("\t\t<ActiveNPIV23>%d</ActiveNPIV23>", active.ActiveNpivConfig23);
    XmlLine("\t\t<ToolID>%d</ToolID>", active.ToolID);
    XmlLine("</Info>");
    frame.end();
}

}  // namespace

void InitOnlineFlashUpdateSequenceForVesperAdapter(std::span<uint32_t> sequence, int imageSet) {
    auto regions = std::to_array(kVesperSequence);
    if (imageSet == kImageSet2) std::ranges::transform(regions, regions.begin(), CounterpartOf);
    Store(__func__, sequence, IsImageSet(imageSet) ? RegionList(regions) : RegionList{});
}

void InitAnvilSecuredOnlineFlashUpdateSequence(std::span<uint32_t> sequence, int imageSet) {
    const RegionList regions = imageSet == kImageSet1 ? kAnvilSet1 : kAnvilSet2;
    Store(__func__, sequence, IsImageSet(imageSet) ? regions : RegionList{});
}

void InitAnvilFlashUpdateSequence(std::span<uint32_t> sequence) { Store(__func__, sequence, kAnvilSequence); }

void InitAnvilVpdUpdateSequence(std::span<uint32_t> sequence, int imageSet) {
    if (!IsImageSet(imageSet)) TcliDebug("%s: Uninitialize!", __func__);
    Store(__func__, sequence, RegionList(IsImageSet(imageSet) ? kAnvilSet1 : kAnvilSet2).last(kVpdRegions));
}

void InitImageStatusFlashUpdateSequence(std::span<uint32_t> sequence, int imageSet) {
    uint32_t regions[] = {kRegionImageStatus, kRegionImageStatusSecondary};
    if (imageSet != kImageSet1) std::ranges::reverse(regions);
    Store(__func__, sequence, regions);
}

uint32_t GetActualRegionToUpdate(uint32_t region, int imageSet) {
    return Map(__func__, kMovedByAnvilUpdate, region, imageSet);
}

uint32_t GetAnvilFlashImageILTRegion(uint32_t region, int imageSet) {
    return Map(__func__, kMovedInAnvilImage, region, imageSet);
}

uint32_t GetActiveRegionNumber(uint32_t region, int imageSet) {
    return Map(__func__, RegionList(kVesperSequence).first(kVesperComponents), region, imageSet);
}

bool isSecuredFlashUpdateSupported(const SDMDevice* device) {
    RegionLayout layout;
    return CoreGetHCPType(device) >= kChipAnvil && QueryRegionLayout(*device, layout) == SD_OK &&
           layout.sizeOf(kRegionImageStatus).has_value();
}

int GetAdapterImageStatusMask(const SDMDevice* device, int imageSet, uint8_t& mask) {
    if (!device) return kAdapterNotFound;
    const ChipType chip = CoreGetHCPType(device);
    if (chip < kChipAnvil) {
        TcliDebug("%s: Feature not available with current HBA!", __func__);
        return kFeatureUnsupported;
    }
    RegionScratch region;
    const int status =
        ReadRegionScratch(device, imageSet == kImageSet2 ? kRegionImageStatusSecondary : kRegionImageStatus, region);
    if (status == kRegionInvalid || (status == kSuccess && region.size() == 0)) return kAdapterNotFound;
    if (status == kOutOfMemory) return status;
    if (status != kSuccess) return kRegionUnreadable;

    const auto record = region.bytes().read<ImageStatusRecord>();
    const uint32_t signature = chip == kChipAnvil ? kImageStatusSignatureAnvil : kImageStatusSignatureVesper;
    if (!record || !CoreIsImageStatusRegionValid(*record, signature)) return kRomSignatureInvalid;
    mask = CoreGetImageStatusMask(&*record);
    return kSuccess;
}

int GetActiveRegionNumberFromHBA(const SDMDevice* device, uint32_t region, uint32_t& activeRegion) {
    activeRegion = region;
    if (!device) return kAdapterNotFound;
    uint8_t marked = 1;
    GetAdapterImageStatusMask(device, kImageSet1, marked);
    activeRegion = GetActiveRegionNumber(region, marked != 0 ? kImageSet1 : kImageSet2);
    return kSuccess;
}

void resetVesperImageStatusHeader(ImageStatusRecord* record, int imageSet, bool auxiliary) {
    ResetImageStatusRecord(record, imageSet, auxiliary ? kAuxImageStatusSignature : kImageStatusSignatureVesper);
}

int SwitchImageSet(const SDMDevice& device, SD_ACTIVE_REGIONS& active, uint32_t components) {
    const bool toSet2 = active.ActiveGlobalRegions == SD_ACTIVE_PRIMARY;
    if (CoreUpdateImageStatus(&device, active, false) != kSuccess) return kImageStatusUpdateFailed;
    ShowSwitch("Image Status", toSet2);
    if (components == 0) return kSuccess;
    if (CoreUpdateAuxImageStatus(&device, active, false, components) != kSuccess) return kAuxImageStatusUpdateFailed;
    ShowSwitch("Aux Image Status", toSet2);
    return kSuccess;
}

int SetAdapterActiveRegion(const SDMDevice* device, int imageSet, uint32_t components) {
    if (!device) return kAdapterNotFound;
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device);
    const ChipType chip = CoreGetHCPType(device);
    if (chip < kChipAnvil) return ReportAdapterUnsupported(*device);
    SD_ACTIVE_REGIONS active{};
    if (const int status = CoreGetActiveRegions(device, &active)) return status;
    active.ActiveGlobalRegions = imageSet == kImageSet2 ? SD_ACTIVE_PRIMARY : SD_ACTIVE_SECONDARY;
    return SwitchImageSet(*device, active, chip == kChipVesper ? components : 0);
}

uint16_t GetAdapterFlashLayoutVersion(const SDMDevice* device) {
    RegionScratch table;
    return device && ReadRegionScratch(device, kRegionLayoutTable, table) == kSuccess
               ? GetFlashLayoutVersion(table.bytes())
               : 0;
}

int DisplayAdapterActiveRegions(const SDMDevice* device) {
    if (!device) return ReportFailure(kFailure, "%s", kAdapterNotFoundText);
    const ChipType chip = CoreGetHCPType(device);
    if (chip < kChipAnvil) return ReportFailure(kFailure, "Command is not supported with current adapter!");
    ACTIVE_REGIONS active{};
    if (CoreGetAdapterFlashActiveRegions(device, &active) != kSuccess)
        return ReportFailure(kFailure, "Failed to get adapter active regions!");
    if (bXmlOutPut) {
        EmitActiveRegions(*device, active);
    } else {
        PrintActiveRegions(active, chip == kChipVesper);
    }
    return kSuccess;
}

}  // namespace mgapi
