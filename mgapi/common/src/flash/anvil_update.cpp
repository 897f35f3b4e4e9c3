#include "mgapi/common/src/flash/anvil_update.hpp"

#include <algorithm>

#include "mgapi/common/src/flash/component_checks.hpp"
#include "mgapi/common/src/flash/converged_vpd.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/region_updaters.hpp"
#include "mgapi/common/src/flash/set_update.hpp"
#include "mgapi/common/src/flash/status_record.hpp"
#include "mgapi/common/src/flash/two_set.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::MutableByteView;

constexpr int kMostRegions = 10;
constexpr uint32_t kAnvilFirmwareKind = 0x40;
/// Erased flash reads as this generation, so the count starts again before it.
constexpr int kGenerationLimit = 0xFFFF;

constexpr uint32_t kSecondsAfterRecord = 2;
constexpr uint32_t kSecondsAfterOfflineRows = 10;
constexpr uint32_t kSecondsAfterOfflineVpd = 5;
constexpr uint32_t kSecondsAfterOnlineVpd = 1;

constexpr RowCombiner kCombiners[] = {
    {.region = kRegionSignature, .update = kPlainCopy, .fault = 0xE6},
    {.region = kRegionBootCode, .update = ForDeviceId<UpdateCNAFCoEBootCode>, .fault = 0xE5},
    {.region = kRegionTrunkingPepFirmware, .update = kPlainCopy, .fault = 0xE2},
    {.region = kRegionFirmware, .update = ForAnyAdapter<UpdateCNAFirmware>, .fault = 0xE0},
    {.region = kRegionPepFirmware, .update = kPlainCopy, .fault = 0xE4},
    {.region = kRegionMpiFirmware, .update = kPlainCopy, .fault = 0},
    {.region = kRegionExtendedMpiFirmware, .update = kPlainCopy, .fault = 0},
};

constexpr std::array<RowHandler, 6> kOnlineHandlers{{
    {kRegionSignature, "Updating Adapter Signature... ", "Verifying Adapter Signature... ", kSignatureWriteFailed},
    {kRegionMpiFirmware, "Updating Adapter MPI Fw ... ", "Verifying Adapter MPI Fw... ", kMpiWriteFailed},
    {kRegionExtendedMpiFirmware, "Updating Adapter Extended MPI Fw ... ", "Verifying Adapter Extended MPI Fw... ",
     kMpiWriteFailed},
    {kRegionPepFirmware, "Updating Adapter PEP Fw... ", "Verifying Adapter PEP Fw... ", kPepWriteFailed},
    {kRegionBootCode, "Updating Adapter FC Boot Code... ", "Verifying Adapter FC Boot Code... ", kBootCodeWriteFailed},
    {kRegionFirmware, "Updating Adapter FC RISC Fw... ", "Verifying Adapter FC RISC Fw... ", kFirmwareWriteFailed},
}};

/// Offline the PEP firmware fails with the status of the MPI firmware.
constexpr auto kOfflineHandlers = [] {
    auto handlers = kOnlineHandlers;
    for (RowHandler& handler : handlers) {
        if (handler.failure == kPepWriteFailed) handler.failure = kMpiWriteFailed;
    }
    return handlers;
}();

constexpr SetFamily AnvilFamily(std::span<const RowHandler> handlers, std::optional<uint32_t> onlineFirmwareKind) {
    return {.sequence = kAnvilSequence,
            .handlers = handlers,
            .regionsInMessage = kMostRegions,
            .onlineFirmwareKind = onlineFirmwareKind,
            .checkSequence = ValidateAnvilILTImageRegionsToUpdate,
            .checkHeader = ValidateAnvilILTImageHeader,
            .combine = CombineAnvilImageComponentsInBuffer};
}
constexpr SetFamily kOnline = AnvilFamily(kOnlineHandlers, kAnvilFirmwareKind);
constexpr SetFamily kOffline = AnvilFamily(kOfflineHandlers, std::nullopt);

// ---- The image-status records

/// An invalid record is rebuilt, ready to be written, and goes on counting as invalid. The set-1 record is rebuilt too,
/// not only the set-2 one: both records are written, and the one of the set that is not written then goes back sound
/// and unmarked, keeping what its generation held (erased flash gives 0xFF01), which the marks outrank.
ImageStatusCopy ReadRecord(const SDMDevice& device, uint32_t region, int imageSet) {
    ImageStatusCopy copy;
    copy.region = region;
    const bool read = ReadWholeRegion(&device, region, copy.data) == kSuccess;
    getImageStatusHeader(&copy.record, copy.data);
    copy.valid = read && CoreIsImageStatusRegionValid(copy.record, kImageStatusSignatureAnvil);
    if (!copy.valid) resetImageStatusHeader(&copy.record, imageSet);
    return copy;
}

