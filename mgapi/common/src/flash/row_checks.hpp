// The makings of a family's table of component checks, and the loop that runs such a table over an image.
#pragma once

#include <algorithm>
#include <span>
#include <type_traits>

#include "mgapi/common/src/flash/image_context.hpp"

namespace mgapi {

/// The result of a row check, by the component that failed. Some families use a code for further components.
enum ComponentFault : uint8_t {
    kComponentAccepted = 0,
    kBadFcSoftRom = 213,
    kBadPcieSerdes = 214,
    kBadMpiSoftRom = 215,
    kBadPepBoardConfig = 216,
    kBadFcBoardConfig = 217,
    kBadPreloadArea = 218,
    kBadVesperMpiFirmware = 219,
    kBadKeyTable = 220,
    kBadTrunkingPepFirmware = 222,
    kBadPepFirmware = 223,
    kBadPepSoftRom = 225,
    kBadNicFirmware = 243,
    kBadCrbInit = 244,
    kBadPegtune = 245,
    kBadBootLoader = 246,
    kBadRiscFirmware = 247,
    kBadBootCode = 248,
    kBadEdcFirmware = 249,
    kBadMpiComponent = 250,
    kBadNicBootCode = 251,
    kUnknownComponent = 254,
    kBadComponent = 255,  ///< the flash-update engine's one answer for a whole image
};

/// The outcome of a loop over an image's rows. The two are kept apart, because a count can equal a failure's code.
struct ComponentTally {
    int passed = 0;
    ComponentFault fault = kComponentAccepted;

    bool allPassed(int expected) const { return fault == kComponentAccepted && passed == expected; }
    /// The one number that logs show: the fault if there is one, else the count.
    int result() const { return fault != kComponentAccepted ? int{fault} : passed; }
};

template <typename Record>
struct RowContext {
    support::ByteView image;
    const ILT_Region_t& row;
    Record& versions;
    uint16_t chipRev = 0;
    uint16_t deviceId = 0;  ///< of the adapter's Fibre Channel function
};

template <typename Record>
struct RowCheck {
    uint32_t region;
    const char* component;
    bool (*accepts)(const RowContext<Record>&) = nullptr;  ///< null for a component that is taken unchecked
    ComponentFault fault = kComponentAccepted;
};

// These fit the routines that check one component into a table.

/// `check(image, row, versions, arguments...)`, with the row by reference or by pointer.
template <auto check, auto... arguments, typename Record>
bool ByRow(const RowContext<Record>& at) {
    if constexpr (requires { check(at.image, at.row, at.versions, arguments...); }) {
        return check(at.image, at.row, at.versions, arguments...);
    } else {
        return check(at.image, &at.row, at.versions, arguments...);
    }
}

template <auto check, typename Record>
bool ByRevision(const RowContext<Record>& at) {
    return check(at.image, &at.row, at.versions, at.chipRev);
}

template <auto check, uint16_t deviceId, typename Record>
bool ForFunction(const RowContext<Record>& at) {
    return check(at.image, at.row, deviceId, at.versions);
}

template <auto check, typename Record>
bool ForAdapter(const RowContext<Record>& at) {
    return check(at.image, at.row, at.deviceId, at.versions);
}

/// Runs the table's check for the row. Empty when the table has none.
template <typename Record>
std::optional<ComponentFault> RunRowCheck(const char* routine, ImageLog log,
                                          std::type_identity_t<std::span<const RowCheck<Record>>> checks,
                                          const RowContext<Record>& at) {
    const auto check = std::ranges::find(checks, at.row.code(), &RowCheck<Record>::region);
    if (check == checks.end()) return std::nullopt;
    log("%s: Validating %s...", routine, check->component);
    const bool accepted = !check->accepts || check->accepts(at);
    log(accepted ? "%s: %s OK" : "%s: Unable to validate %s!", routine, check->component);
    return accepted ? kComponentAccepted : check->fault;
}

/// Hands each row that the filter takes to `checkRow`, until one fails.
template <typename CheckRow>
ComponentTally TallyRows(const formats::ImageLayout& layout, const formats::RowFilter& filter, CheckRow checkRow) {
    ComponentTally tally;
    for (const ILT_Region_t& row : layout.rows()) {
        if (!filter.takes(row)) continue;
        tally.fault = checkRow(row);
        if (tally.fault != kComponentAccepted) break;
        ++tally.passed;
    }
    return tally;
}

}  // namespace mgapi
