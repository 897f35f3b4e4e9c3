// How a flash update ends, and the messages that the update procedures of all families share.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

/// A status with the message for the user, which may be empty. As a step's result, status 0 means "go on".
struct UpdateOutcome {
    int status = 0;
    std::string message{};

    bool failed() const { return status != 0; }
};

inline constexpr const char* kUpdateSavedText = "Flash update complete. Changes have been saved to adapter.";
inline constexpr const char* kUpdateRebootText =
    "Flash update complete. You must reboot in order for the changes to become effective.";
inline constexpr const char* kUpdateVpdErrorText = "Flash update complete with errors (Unable to update VPD version).";
inline constexpr const char* kUpdateMemoBlockErrorText =
    "Flash update complete with errors (Unable to update flash memo block).";
inline constexpr const char* kNoReadBufferText = "Unable to allocate memory for read buffer!";

// Once the image is whole, recording its versions can still fail the update; the image stays active.

/// What a VPD step's status makes of the update: a failure with kUpdateVpdErrorText when it left the versions before
/// (IsVpdUnrecorded), else none.
UpdateOutcome VpdOutcome(int status);
/// What the memo block's rewrite makes of it: a failure with kUpdateMemoBlockErrorText when the block does not tell
/// what the flash holds (IsMemoBlockKept), else none.
UpdateOutcome MemoBlockOutcome(int status);

/// The port and the file of an update, as its messages name them.
struct UpdateSubject {
    /// Takes the subsystem ids of the PCI function.
    UpdateSubject(const SDMDevice& port, std::string file);

    /// Takes the subsystem ids of the port's current NVRAM image instead.
    void useNvramIds();

    /// The identity that the image checks and the combining take, with the pending request's region.
    sHbaIdentifiers identifiers() const;

    /// kVirtualPortRefused.
    UpdateOutcome virtualPort() const;
    /// kFileOpenFailed.
    UpdateOutcome cannotOpen() const;
    /// kImageFileCorrupted.
    UpdateOutcome corrupted() const;
    /// kLayoutUnreadable.
    UpdateOutcome layoutUnreadable() const;
    /// For the status of an image check; one without a message of its own gives kUpdateFailed.
    UpdateOutcome refusedImage(int checkStatus) const;
    /// `status` with the device library's result and its text.
    UpdateOutcome failure(int status, uint32_t result) const;
    /// The same, but kUpdateLockedDown for a write that the firmware lockdown refused.
    UpdateOutcome writeFailure(int status, uint32_t result) const;
    /// kUpdateFailed.
    UpdateOutcome incomplete(int written, int expected) const;

    /// Asks the user to wait, naming the adapter or the port.
    void announce(bool wholeAdapter) const;

    const SDMDevice& device;
    std::string path;
    std::string model;
    int number;              ///< the instance, for %d
    unsigned long instance;  ///< and for %lu
    uint32_t ssvid;
    uint32_t ssdid;
};

// Progress on the console; nothing in XML mode.

/// Starts a line, such as "Updating Adapter Signature... ".
[[gnu::format(printf, 1, 2)]] void ShowStep(const char* format, ...);
/// Ends that line, or shows a whole one.
[[gnu::format(printf, 1, 2)]] void ShowLine(const char* format, ...);
/// Ends it with "Success" or "Failed" and returns `succeeded`.
bool ShowVerdict(bool succeeded);

/// In XML mode, opens the port's group, and the document unless the command covers all adapters.
void BeginUpdateReport(const SDMDevice* device);
/// Shows the message, or closes what BeginUpdateReport opened with a status block. Returns the status.
int EndUpdateReport(const UpdateOutcome& outcome);

}  // namespace mgapi
