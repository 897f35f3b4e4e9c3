// Sets of chip types, for the columns of tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mgapi/core/chip_type.hpp"

namespace mgapi {

class ChipSet {
public:
    constexpr ChipSet() = default;

    template <typename... Chips>
    static constexpr ChipSet of(Chips... chips) {
        return ChipSet((bitOf(chips) | ...));
    }
    static constexpr ChipSet below(ChipType chip) { return ChipSet(bitOf(chip) - 1); }
    static constexpr ChipSet from(ChipType chip) { return ~below(chip); }

    constexpr ChipSet operator~() const { return ChipSet(~bits_); }
    constexpr ChipSet operator|(ChipSet other) const { return ChipSet(bits_ | other.bits_); }
    constexpr ChipSet operator&(ChipSet other) const { return ChipSet(bits_ & other.bits_); }

    constexpr bool has(ChipType chip) const { return (bits_ & bitOf(chip)) != 0; }
    bool has(const SDMDevice& port) const { return has(CoreGetHCPType(&port)); }

private:
    constexpr explicit ChipSet(uint32_t bits) : bits_(bits) {}
    static constexpr uint32_t bitOf(ChipType chip) { return uint32_t{1} << chip; }

    uint32_t bits_ = 0;
};

/// The first row of a table whose `chips` has the port's chip, or null.
template <typename Row, size_t Count>
const Row* FindRowForChip(const Row (&table)[Count], const SDMDevice& port) {
    for (const Row& row : table) {
        if (row.chips.has(port)) return &row;
    }
    return nullptr;
}

namespace chip_sets {
inline constexpr ChipSet kNone;
inline constexpr ChipSet kAll = ~kNone;
inline constexpr ChipSet kFcFrom16Gb = ChipSet::of(kChipTundraFc, kChipAnvil, kChipVesper);
}  // namespace chip_sets

}  // namespace mgapi
