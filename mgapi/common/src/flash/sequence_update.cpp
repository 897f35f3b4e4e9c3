#include "mgapi/common/src/flash/sequence_update.hpp"

#include <algorithm>
#include <map>
#include <new>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/image_file.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/clock.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::Format;

class SequenceUpdate {
public:
    SequenceUpdate(const SequenceProcedure& procedure, const SDMDevice& device, const std::string& path,
                   uint16_t disableReset)
        : procedure_(procedure),
          subject_(device, path),
          run_{&device, subject_.identifiers(), {}, disableReset, disableReset != 0} {
        run_.sequence = procedure.sequence(run_.adapter.chipRev);
        if (!procedure.firstGeneration) support::SetFieldText(run_.adapter.acHBAModel, device.model());
    }

    UpdateOutcome perform() {
        if (isVirtualPortHBA(run_.device)) return subject_.virtualPort();
        if (UpdateOutcome outcome = prepare(); outcome.failed()) return outcome;
        const bool severalPorts = GetNumberOfPortsOnThisHBA(run_.device) > 1;
        subject_.announce(severalPorts);
        if (UpdateOutcome outcome = writeRegions(); outcome.failed()) return outcome;
        const bool recorded = procedure_.recordVersions(run_);
        if (run_.unrecorded.failed()) return run_.unrecorded;
        return {kSuccess, completionText(recorded, severalPorts)};
    }

private:
    struct Write {
        const RegionStep* step;
        ByteView component;
        ByteView table;  ///< empty unless it follows the component
        uint32_t regionSize;
    };

    UpdateOutcome prepare() {
        Bytes image;
        if (UpdateOutcome outcome = ReadImageFile(subject_, image); outcome.failed()) return outcome;
        if (UpdateOutcome outcome = loadLayout(); outcome.failed()) return outcome;
        if (UpdateOutcome outcome = saveBootCode(); outcome.failed()) return outcome;

        ShowStep("Validating Flash Image File... ");
        int status = checkAndCombine(image);
        if (status == kSuccess) status = planWrites();
        return ShowVerdict(status == kSuccess) ? UpdateOutcome{} : refusal(status);
    }

    UpdateOutcome loadLayout() {
        if (const SD_UINT32 status = QueryRegionLayout(*run_.device, run_.layout)) {
            if (status == kNoRoomForLayout) return {kOutOfMemory, kNoReadBufferText};
            const SD_UINT32 shown = procedure_.firstGeneration ? status : SD_UINT32{kLayoutUnreadable};
            return {kLayoutUnreadable,
                    Format("Unable to get flash update layout of this HBA (Instance %lu). Error=(x%x) (%s)!",
                           subject_.instance, shown, SDGetErrorString(shown))};
        }
        if (run_.layout.entries.empty()) return {kRegionInvalid, "Specified flash update region is invalid!"};
        for (const auto& [code, size] : run_.layout.entries)
            TcliDebug("%s: Region No=0x%02x Size=0x%x", procedure_.routine, code, size);
        return {};
    }

    UpdateOutcome saveBootCode() {
        for (const RegionStep& step : procedure_.steps) {
            const auto size = run_.layout.sizeOf(step.region);
            if (step.content != RegionContent::BootCodeWithDefaults || !size) continue;
            Bytes& code = oldBootCode_[step.region] = Bytes(*size);
            if (SDGetOptionRomEx(run_.device->DeviceHandle, kOnlyPort, code.data(), *size, step.region) == SD_OK)
                continue;
            const char* text = !procedure_.tundraOrLater ? "Unable to read boot code region of adapter %d (%s)!"
                               : step.region == kRegionBootCode
                                   ? "Unable to read FC boot code region of adapter %d (%s)!"
                                   : "Unable to read FCoE boot code region of adapter %d (%s)!";
            return {kRegionUnreadable, Format(text, subject_.number, subject_.model.c_str())};
        }
        return {};
    }

    std::optional<uint16_t> revisionFilter() const {
        return procedure_.tundraOrLater ? std::optional(run_.adapter.chipRev) : std::nullopt;
    }

    int checkAndCombine(ByteView image) {
        if (const int status = procedure_.checkTable(run_, image)) return status;
        run_.cardType = procedure_.cardType(image, subject_.ssdid, subject_.ssvid);
        if (run_.cardType == formats::kCardTypeNotFound) return kNoCardType;
        const int rows = formats::ImageLayout(image).countRows(run_.cardType, revisionFilter());
        if (!procedure_.checkComponents(image, run_.cardType, run_.versions, run_.adapter.chipRev).allPassed(rows))
            return kComponentsNotVerified;
        run_.combined.resize(image.size());
        const CombineTally tally = procedure_.combine(run_.combined, image, run_.cardType, run_.adapter);
        return tally.allCombined(rows) ? kSuccess : kComponentsNotCombined;
    }

    UpdateOutcome refusal(int status) const {
        // The two-set procedures have numbers of their own for these three, with the same messages.
        switch (status) {
            case kNoCardType: return {status, subject_.refusedImage(kCardListMismatch).message};
            case kComponentsNotVerified: return {status, subject_.refusedImage(kImageComponentsInvalid).message};
            case kComponentsNotCombined: return {status, subject_.refusedImage(kImageNotCombined).message};
            default: return subject_.refusedImage(status);
        }
    }

    /// Returns 0 or kComponentTooLarge. A region that the adapter lacks is passed over.
    int planWrites() {
        for (const uint32_t region : run_.sequence) {
            const auto size = run_.layout.sizeOf(region);
            if (!size) continue;
            if (procedure_.checksFirstRows && ValidateILTRegionLen(run_.combined, region, *size) != kSuccess)
                return kComponentTooLarge;
            const auto step = std::ranges::find(procedure_.steps, region, &RegionStep::region);
            if (step == procedure_.steps.end() || run_.adapter.region != kRegionAll) continue;
            if (!planRows(*step, *size)) return kComponentTooLarge;
        }
        return kSuccess;
    }

