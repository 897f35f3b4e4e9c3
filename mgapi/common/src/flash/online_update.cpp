#include "mgapi/common/src/flash/online_update.hpp"

#include "mgapi/common/src/flash/adapter_update.hpp"
#include "mgapi/common/src/flash/component_checks.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/set_update.hpp"
#include "mgapi/common/src/flash/two_set.hpp"
#include "mgapi/common/src/flash/vesper_image.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr uint32_t kSecondsBeforeSwitch = 4;
constexpr uint32_t kSecondsAfterSwitch = 5;
constexpr uint32_t kVesperFirmwareKind = 0x80;

constexpr component::Fields kFcSoftRomVersion{&FlashComponentVersion::FCSoftROMMajorVersion,
                                              &FlashComponentVersion::FCSoftROMMinorVersion,
                                              &FlashComponentVersion::FCSoftROMSubminorVersion};

constexpr RowHandler kHandlers[] = {
    {kRegionSignature, "Updating Adapter Signature... ", "Verifying Adapter Signature... ", kSignatureWriteFailed},
    {kRegionMpiFirmware, "Updating Adapter MPI Fw", "Verifying Adapter MPI Fw... ", kMpiWriteFailed,
     &component::kMpiFirmware},
    {kRegionMpiSoftRom, "Updating Adapter MPI softROM", "Verifying Adapter MPI softROM... ", kMpiSoftRomWriteFailed,
     &component::kMpiSoftRom},
    {kRegionPepFirmware, "Updating Adapter PEP Fw", "Verifying Adapter PEP FW... ", kPepWriteFailed,
     &component::kPepFirmware},
    {kRegionPepSoftRom, "Updating Adapter PEP softROM", "Verifying Adapter PEP softROM... ", kPepSoftRomWriteFailed,
     &component::kPepSoftRom},
    {kRegionPcieSerdes, "Updating Adapter PCIe Serdes", "Verifying Adapter PCIe Serdes... ", kPcieSerdesWriteFailed,
     &component::kPcieSerdes},
    {kRegionFcBoardConfig, "Updating Adapter FC Board Configs", "Verifying Adapter FC Board Config... ",
     kFcBoardConfigWriteFailed, &component::kFcBoardConfig},
    {kRegionPepBoardConfig, "Updating Adapter PEP Board Configs", "Verifying Adapter PEP Board Config... ",
     kPepBoardConfigWriteFailed, &component::kPepBoardConfig},
    {kRegionBootCode, "Updating Adapter FC Boot Code... ", "Verifying Adadpter FC Boot Code... ", kBootCodeWriteFailed},
    {kRegionBootCodeExpansion, "Updating Adapter FC Exp. Boot Code... ", "Verifying Adapter Exp. FC Boot Code.... ",
     kBootCodeExpansionWriteFailed},
    {kRegionFirmware, "Updating Adapter FC RISC Fw", "Verifying Adapter FC RISC Firmware... ", kFirmwareWriteFailed,
     &component::kFcFirmware, 1},
    {kRegionPreload, "Updating Adapter Fw Preload Area", "Verifying Adapter Fw Preload Area... ", kPreloadWriteFailed,
     &component::kPreload, 1},
    {kRegionFcSoftRom, "Updating Adapter FC softROM", "Verifying Adapter FC softROM... ", kFcSoftRomWriteFailed,
     &kFcSoftRomVersion, 1},
};

constexpr SetFamily kVesper{.sequence = kVesperSequence,
                            .handlers = kHandlers,
                            .regionsInMessage = std::size(kHandlers),
                            .onlineFirmwareKind = kVesperFirmwareKind,
                            .checkSequence = ValidateVesperILTImageRegionsToUpdate,
                            .checkHeader = ValidateVesperILTImageHeader,
                            .combine = CombineVesperImageComponentsInBuffer};

bool NamesASet(uint8_t active) { return active == SD_ACTIVE_PRIMARY || active == SD_ACTIVE_SECONDARY; }

/// The board configuration changes copies on its own, so the one in use need not belong to the running set.
uint32_t BoardConfigInUse(const SD_ACTIVE_REGIONS& active) {
    const uint8_t copy = NamesASet(active.ActiveBoardConfig) ? active.ActiveBoardConfig : active.ActiveGlobalRegions;
    return copy == SD_ACTIVE_PRIMARY ? kRegionFcBoardConfig : kRegionFcBoardConfigSecondary;
}

UpdateOutcome Prepare(SetUpdate& update, SD_ACTIVE_REGIONS& active, FlashComponentVersion& versions) {
    const SDMDevice& device = update.subject().device;
    if (auto outcome = update.loadImage(); outcome.failed()) return outcome;
    if (const int status = CoreGetActiveRegions(&device, &active)) return {status};
    // A record that names neither set leaves no idle set that could be written safely.
    if (!NamesASet(active.ActiveGlobalRegions)) return {kRegionUnreadable};

    const bool runsSet1 = active.ActiveGlobalRegions == SD_ACTIVE_PRIMARY;
    if (auto outcome = update.readLayout(); outcome.failed()) return outcome;
    if (auto outcome = update.keepBootCode(runsSet1 ? kRegionBootCode : kRegionBootCodeSecondary); outcome.failed())
        return outcome;
    if (auto outcome = update.keepBoardConfig(BoardConfigInUse(active)); outcome.failed()) return outcome;

    // Both are for the log.
    TcliDebug("VesperOnlineFlashUpdate: Flash layout version %u", GetAdapterFlashLayoutVersion(&device));
    uint32_t updateList[std::size(kVesperSequence)];
    InitOnlineFlashUpdateSequenceForVesperAdapter(updateList, runsSet1 ? kImageSet2 : kImageSet1);

    return update.prepare(
        [&](support::ByteView image, int16_t cardType, const sHbaIdentifiers& adapter) {
            return ValidateVesperImageComponents(image, cardType, versions, adapter);
        },
        [&](uint32_t region) { return CoreGetAlternateRegion(region, active); });
}

