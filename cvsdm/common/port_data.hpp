// Readings of the driver's port data that more than one API hands out.
#pragma once

#include <cstdint>
#include <optional>

#include "cvsdm/driver/ports.hpp"
#include "cvsdm/driver/shared_data.hpp"
#include "support/code_text.hpp"

namespace cvsdm {

// EXT_ASYNC_EVENT::AsyncEventCode
inline constexpr uint32_t kAenLip = 0x8010;
inline constexpr uint32_t kAenLinkUp = 0x8011;
inline constexpr uint32_t kAenLinkDown = 0x8012;
inline constexpr uint32_t kAenLipReset = 0x8013;
inline constexpr uint32_t kAenDeviceUpdate = 0x8014;
inline constexpr uint32_t kAenRscn = 0x8015;
inline constexpr uint32_t kAenEls = 0x8060;
inline constexpr uint32_t kAenDriver = 0x8080;

using support::CodePair;
using support::Translate;

/// The driver's supported speeds as the bit mask of the SNIA API, which the SD API also uses.
uint32_t SupportedSpeedMask(const cv_priv_db& port, uint32_t driverSpeeds);

/// Replaces the node's flash versions with those read from flash, on the chips whose driver does not know them.
void CompleteFlashVersions(const cv_priv_db& port, cv_hba_node& node);

/// The loop address of a device that is not on a fabric; empty for one that is, or without a valid loop id.
std::optional<uint8_t> LoopAddress(uint8_t deviceFlags, uint16_t loopId);

/// A remote port as the statistics callback names it.
EXT_DEST_ADDR DestinationByPortName(WwnView wwpn);

/// The newest events of a drain, oldest first. They are held in place, so that taking them needs no room that could
/// run out once the queue has given them up.
struct NewestEvents {
    EventBatch batch{};
    size_t first = 0;
    size_t count = 0;

    size_t size() const { return count; }
    const EXT_ASYNC_EVENT& operator[](size_t index) const { return batch[first + index]; }
};

/// Empties this process's queue of the port's events (64 at most) and returns the newest `room`.
NewestEvents TakeNewestEvents(const cv_priv_db& port, size_t room);

}  // namespace cvsdm
