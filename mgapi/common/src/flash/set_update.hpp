// The steps that the updates of the adapters with two image sets share: the offline and the online one of Anvil, and
// the online one of Vesper. Each of the three is a table of rows and its own way to choose and switch the set.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "mgapi/common/src/flash/image_combining.hpp"
#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/row_checks.hpp"
#include "mgapi/common/src/flash/update_report.hpp"

namespace mgapi {

/// How the rows of one region are written.
struct RowHandler {
    uint32_t region;
    const char* updating;  ///< the progress text; with `version`, the part before it
    const char* verifying;
    int failure;
    const component::Fields* version = nullptr;
    int versionDigits = 2;
};

struct SetFamily {
    std::span<const uint32_t> sequence;  ///< the regions of set 1, in the order in which they are written
    std::span<const RowHandler> handlers;
    int regionsInMessage;  ///< how many the user is told to expect
    /// The chip that a firmware header must name for its attributes to count; empty for an offline update.
    std::optional<uint32_t> onlineFirmwareKind;
    int (*checkSequence)(support::ByteView image, std::span<const uint32_t> sequence);
    int (*checkHeader)(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::ByteView image, uint16_t chipRev);
    CombineTally (*combine)(support::MutableByteView combined, support::ByteView image, int16_t cardType,
                            const sHbaIdentifiers& adapter, uint16_t chipRev);
};

/// One update of one adapter. The steps are declared in the order in which they are taken; only `writeRows` and
/// `writeRegion` change the flash.
class SetUpdate {
public:
    using ComponentCheck = std::function<ComponentTally(support::ByteView, int16_t cardType, const sHbaIdentifiers&)>;
    /// The region that receives the rows of a region of set 1.
    using TargetOf = std::function<uint32_t(uint32_t region)>;

    SetUpdate(const SetFamily& family, const SDMDevice& device, const std::string& path);

    /// Refuses a port that cannot take the update, and reads the file.
    UpdateOutcome loadImage();
    /// Reads the flash layout, which every later step needs.
    UpdateOutcome readLayout();
    /// Reads the boot code whose BIOS defaults the new one is to keep.
    UpdateOutcome keepBootCode(uint32_t region);
    /// Reads the FC board configuration whose settings the new one is to keep.
    UpdateOutcome keepBoardConfig(uint32_t region);
    /// Checks and combines the image, and settles every write.
    UpdateOutcome prepare(const ComponentCheck& checkComponents, const TargetOf& targetOf);
    void announce() const;
    /// Writes the rows until one fails. Having none to write is a failure too.
    UpdateOutcome writeRows(const FlashComponentVersion& versions = {});

    /// Writes without a chip reset, counting the region when it is in flash. Returns the device library's status.
    SD_UINT32 writeRegion(uint32_t region, support::ByteView data);
    /// Shows `text` and whether the region reads back as `data`.
    bool verifyRegion(const char* text, uint32_t region, support::ByteView data) const;

    const UpdateSubject& subject() const { return subject_; }
    const RegionLayout& layout() const { return layout_; }
    bool isOnline() const { return family_.onlineFirmwareKind.has_value(); }
    int regionsWritten() const { return static_cast<int>(written_.size()); }
    bool wroteRowsOf(uint32_t region) const;
    /// Whether the driver said of some write that it cannot be activated now.
    bool activationRefused() const { return activationRefused_; }

private:
    struct PlannedRow {
        const RowHandler* handler;
        ILT_Region_t row;
        uint32_t target;
        uint32_t regionSize;
    };

    UpdateOutcome checkOnlineSupport() const;
    UpdateOutcome keep(uint32_t region, support::Bytes& copy, const char* what) const;
    int checkAndCombine(const ComponentCheck& checkComponents, formats::RowFilter& filter);
    int checkLengths() const;
    UpdateOutcome plan(const formats::RowFilter& filter, const TargetOf& targetOf);
    support::ByteView tableBehind(const ILT_Region_t& row) const;
    UpdateOutcome adjust(const PlannedRow& planned, support::MutableByteView data) const;
    UpdateOutcome writeRow(const PlannedRow& planned, const FlashComponentVersion& versions);

    const SetFamily& family_;
    UpdateSubject subject_;
    RegionLayout layout_;
    support::Bytes image_;
    support::Bytes combined_;
    support::Bytes bootCode_;
    support::Bytes boardConfig_;
    std::vector<PlannedRow> plan_;
    std::vector<uint32_t> written_;
    bool activationRefused_ = false;
};

/// Runs `write` while holding the adapter's flash-update token. Gives kUpdateInProgress when another process has it.
UpdateOutcome WithFlashToken(const SDMDevice& device, const std::function<UpdateOutcome()>& write);
/// What an update gives when another process holds the token, or held it between this update's choice of the set to
/// write and its taking of the token: that set may now be the one that starts.
UpdateOutcome UpdateInProgress();

/// Starts the firmware just written, unless `disableReset`. Gives 0, kRebootRequired or kActivationNeedsReboot with
/// their messages, or what `failure` makes of the device library's status.
UpdateOutcome ActivateNewSet(const SDMDevice& device, bool disableReset,
                             const std::function<UpdateOutcome(SD_UINT32)>& failure);

/// Shows the message on the console or, for a failure in XML mode, as a status block. Returns the status.
int ReportSetUpdate(const UpdateOutcome& outcome);

}  // namespace mgapi
