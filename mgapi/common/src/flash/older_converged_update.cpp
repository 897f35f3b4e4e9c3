#include "mgapi/common/src/flash/older_converged_update.hpp"

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/card_types.hpp"
#include "mgapi/common/src/flash/component_checks.hpp"
#include "mgapi/common/src/flash/converged_combining.hpp"
#include "mgapi/common/src/flash/converged_vpd.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/sequence_update.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using namespace std::chrono_literals;
using enum RegionContent;
using support::ByteView;
using support::MutableByteView;

void LogWrite(const char* routine, const SDMDevice& device, uint32_t region, size_t size) {
    TcliDebug("%s: Updating Region=0x%x Size=0x%zx of HBA %u - %s", routine, region, size, device.DeviceNumber,
              DisplayModel(device).c_str());
}

bool HasEdc(const SequenceRun& run, const ILT_Region_t& /*row*/) { return isEDCUpdateSupported(run.device); }

constexpr RegionWriter kNic = WriteWith<EthernetUpdateOptionRom>;
constexpr RegionWriter kFcoe = WriteWith<FCUpdateOptionRom>;

/// In the order of writing.
constexpr RegionStep kSteps[] = {
    {kRegionNicBootCode, "NIC Boot Code", kNicBootCodeWriteFailed, kNic, BootCode, nullptr, 1s},
    {kRegionNicMpiConfig, "NIC MPI Config Parameters", kMpiConfigWriteFailed, kNic, Plain, nullptr, 1s},
    {kRegionEdcFirmware, "NIC EDC FW", kEdcFirmwareWriteFailed, kNic, Plain, HasEdc, 1s},
    {kRegionNicMpiFirmware, "NIC MPI FW", kMpiFirmwareWriteFailed, kNic, Plain, nullptr, 11s},
    {kRegionBootCode, "FCoE Boot Code", kBootCodeWriteFailed, kFcoe, BootCodeWithDefaults, nullptr, 2s},
    {kRegionFirmware, "FW", kFirmwareWriteFailed, kFcoe, Plain, nullptr, 1s},
};

int CheckTable(const SequenceRun& run, ByteView image) {
    constexpr uint16_t kAnyRevision = 0;
    return ValidateILTImageHeader(run.adapter.deviceId, run.adapter.vendorId, image, kAnyRevision);
}

ComponentTally CheckComponents(ByteView image, int16_t cardType, MultibootVersions& versions, uint16_t /*chipRev*/) {
    return ValidateImageComponents(image, cardType, versions);
}

/// Gives `status`; one that says that the flash did not take the VPD, or that it could not be read, fails the update.
int Noted(SequenceRun& run, int status) {
    run.noteUnrecorded(VpdOutcome(status));
    return status;
}

/// Only the NIC's VPD decides the message.
bool UpdateVpds(SequenceRun& run) {
    const auto sizeOf = [&](uint32_t region) { return run.layout.sizeOf(region).value_or(0); };
    ShowStep("Updating Adapter FCoE VPD... ");
    if (!ShowVpdVerdict(
            Noted(run, UpdateAndRestoreFCVpds(run.device, run.versions, sizeOf(kRegionVpd0), run.disableReset)))) {
        TcliDebug("Unable to update versions in VPD of HBA instance %lu - %s!",
                  static_cast<unsigned long>(run.device->DeviceNumber), DisplayModel(*run.device).c_str());
    }
    ShowStep("Updating Adapter NIC VPD... ");
    return ShowVpdVerdict(
        Noted(run, UpdateAndRestoreNicVpds(run.device, run.combined, sizeOf(kRegionNicVpd0), run.disableReset)));
}

constexpr SequenceProcedure kPewter{
    .routine = "CNAOptionROMRegionUpdate",
    .sequence = [](uint32_t /*chipRevision*/) { return InitCNAFlashUpdateSequence(); },
    .steps = kSteps,
    .checkTable = CheckTable,
    .cardType = ILT_CardTypeList_GetMyCardTypeFromCardList,
    .checkComponents = CheckComponents,
    .combine = CombineImageComponentsInBuffer,
    .firstGeneration = true,
    .mostRegions = std::size(kSteps),
    .finalPause = 1s,
    .recordVersions = UpdateVpds,
};

}  // namespace

int CNAOptionROMRegionUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset) {
    return RunSequenceUpdate(kPewter, device, path, disableReset);
}

UpdateSequence InitCNAFlashUpdateSequence() {
    UpdateSequence sequence;
    for (const RegionStep& step : kSteps) sequence.push_back(step.region);
    return sequence;
}

SD_UINT32 EthernetUpdateOptionRom(const SDMDevice* device, ByteView data, uint32_t region, uint16_t disableReset) {
    const bool isNicRegion = region == kRegionNicBootCode || region == kRegionNicMpiFirmware ||
                             region == kRegionEdcFirmware || region == kRegionNicMpiConfig;
    if (!device || data.empty() || RequestedRegion() != kRegionAll || !isNicRegion) return kAdapterNotFound;
    LogWrite(__func__, *device, region, data.size());
    return AppUpdateOptionRomEx2(device, data, region, disableReset);
}

SD_UINT32 FCUpdateOptionRom(const SDMDevice* device, MutableByteView data, uint32_t region, uint16_t disableReset) {
    const bool covered = RequestedRegion() == kRegionAll ? region == kRegionBootCode || region == kRegionFirmware
                                                         : region == RequestedRegion();
    if (!device || data.empty() || !covered) return kAdapterNotFound;
    LogWrite(__func__, *device, region, data.size());
    return AppUpdateOptionRomEx(device, data, region, disableReset);
}

}  // namespace mgapi