ImageStatusPair ReadRecords(const SDMDevice& device) {
    return {ReadRecord(device, kRegionImageStatus, kImageSet1),
            ReadRecord(device, kRegionImageStatusSecondary, kImageSet2)};
}

void Seal(ImageStatusRecord& record, bool active) {
    record.ImageStatusMask =
        static_cast<uint8_t>((record.ImageStatusMask & ~kImageStatusActive) | (active ? kImageStatusActive : 0));
    CoreCalculateChecksum32(support::MutableBytesOf(record), offsetof(ImageStatusRecord, ChecksumRegion));
}

/// The set that does not start: an interrupted write must leave the running one whole, even when the other's record
/// is invalid.
int SetToWriteOnline(const ImageStatusPair& pair) { return pair.secondaryIsActive() ? kImageSet1 : kImageSet2; }

void MarkOnline(ImageStatusPair& pair, int imageSet) {
    const int generation = std::max(pair.primary.generation(), pair.secondary.generation()) + 1;
    ImageStatusRecord& written = imageSet == kImageSet1 ? pair.primary.record : pair.secondary.record;
    written.GenerationNumber = static_cast<uint16_t>(generation < kGenerationLimit ? generation : 1);
    Seal(pair.primary.record, imageSet == kImageSet1);
    Seal(pair.secondary.record, imageSet == kImageSet2);
}

void MarkSet1Offline(ImageStatusPair& pair) {
    int first = pair.primary.generation();
    int second = pair.secondary.generation();
    if (first < second) {
        first = second--;
    } else if (first == second) {
        ++first;
    }
    if (first >= kGenerationLimit) {
        first = 1;
        second = 0;
    }
    pair.primary.record.GenerationNumber = static_cast<uint16_t>(first);
    pair.secondary.record.GenerationNumber = static_cast<uint16_t>(second);
    Seal(pair.primary.record, true);
    Seal(pair.secondary.record, false);
}

UpdateOutcome WriteRecord(SetUpdate& update, const ImageStatusCopy& copy, uint32_t regionSize) {
    // The record is written as a whole region, whose size is the layout's word.
    support::Bytes data;
    if (!support::TryAllocate([&] { data = PaddedToRegion(support::BytesOf(copy.record), regionSize); }))
        return {kOutOfMemory, kNoReadBufferText};
    const bool primary = copy.region == kRegionImageStatus;
    const char* verifying =
        primary ? "Verifying Adapter Primary Image Status..." : "Verifying Adapter Secondary Image Status...";
    if (!update.isOnline()) {
        // The record decides which set the adapter starts from, so it is read back offline too.
        const SD_UINT32 status = update.writeRegion(copy.region, data);
        if (!IsWritten(status)) return update.subject().failure(kPrimaryStatusWriteFailed, status);
        return {update.verifyRegion(verifying, copy.region, data) ? kSuccess : kPrimaryStatusWriteFailed};
    }
    const int failure = primary ? kPrimaryStatusWriteFailed : kSecondaryStatusWriteFailed;
    ShowStep("Updating Adapter %s Image Status... ", primary ? "Primary" : "Secondary");
    const SD_UINT32 status = update.writeRegion(copy.region, data);
    if (!ShowVerdict(IsWritten(status))) {
        // A refusal for the firmware lockdown is told as such, but only a row's gives its own status: the record's
        // status says which set was left half marked.
        UpdateOutcome outcome = update.subject().writeFailure(failure, status);
        outcome.status = failure;
        return outcome;
    }
    return {update.verifyRegion(verifying, copy.region, data) ? kSuccess : failure};
}

/// The record of the set that is to start goes first: until the other follows, the higher generation decides.
UpdateOutcome WriteRecords(SetUpdate& update, const ImageStatusPair& pair, int imageSet) {
    uint32_t regions[2];
    InitImageStatusFlashUpdateSequence(regions, imageSet);
    for (const uint32_t region : regions) {
        const auto size = update.layout().sizeOf(region);
        if (!size) continue;
        UpdateOutcome outcome =
            WriteRecord(update, region == kRegionImageStatus ? pair.primary : pair.secondary, *size);
        OSSSleep(kSecondsAfterRecord);
        if (outcome.failed()) return outcome;
    }
    return {};
}

