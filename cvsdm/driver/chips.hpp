// The PCI device ids that this library serves, and sets of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace cvsdm {

enum class ChipGroup : std::uint8_t {
    kFixedLayout = 1,  ///< No layout table in flash; VPD through the driver.
    kDriverVpd = 2,    ///< Layout table with a fixed fallback; VPD through the driver.
    kSingleImage = 3,  ///< VPD in flash; one image set.
    kTwoImage = 4,     ///< Two image sets, chosen by image-status records.
    kDualCopy = 5,     ///< Two image sets and two copies of VPD and NVRAM; the driver reports the active ones.
    kConverged = 6,
};

struct Chip {
    std::uint16_t deviceId;
    ChipGroup group;
};

inline constexpr auto kChips = [] {
    using enum ChipGroup;
    return std::to_array<Chip>({
        {0x2422, kFixedLayout}, {0x2432, kFixedLayout}, {0x5422, kFixedLayout}, {0x5432, kFixedLayout},
        {0x8432, kFixedLayout}, {0x2532, kDriverVpd},   {0x2533, kDriverVpd},   {0x2031, kSingleImage},
        {0x2831, kSingleImage}, {0x2B61, kSingleImage}, {0x2071, kTwoImage},    {0x2261, kTwoImage},
        {0x2271, kTwoImage},    {0x2871, kTwoImage},    {0x2971, kTwoImage},    {0x2A61, kTwoImage},
        {0x2081, kDualCopy},    {0x2089, kDualCopy},    {0x2181, kDualCopy},    {0x2189, kDualCopy},
        {0x2281, kDualCopy},    {0x2289, kDualCopy},    {0x2381, kDualCopy},    {0x2389, kDualCopy},
        {0x2881, kDualCopy},    {0x2981, kDualCopy},    {0x2989, kDualCopy},    {0x0101, kConverged},
        {0x8001, kConverged},   {0x8021, kConverged},   {0x8031, kConverged},   {0x8044, kConverged},
    });
}();

/// A set of the chips above, one bit each. A capability is a named set, declared where it is tested:
///     constexpr ChipSet kChipsWithBeacon = kCurrentChips | ChipSet{0x2031, 0x8031};
class ChipSet {
public:
    constexpr ChipSet() = default;

    /// An id that is not in kChips does not compile.
    consteval ChipSet(std::initializer_list<std::uint16_t> deviceIds) {
        for (const auto deviceId : deviceIds) bits_ |= 1U << indexOf(deviceId);
    }

    consteval explicit ChipSet(ChipGroup group) {
        for (const Chip& chip : kChips) {
            if (chip.group == group) bits_ |= 1U << indexOf(chip.deviceId);
        }
    }

    [[nodiscard]] constexpr bool contains(std::uint16_t deviceId) const {
        const auto index = indexOf(deviceId);
        return index < kChips.size() && (bits_ >> index & 1U) != 0;
    }

    friend constexpr ChipSet operator|(ChipSet left, ChipSet right) {
        left.bits_ |= right.bits_;
        return left;
    }

    friend constexpr ChipSet operator-(ChipSet left, ChipSet right) {
        left.bits_ &= ~right.bits_;
        return left;
    }

private:
    static constexpr std::size_t indexOf(std::uint16_t deviceId) {
        return static_cast<std::size_t>(std::ranges::find(kChips, deviceId, &Chip::deviceId) - kChips.begin());
    }

    std::uint32_t bits_ = 0;
};

inline constexpr ChipSet kFixedLayoutChips(ChipGroup::kFixedLayout);
inline constexpr ChipSet kDriverVpdChips(ChipGroup::kDriverVpd);
inline constexpr ChipSet kSingleImageChips(ChipGroup::kSingleImage);
inline constexpr ChipSet kTwoImageChips(ChipGroup::kTwoImage);
inline constexpr ChipSet kDualCopyChips(ChipGroup::kDualCopy);
inline constexpr ChipSet kConvergedChips(ChipGroup::kConverged);

inline constexpr ChipSet kOlderChips = kFixedLayoutChips | kDriverVpdChips;
inline constexpr ChipSet kCurrentChips = kTwoImageChips | kDualCopyChips;
inline constexpr ChipSet kFcFlashLayoutChips = kSingleImageChips | kCurrentChips;
inline constexpr ChipSet kFlashLayoutChips = kFcFlashLayoutChips | kConvergedChips;
inline constexpr ChipSet kAllChips = kOlderChips | kFlashLayoutChips;

/// The converged chips fall into three designs.
inline constexpr ChipSet kChip8001{0x8001};
inline constexpr ChipSet kChip8031{0x8031};
inline constexpr ChipSet kChips8021And8044{0x0101, 0x8021, 0x8044};

}  // namespace cvsdm