MultibootVersions MemoVersionsOf(const FlashComponentVersion& versions) {
    MultibootVersions memo{};
    multiboot::kNewImage.store(memo, component::kImage.load(versions));
    multiboot::kNewFamily.store(memo, component::kFamily.load(versions));
    memo.ImageBuildMonth = versions.ImageBuildMonth;
    memo.ImageBuildDay = versions.ImageBuildDay;
    memo.ImageBuildYear = versions.ImageBuildYear;
    return memo;
}

/// The block goes into the set that the regions were written to, which is the one the driver does not name as running:
/// that is where the targets came from. An answer that names neither set leaves nowhere to write it.
int WriteIdleMemoBlock(const SDMDevice* device, const FlashComponentVersion& versions) {
    SD_ACTIVE_REGIONS active{};
    if (CoreGetActiveRegions(device, &active) != kSuccess || !NamesASet(active.ActiveGlobalRegions))
        return kRegionVerifyFailed;
    const uint32_t region = CoreGetAlternateRegion(kRegionMemoBlock, active);

    support::Bytes block;
    const int read = ReadWholeRegion(device, region, block);
    if (read == kLayoutUnreadable || read == kRegionInvalid) return read;
    // A region listed without a size reads as unreadable, but like one without room for a buffer it holds no block.
    if (read == kOutOfMemory || block.empty()) return kRegionVerifyFailed;
    if (read != kSuccess) return read;
    const MultibootVersions memo = MemoVersionsOf(versions);
    if (const int status = UpdateFlashMemoBlockData(device, block, &memo)) return status;

    ShowStep("Updating Adapter Flash Memo Block... ");
    uint16_t disableReset = 1;
    if (!ShowVerdict(IsWritten(AppUpdateOptionRomEx3(device, block, region, disableReset)))) return kRegionVerifyFailed;
    ShowStep("Verifying Flash Memo Block data... ");
    const int status = CoreCheckOptionRomData(device, region, static_cast<uint32_t>(block.size()), block);
    ShowVerdict(status == kSuccess);
    return status;
}

UpdateOutcome WriteAndSwitch(SetUpdate& update, SDMDevice& device, SD_ACTIVE_REGIONS& active,
                             const FlashComponentVersion& versions) {
    if (auto outcome = update.writeRows(versions); outcome.failed()) return outcome;
    OSSSleep(kSecondsBeforeSwitch);
    int status = UpdateVesperFlashMemoBlockRegion(&device, versions);
    // A status record that an earlier update damaged must not block every later one: the switch rewrites it.
    if (status == kSignatureInvalid) status = WriteIdleMemoBlock(&device, versions);
    if (status == kSuccess)
        status = SwitchImageSet(device, active, update.wroteRowsOf(kRegionFcBoardConfig) ? kAuxBoardConfig : 0);
    OSSSleep(kSecondsAfterSwitch);
    return {status};
}

UpdateOutcome Update(SDMDevice& device, const std::string& path, bool disableReset) {
    SetUpdate update(kVesper, device, path);
    SD_ACTIVE_REGIONS active{};
    FlashComponentVersion versions{};
    if (auto outcome = Prepare(update, active, versions); outcome.failed()) return outcome;

    update.announce();
    auto outcome = WithFlashToken(device, [&] {
        // Another update may have switched sets since the targets were chosen: they would now be the running set.
        SD_ACTIVE_REGIONS now{};
        if (CoreGetActiveRegions(&device, &now) != kSuccess || now.ActiveGlobalRegions != active.ActiveGlobalRegions)
            return UpdateInProgress();
        return WriteAndSwitch(update, device, active, versions);
    });
    if (outcome.failed()) return outcome;
    return ActivateNewSet(device, disableReset, [&](SD_UINT32) -> UpdateOutcome {
        return {kActivationFailed,
                support::Format("Flash update failed with HBA instance %d (%s). Error %d!", update.subject().number,
                                update.subject().model.c_str(), kActivationFailed)};
    });
}

}  // namespace

int VesperOnlineFlashUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset,
                            uint32_t /*primaryOnly*/) {
    // No device is no adapter, not an update that was done.
    return device ? ReportSetUpdate(Update(*device, path, disableReset != 0)) : kAdapterNotFound;
}

int UpdateVesperFlashMemoBlockRegion(SDMDevice* device, const FlashComponentVersion& versions) {
    if (CoreGetHCPType(device) < kChipAnvil) return kAdapterNotFound;
    // Only whether the record can be read matters here; which set it marks does not choose the block's region.
    uint8_t mask = 0;
    uint16_t generation = 0;
    if (const int status = GetAdapterFlashActiveRegionInfo(device, kRegionImageStatus, mask, generation)) {
        TcliDebug("%s: Unable to get flash active region info!", __func__);
        return status;
    }
    return WriteIdleMemoBlock(device, versions);
}

}  // namespace mgapi