// ---- The versions in the memo block and the VPD

/// What recording the versions leaves.
struct RecordedVersions {
    int vpdStatus;  ///< changes the final message only
    /// A memo block or VPD that the flash did not take, or one that could not be read. The image set stays, whole,
    /// but the update fails with this.
    UpdateOutcome unrecorded;

    /// Keeps the first failure; an outcome without one changes nothing.
    void note(UpdateOutcome outcome) {
        if (!unrecorded.failed()) unrecorded = std::move(outcome);
    }
};

int UpdateVpd(const SetUpdate& update, SDMDevice& device, const MultibootVersions& versions, size_t function,
              uint32_t region, uint32_t size, RecordedVersions& recorded) {
    ShowStep("Updating Adapter FC VPD %zu... ", function);
    const int answer = UpdateAndRestoreTundraFcVPD(&device, versions, size, region, 1);
    recorded.note(VpdOutcome(answer));
    const bool updated = answer == kSuccess;
    ShowLine("%s", updated ? "Success" : "Unsuccessful");
    if (!updated)
        TcliDebug("Unable to update versions in VPD of HBA instance %lu - %s!", update.subject().instance,
                  update.subject().model.c_str());
    if (!update.isOnline()) {
        OSSSleep(kSecondsAfterOfflineVpd);
    } else if (updated) {
        ShowStep("Verifying Adapter FC VPD %zu...", function);
        OSSSleep(kSecondsAfterOnlineVpd);
        ShowVerdict(true);
    }
    return updated ? kSuccess : kVpdVersionUpdateFailed;
}

/// Offline the last VPD region decides the VPD status. Online the last one that was updated does, else the last one
/// that was examined. The regions updated are those found sound, wherever they lie in the list: taking as many from
/// its start as were sound would try a blank one and leave a sound one behind it with the versions before.
RecordedVersions RecordVersions(const SetUpdate& update, SDMDevice& device, const MultibootVersions& versions,
                                int imageSet) {
    RecordedVersions recorded{};
    // An adapter without the region has no block to keep; one that could not be rewritten would show versions that
    // the flash does not hold.
    recorded.note(MemoBlockOutcome(RewriteOnlyMemoBlock(device, &versions)));

    uint32_t regions[4];
    InitAnvilVpdUpdateSequence(regions, imageSet);
    int& status = recorded.vpdStatus = update.isOnline() ? kFailure : kSuccess;
    bool anyUpdated = false;
    for (size_t function = 0; function < std::size(regions); ++function) {
        const uint32_t region = regions[function];
        const auto size = update.layout().sizeOf(region);
        if (!size) continue;
        const int answer = CheckForValidVpdRegion(&device, region, *size);
        // A region that cannot be read keeps the versions before, as one that the flash did not take does.
        recorded.note(VpdOutcome(answer));
        if (answer == kSuccess) {
            status = UpdateVpd(update, device, versions, function, region, *size, recorded);
            anyUpdated = true;
        } else if (!update.isOnline()) {
            status = answer == kVpdBlank ? kSuccess : answer;
        } else if (!anyUpdated) {
            status = answer;
        }
    }
    return recorded;
}

// ---- The procedures

UpdateOutcome Prepare(SetUpdate& update, uint32_t bootCodeRegion, int imageSet, MultibootVersions& versions) {
    if (auto outcome = update.keepBootCode(bootCodeRegion); outcome.failed()) return outcome;
    return update.prepare(
        [&](ByteView image, int16_t cardType, const sHbaIdentifiers& adapter) {
            return ValidateAnvilImageComponents(image, cardType, versions, adapter);
        },
        [imageSet](uint32_t region) { return GetActualRegionToUpdate(region, imageSet); });
}

