// The update of a converged adapter, which has one set of regions and gets them written in a fixed order. Each family
// is a SequenceProcedure for the one routine here.
#pragma once

#include <chrono>
#include <span>
#include <vector>

#include "mgapi/common/src/flash/image_combining.hpp"
#include "mgapi/common/src/flash/multiboot_versions.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/row_checks.hpp"
#include "mgapi/common/src/flash/update_report.hpp"

namespace mgapi {

using UpdateSequence = std::vector<uint32_t>;

/// Logs the codes with their indexes and returns them.
UpdateSequence LoggedSequence(const char* routine, UpdateSequence sequence);

/// What one update knows.
struct SequenceRun {
    const SDMDevice* device;
    sHbaIdentifiers adapter;
    UpdateSequence sequence;
    uint16_t disableReset;  ///< for the next write
    bool needsReboot;
    RegionLayout layout{};
    support::Bytes combined{};
    int16_t cardType = 0;
    MultibootVersions versions{};
    /// Set when the flash did not take the new versions in the memo block or a VPD, or the memo block could not be
    /// read: the image stays, but the update fails with this.
    UpdateOutcome unrecorded{};

    /// Keeps the first such failure; an outcome without one changes nothing.
    void noteUnrecorded(UpdateOutcome outcome) {
        if (!unrecorded.failed()) unrecorded = std::move(outcome);
    }
};

using RegionWriter = SD_UINT32 (*)(SequenceRun& run, support::MutableByteView data, uint32_t region);

/// Fits `write(device, data, region, disableReset)` into a table.
template <auto write>
SD_UINT32 WriteWith(SequenceRun& run, support::MutableByteView data, uint32_t region) {
    return write(run.device, data, region, run.disableReset);
}

enum class RegionContent {
    Plain,
    CutToFit,
    BootCode,              ///< followed by the image's layout table
    BootCodeWithDefaults,  ///< that, with the BIOS defaults of the code that it replaces
};

struct RegionStep {
    uint32_t region;
    const char* name;  ///< in the progress text
    int failure;
    RegionWriter write;
    RegionContent content = RegionContent::Plain;
    /// A further condition for a row; null for none.
    bool (*wants)(const SequenceRun& run, const ILT_Region_t& row) = nullptr;
    std::chrono::seconds pause{5};
};

struct SequenceProcedure {
    const char* routine;
    UpdateSequence (*sequence)(uint32_t chipRevision);
    std::span<const RegionStep> steps;

    // The image's checks, in their order.
    int (*checkTable)(const SequenceRun& run, support::ByteView image);
    int16_t (*cardType)(support::ByteView image, uint32_t subsysDeviceId, uint32_t subsysVendorId);
    ComponentTally (*checkComponents)(support::ByteView image, int16_t cardType, MultibootVersions& versions,
                                      uint16_t chipRev);
    CombineTally (*combine)(support::MutableByteView combined, support::ByteView image, int16_t cardType,
                            const sHbaIdentifiers& adapter);
    /// Whether the first row of each code must fit its region even when it is for another card.
    bool checksFirstRows = false;

    /// Whether rows are chosen by chip revision too, and messages tell the FC boot code from the FCoE one.
    bool tundraOrLater = false;
    /// The first converged chips report the cause of a failure, and stamp the model as it is displayed.
    bool firstGeneration = false;
    int fewestRegions = 1;
    int mostRegions;
    std::chrono::seconds finalPause;

    /// Records the new versions in the adapter. A VPD that was not there to update changes only the final message;
    /// one that the flash did not take fails the update through `SequenceRun::noteUnrecorded`.
    bool (*recordVersions)(SequenceRun& run);
};

/// Checks the file against the adapter, writes the regions and shows the outcome. Returns 0 or the status of the step
/// that failed. Nothing is written unless every component is sound and fits; a write that fails ends the update.
int RunSequenceUpdate(const SequenceProcedure& procedure, const SDMDevice* device, const std::string& path,
                      uint16_t disableReset);

/// Ends the progress line of a VPD step and returns whether it succeeded.
bool ShowVpdVerdict(int status);

}  // namespace mgapi
