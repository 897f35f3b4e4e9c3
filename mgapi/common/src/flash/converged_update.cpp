#include "mgapi/common/src/flash/converged_update.hpp"

#include <algorithm>
#include <array>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/card_types.hpp"
#include "mgapi/common/src/flash/component_checks.hpp"
#include "mgapi/common/src/flash/converged_combining.hpp"
#include "mgapi/common/src/flash/converged_vpd.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/flash/sequence_update.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/clock.hpp"

namespace mgapi {
namespace {

using namespace std::chrono_literals;
using enum RegionContent;
using support::ByteView;
using support::MutableByteView;

constexpr auto kVpdPause = 5s;

SD_UINT32 WriteRegion(const char* routine, const SDMDevice& device, ByteView data, uint32_t region,
                      uint16_t disableReset) {
    TcliDebug("%s: Updating Region=0x%x Size=0x%zx of HBA %u - %s", routine, region, data.size(), device.DeviceNumber,
              DisplayModel(device).c_str());
    const SD_UINT32 status = AppUpdateOptionRomEx2(&device, data, region, disableReset);
    return IsWritten(status) ? SD_OK : status;
}

/// On Tundra a write that was not activated decides the final message.
template <auto write>
SD_UINT32 NotingReboot(SequenceRun& run, MutableByteView data, uint32_t region) {
    const SD_UINT32 status = WriteWith<write>(run, data, region);
    if (status == SD_ERR_NOT_ACTIVATED) run.needsReboot = true;
    return status;
}

bool FitsChip(const SequenceRun& run, const ILT_Region_t& row) {
    return ValidateImageChipRevision(&row, run.adapter.chipRev) == kSuccess;
}

bool IsOwnCrbInit(const SequenceRun& run, const ILT_Region_t& row) {
    return HwRevComapre(run.adapter.chipRev, row.chipRev) && FitsChip(run, row);
}

template <auto checkSequence, size_t codes, auto checkHeader>
int CheckTable(const SequenceRun& run, ByteView image) {
    if (const int status = checkSequence(image, std::span(run.sequence).first(codes))) return status;
    return checkHeader(run.adapter.deviceId, run.adapter.vendorId, image, run.adapter.chipRev);
}

/// Returns kVpdRegionMissing or what `update(size)` does. A VPD that the flash did not take, or that the layout lists
/// but that cannot be read, fails the update.
template <typename Update>
int UpdateVpd(SequenceRun& run, uint32_t region, const char* progress, Update update) {
    const auto size = run.layout.sizeOf(region);
    if (!size) {
        TcliDebug("VPD region 0x%x not found, VpdUpdStat=%d", region, kVpdRegionMissing);
        return kVpdRegionMissing;
    }
    ShowStep("%s", progress);
    const int status = update(*size);
    run.noteUnrecorded(VpdOutcome(status));
    return status;
}

bool UpdateK4KVpd(SequenceRun& run) {
    return UpdateVpd(run, kRegionConvergedVpd, "Updating Adapter VPD... ", [&](uint32_t size) {
               const int status = UpdateAndRestoreK4KVPD(run.device, run.versions, size, run.disableReset);
               ShowVpdVerdict(status);
               return status;
           }) == kSuccess;
}

bool UpdateNicVpd(SequenceRun& run) {
    return UpdateVpd(run, kRegionConvergedVpd, "Updating Adapter NIC/CNA VPD... ", [&](uint32_t size) {
               const int status = UpdateAndRestoreK4KVPD(run.device, run.versions, size, run.disableReset);
               if (status == kVpdBlank) {
                   ShowLine("N/A");
               } else {
                   ShowVpdVerdict(status);
               }
               return status;
           }) == kSuccess;
}

int UpdateFcVpd(SequenceRun& run, uint32_t region) {
    const int status = UpdateVpd(run, region, "Updating Adapter FC VPD... ", [&](uint32_t size) {
        const int status = UpdateAndRestoreTundraFcVPD(run.device, run.versions, size, region, run.disableReset);
        ShowVpdVerdict(status);
        return status;
    });
    return status == kSuccess || status == kVpdRegionMissing ? status : kVpdVersionUpdateFailed;
}

bool RecordTundraVersions(SequenceRun& run) {
    // Written after the image, once the image is whole. An adapter without the region has no block to keep; one that
    // could not be rewritten would show versions that the flash does not hold.
    run.noteUnrecorded(MemoBlockOutcome(RewriteOnlyMemoBlock(*run.device, &run.versions)));
    UpdateNicVpd(run);
    support::Sleep(kVpdPause);
    UpdateFcVpd(run, kRegionVpd0);
    support::Sleep(kVpdPause);
    const int status = UpdateFcVpd(run, kRegionVpd1);
    UpdateVpdRetCode(status);
    return status == kSuccess;
}

constexpr RegionWriter kK4KWriter = WriteWith<FCUpdateK4KOptionRom>;
constexpr RegionStep kK4KSteps[] = {
    {kRegionBootCode, "FCoE Boot Code", kBootCodeWriteFailed, kK4KWriter, BootCodeWithDefaults},
    {kRegionIscsiBootCode, "iSCSI Boot Code", kIscsiBootCodeWriteFailed, kK4KWriter, BootCode},
    {kRegionNicBootCode, "NIC Boot Code", kConvergedNicBootCodeWriteFailed, WriteWith<EthernetUpdateK4KOptionRom>,
     BootCode},
    {kRegionCrbInit, "CRBInit", kCrbInitWriteFailed, kK4KWriter, Plain, IsOwnCrbInit},
    {kRegionBootLoader, "BootLoader", kBootLoaderWriteFailed, kK4KWriter},
    {kRegionPegtune, "PEGTune ", kPegtuneWriteFailed, kK4KWriter},
    {kRegionK4KFirmwareRev54, "FW", kFirmwareWriteFailed, kK4KWriter, CutToFit, FitsChip},
    {kRegionNicFirmware, "FW", kFirmwareWriteFailed, kK4KWriter, Plain, FitsChip},
};

constexpr RegionWriter kTundraWriter = NotingReboot<AppUpdateOptionRomEx3>;
constexpr RegionStep kTundraSteps[] = {
    {kRegionBootCode, "FC Boot Code", kBootCodeWriteFailed, kTundraWriter, BootCodeWithDefaults},
    {kRegionNicBootCode, "NIC Boot Code", kConvergedNicBootCodeWriteFailed, kTundraWriter, BootCode},
    {kRegionFcoeBootCode, "FCoE Boot Code", kBootCodeWriteFailed, kTundraWriter, BootCodeWithDefaults},
    {kRegionIscsiBootCode, "iSCSI Boot Code", kIscsiBootCodeWriteFailed, kTundraWriter, BootCode, nullptr, 10s},
    {kRegionCrbInit, "CRBInit", kCrbInitWriteFailed, kTundraWriter, Plain, IsOwnCrbInit},
    {kRegionBootLoader, "BootLoader", kBootLoaderWriteFailed, kTundraWriter},
    {kRegionPegtune, "PEGTune ", kPegtuneWriteFailed, kTundraWriter},
    {kRegionFcoeFirmware, "FCoE FW", kFirmwareWriteFailed, NotingReboot<AppUpdateOptionRomEx2>, Plain, FitsChip},
    {kRegionFirmware, "FC FW", kFirmwareWriteFailed, kTundraWriter, Plain, FitsChip},
    {kRegionNicFirmware, "NIC/CNA FW", kFirmwareWriteFailed, kTundraWriter, Plain, FitsChip},
};

constexpr RegionWriter kSteppeWriter = WriteWith<AppUpdateOptionRomEx2>;
constexpr RegionStep kSteppeSteps[] = {
    {kRegionNicBootCode, "NIC Boot Code", kConvergedNicBootCodeWriteFailed, kSteppeWriter, BootCode},
    {kRegionFcoeBootCode, "FCoE Boot Code", kBootCodeWriteFailed, kSteppeWriter, BootCodeWithDefaults},
    {kRegionIscsiBootCode, "iSCSI Boot Code", kIscsiBootCodeWriteFailed, kSteppeWriter, BootCode},
    {kRegionCrbInit, "CRBInit", kCrbInitWriteFailed, kSteppeWriter, Plain, IsOwnCrbInit},
    {kRegionBootLoader, "BootLoader", kBootLoaderWriteFailed, kSteppeWriter},
    {kRegionPegtune, "PEGTune ", kPegtuneWriteFailed, kSteppeWriter},
    {kRegionResetSequence, "Reset Sequence", kFirmwareWriteFailed, kSteppeWriter, Plain, FitsChip},
    {kRegionMiniDumpTemplate, "MiniDump Templates", kFirmwareWriteFailed, kSteppeWriter, Plain, FitsChip},
    {kRegionNicFirmware, "NIC/CNA FW", kFirmwareWriteFailed, kSteppeWriter, Plain, FitsChip},
};

constexpr SequenceProcedure kK4K{
    .routine = "CNAK4ORevA0ptionROMRegionUpdate",
    .sequence = InitK4KFlashUpdateSequence,
    .steps = kK4KSteps,
    .checkTable = CheckTable<ValidateILTImageRegionsToUpdate, 8, ValidateILTImageHeader>,
    .cardType = ILT_K4KCardTypeList_GetMyCardTypeFromCardList,
    .checkComponents = ValidateK4KImageComponents,
    .combine = CombineK4KImageComponentsInBuffer,
    .fewestRegions = 7,
    .mostRegions = 7,
    .finalPause = 5s,
    .recordVersions = UpdateK4KVpd,
};

constexpr SequenceProcedure kTundra{
    .routine = "CNATundraOptionROMRegionUpdate",
    .sequence = InitTundraPFlashUpdateSequence,
    .steps = kTundraSteps,
    .checkTable = CheckTable<ValidateTundraILTImageRegionsToUpdate, 11, ValidateTundraILTImageHeader>,
    .cardType = ILT_TundraCardTypeList_GetMyCardTypeFromCardList,
    .checkComponents = ValidateTundraImageComponents,
    .combine = CombineTundraImageComponentsInBuffer,
    .tundraOrLater = true,
    .mostRegions = 10,
    .finalPause = 10s,
    .recordVersions = RecordTundraVersions,
};

constexpr SequenceProcedure kSteppe{
    .routine = "CNASteppeOptionROMRegionUpdate",
    .sequence = InitSteppeFlashUpdateSequence,
    .steps = kSteppeSteps,
    .checkTable = CheckTable<ValidateSteppeILTImageRegionsToUpdate, 9, ValidateSteppeILTImageHeader>,
    .cardType = ILT_TundraCardTypeList_GetMyCardTypeFromCardList,
    .checkComponents = ValidateSteppeImageComponents,
    .combine = CombineSteppeImageComponentsInBuffer,
    .checksFirstRows = true,
    .tundraOrLater = true,
    .mostRegions = 9,
    .finalPause = 5s,
    .recordVersions = UpdateNicVpd,
};

}  // namespace

int CNAK4ORevA0ptionROMRegionUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset) {
    return RunSequenceUpdate(kK4K, device, path, disableReset);
}

int CNATundraOptionROMRegionUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset) {
    return RunSequenceUpdate(kTundra, device, path, disableReset);
}

int CNASteppeOptionROMRegionUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset) {
    return RunSequenceUpdate(kSteppe, device, path, disableReset);
}

UpdateSequence InitK4KFlashUpdateSequence(uint32_t chipRevision) {
    return LoggedSequence(__func__,
                          {kRegionBootCode, kRegionIscsiBootCode, kRegionNicBootCode, kRegionCrbInit, kRegionBootLoader,
                           kRegionPegtune, K4KFirmwareRegion(chipRevision), kRegionConvergedVpd});
}

UpdateSequence InitTundraPFlashUpdateSequence(uint32_t /*chipRevision*/) {
    return LoggedSequence(
        __func__, {kRegionBootCode, kRegionNicBootCode, kRegionFcoeBootCode, kRegionIscsiBootCode, kRegionCrbInit,
                   kRegionBootLoader, kRegionPegtune, kRegionFcoeFirmware, kRegionFirmware, kRegionNicFirmware,
                   kRegionConvergedVpd, kRegionVpd0, kRegionVpd1});
}

UpdateSequence InitSteppeFlashUpdateSequence(uint32_t /*chipRevision*/) {
    return LoggedSequence(__func__, {kRegionNicBootCode, kRegionFcoeBootCode, kRegionIscsiBootCode, kRegionCrbInit,
                                     kRegionBootLoader, kRegionPegtune, kRegionResetSequence, kRegionMiniDumpTemplate,
                                     kRegionNicFirmware, kRegionConvergedVpd});
}