UpdateOutcome UpdateOnline(SDMDevice& device, const std::string& path, bool disableReset) {
    SetUpdate update(kOnline, device, path);
    if (auto outcome = update.loadImage(); outcome.failed()) return outcome;
    // Without a layout the status records cannot be found either.
    if (auto outcome = update.readLayout(); outcome.failed()) return outcome;

    ImageStatusPair pair = ReadRecords(device);
    if (pair.primary.data.empty() || pair.secondary.data.empty()) return {kOutOfMemory, kNoReadBufferText};
    const bool set2Runs = pair.secondaryIsActive();
    // The BIOS defaults are kept from the boot code of the set that runs, by the same choice as the set to write.
    const uint32_t runningBootCode = set2Runs ? kRegionBootCodeSecondary : kRegionBootCode;
    const int imageSet = SetToWriteOnline(pair);
    MarkOnline(pair, imageSet);
    uint32_t listForLog[kAnvilTwoSetRegions];
    InitAnvilSecuredOnlineFlashUpdateSequence(listForLog, imageSet);

    MultibootVersions versions{};
    if (auto outcome = Prepare(update, runningBootCode, imageSet, versions); outcome.failed()) return outcome;

    update.announce();
    std::optional<RecordedVersions> recorded;
    UpdateOutcome outcome = WithFlashToken(device, [&] {
        // Another update may have switched sets since the target was chosen: it would now be the running set.
        if (ReadRecords(device).secondaryIsActive() != set2Runs) return UpdateInProgress();
        if (auto rows = update.writeRows(); rows.failed()) return rows;
        UpdateOutcome records = WriteRecords(update, pair, imageSet);
        OSSSleep(kSecondsAfterRecord);
        if (!records.failed() && update.regionsWritten() <= kMostRegions)
            recorded = RecordVersions(update, device, versions, imageSet);
        return records;
    });
    if (!recorded) return outcome;

    // The new set is whole and active, so it is started even when its versions could not all be recorded.
    outcome = ActivateNewSet(device, disableReset || update.activationRefused(),
                             [&](SD_UINT32 status) { return update.subject().failure(kActivationFailed, status); });
    if (outcome.status == kActivationFailed) return outcome;
    if (recorded->unrecorded.failed()) return recorded->unrecorded;
    if (recorded->vpdStatus != kSuccess) outcome.message = kUpdateVpdErrorText;
    return outcome;
}

UpdateOutcome UpdateOffline(SDMDevice& device, const std::string& path, bool disableReset) {
    SetUpdate update(kOffline, device, path);
    MultibootVersions versions{};
    if (auto outcome = update.loadImage(); outcome.failed()) return outcome;
    if (auto outcome = update.readLayout(); outcome.failed()) return outcome;
    if (auto outcome = Prepare(update, kRegionBootCode, kImageSet1, versions); outcome.failed()) return outcome;

    // An adapter that may start from set 2 goes on doing so until set 1 is whole, and only then is switched to it:
    // left on set 2, it would never run what was written.
    ImageStatusPair pair = ReadRecords(device);
    const bool switchesLast = pair.secondary.marked() || pair.secondaryIsActive();
    const bool marksFirst = !switchesLast && pair.primary.valid && pair.secondary.valid && !pair.primary.marked();
    MarkSet1Offline(pair);
    const auto writeRecordsIf = [&](bool due) {
        return due ? WriteRecords(update, pair, kImageSet1) : UpdateOutcome{};
    };

    if (auto outcome = writeRecordsIf(marksFirst); outcome.failed()) return outcome;
    const int records = update.regionsWritten();
    update.announce();
    if (auto outcome = update.writeRows(); outcome.failed()) return outcome;
    const int rows = update.regionsWritten() - records;
    if (auto outcome = writeRecordsIf(switchesLast); outcome.failed()) return outcome;
    OSSSleep(kSecondsAfterOfflineRows);

    const RecordedVersions recorded = rows <= kMostRegions ? RecordVersions(update, device, versions, kImageSet1)
                                                           : RecordedVersions{kVpdVersionUpdateFailed};
    UpdateVpdRetCode(recorded.vpdStatus);
    if (recorded.unrecorded.failed()) return recorded.unrecorded;
    if (recorded.vpdStatus != kSuccess) return {kSuccess, kUpdateVpdErrorText};
    return {kSuccess,
            disableReset || switchesLast || update.activationRefused() ? kUpdateRebootText : kUpdateSavedText};
}

}  // namespace

int AnvilOnlineFlashUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset) {
    return device ? ReportSetUpdate(UpdateOnline(*device, path, disableReset != 0)) : kAdapterNotFound;
}

int AnvilFlashUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset) {
    return device ? ReportSetUpdate(UpdateOffline(*device, path, disableReset != 0)) : kAdapterNotFound;
}

CombineTally CombineAnvilImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                                 const sHbaIdentifiers& adapter, uint16_t chipRev) {
    return CombineRows(__func__, CombineAnvilImage, combined, image, {cardType, chipRev}, adapter);
}

uint8_t CombineAnvilImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                          const sHbaIdentifiers& adapter) {
    return CombineRow(__func__, kCombiners, combined, row, image, adapter);
}

}  // namespace mgapi