    bool planRows(const RegionStep& step, uint32_t regionSize) {
        const ByteView image(run_.combined);
        const formats::ImageLayout layout(image);
        const formats::RowFilter filter{run_.cardType, revisionFilter()};
        const bool isBootCode =
            step.content == RegionContent::BootCode || step.content == RegionContent::BootCodeWithDefaults;
        const ByteView table = isBootCode ? image.clamp(0, layout.header().tableLength) : ByteView{};
        for (const ILT_Region_t& row : layout.rows()) {
            if (row.code() != step.region || !filter.takes(row) || (step.wants && !step.wants(run_, row))) continue;
            ByteView component = formats::ComponentOf(image, row);
            if (step.content == RegionContent::CutToFit) component = component.clamp(0, regionSize);
            if (component.size() + table.size() > regionSize) return false;
            writes_.push_back({&step, component, table, regionSize});
        }
        return true;
    }

    UpdateOutcome writeRegion(const Write& write) {
        const RegionStep& step = *write.step;
        // A region whose buffer cannot be had ends the update with 115 (RunSequenceUpdate): passing over it would
        // leave the adapter with part of the image and report the update as done.
        Bytes data = PaddedToRegion(write.component, write.regionSize);
        support::MutableByteView(data).writeBytes(write.component.size(), write.table);
        if (step.content == RegionContent::BootCodeWithDefaults &&
            CorePreserveHCPDefaults(run_.device, oldBootCode_[step.region], data) != kSuccess) {
            return {step.failure, Format("%s: Unable to preserve BIOS default area of HBA (Instance %d)!",
                                         procedure_.routine, subject_.number)};
        }
        ShowStep("Updating Adapter %s... ", step.name);
        const SD_UINT32 result = ReadBack(*run_.device, step.write(run_, data, step.region), step.region, data);
        if (ShowVerdict(IsWritten(result))) return {};
        const bool tellsLockdown = procedure_.tundraOrLater && step.region != kRegionFcoeFirmware;
        return tellsLockdown ? subject_.writeFailure(step.failure, result) : subject_.failure(step.failure, result);
    }

    UpdateOutcome writeRegions() {
        int written = 0;
        UpdateOutcome last;
        for (const Write& write : writes_) {
            last = writeRegion(write);
            support::Sleep(write.step->pause);
            if (last.failed()) break;
            ++written;
        }
        support::Sleep(procedure_.finalPause);
        TcliDebug("%s: %d of %d regions updated, FlashUpdStat=%d", procedure_.routine, written, procedure_.mostRegions,
                  last.status);

        if (procedure_.firstGeneration && (last.failed() || written != 0)) return last;
        // Writing no region is no update either: the versions recorded after it would describe an image that the flash
        // does not hold.
        const bool complete =
            !last.failed() && written >= procedure_.fewestRegions && written <= procedure_.mostRegions;
        return complete ? UpdateOutcome{} : subject_.incomplete(written, procedure_.mostRegions);
    }

    std::string completionText(bool versionsRecorded, bool severalPorts) const {
        if (!versionsRecorded) {
            if (severalPorts) return kUpdateVpdErrorText;
            return Format("Flash update complete on HBA instance %d - %s (Unable to update VPD version).",
                          subject_.number, subject_.model.c_str());
        }
        if (run_.needsReboot) return kUpdateRebootText;
        return severalPorts ? kUpdateSavedText : "Flash update complete. Changes have been saved to adapter(s).";
    }

    const SequenceProcedure& procedure_;
    const UpdateSubject subject_;
    SequenceRun run_;
    std::map<uint32_t, Bytes> oldBootCode_;
    std::vector<Write> writes_;
};

/// Unlike the other updates, these always ask for a reboot in XML, and put the status inside the adapter's group. The
/// group was opened before anything was checked, so it is closed on the early failures too (no device, a virtual
/// port, boot code that cannot be read): the document would be left unbalanced otherwise.
void Report(const UpdateOutcome& outcome) {
    if (bXmlOutPut && bAllHBA) {
        XML_EmitStatusMessageNoRebootOption(outcome.failed(), outcome.failed() ? outcome.message.c_str() : nullptr,
                                            false, false);
        XML_EmitHBAFooter();
    } else {
        EndUpdateReport({outcome.failed() ? outcome.status : kRebootRequired, outcome.message});
    }
}

}  // namespace

UpdateSequence LoggedSequence(const char* routine, UpdateSequence sequence) {
    for (size_t i = 0; i < sequence.size(); ++i) TcliDebug("%s: Sequence[%zu]=0x%x", routine, i, sequence[i]);
    return sequence;
}

int RunSequenceUpdate(const SequenceProcedure& procedure, const SDMDevice* device, const std::string& path,
                      uint16_t disableReset) {
    TcliDebug("%s: Enter, DisableReset=%d", procedure.routine, disableReset);
    BeginUpdateReport(device);
    UpdateOutcome outcome{kAdapterNotFound, kAdapterNotFoundText};
    // Every buffer of these procedures is a read buffer to their callers.
    if (device &&
        !support::TryAllocate([&] { outcome = SequenceUpdate(procedure, *device, path, disableReset).perform(); })) {
        outcome = {kOutOfMemory, kNoReadBufferText};
    }
    Report(outcome);
    TcliDebug("%s: Exit, status=%d", procedure.routine, outcome.status);
    return outcome.status;
}

bool ShowVpdVerdict(int status) {
    ShowLine("%s", status == kSuccess ? "Success" : "Unsuccessful");
    return status == kSuccess;
}

}  // namespace mgapi