SD_UINT32 FCUpdateK4KOptionRom(const SDMDevice* device, ByteView data, uint32_t region, uint16_t disableReset) {
    if (!device || data.empty()) return kFlashUnsupported;
    const std::array regions{kRegionBootCode,
                             kRegionIscsiBootCode,
                             kRegionCrbInit,
                             kRegionBootLoader,
                             kRegionPegtune,
                             kRegionConvergedVpd,
                             K4KFirmwareRegion(GetAdapterChipRevision(device))};
    const bool covered =
        RequestedRegion() == kRegionAll ? std::ranges::count(regions, region) != 0 : region == RequestedRegion();
    if (!covered) return kFlashUnsupported;
    return WriteRegion(__func__, *device, data, region, disableReset);
}

SD_UINT32 EthernetUpdateK4KOptionRom(const SDMDevice* device, ByteView data, uint32_t region, uint16_t disableReset) {
    const bool isNicBootCode = region == kRegionNicBootCode || region == kRegionK4KPartitionFunction2 ||
                               region == kRegionK4KPartitionFunction3;
    if (!device || data.empty() || RequestedRegion() != kRegionAll || !isNicBootCode) return kAdapterNotFound;
    return WriteRegion(__func__, *device, data, region, disableReset);
}

SD_UINT32 FCUpdateTundraOptionRom(const SDMDevice* device, ByteView data, uint32_t region) {
    if (!device || data.empty()) return kFlashUnsupported;
    return WriteRegion(__func__, *device, data, region, /*disableReset=*/0);
}

int DisplayCNAK4KFlashComponentVersions(const MultibootVersions* versions) {
    return DisplayFlashComponentVersions(versions);
}

}  // namespace mgapi
