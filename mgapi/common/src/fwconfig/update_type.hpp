// The number by which the manufacturing-style operations name an adapter family.
#pragma once

#include <cstdint>

#include "mgapi/core/chip_type.hpp"

namespace mgapi {

inline constexpr uint32_t kUpdateTypeK4K = 2;
inline constexpr uint32_t kUpdateTypeTundra = 3;
inline constexpr uint32_t kUpdateTypeFc = 5;
inline constexpr uint32_t kUpdateTypeSteppe = 6;
inline constexpr uint32_t kUpdateTypeAnvil = 7;
inline constexpr uint32_t kUpdateTypeAnvilBoard = 8;  ///< known only to the configuration updates
inline constexpr uint32_t kUpdateTypeVesper = 9;

/// Whether the type names the family of the port's chip; false for null.
inline bool IsOfUpdateType(const SDMDevice* port, uint32_t updateType) {
    const ChipType chip = CoreGetHCPType(port);
    switch (updateType) {
        case kUpdateTypeK4K: return chip >= kChipK4KNic && chip <= kChipK4KIscsi;
        case kUpdateTypeTundra: return chip == kChipTundraCna || chip == kChipTundraFc;
        case kUpdateTypeFc: return chip == kChip2532;
        case kUpdateTypeSteppe: return chip == kChipSteppe;
        case kUpdateTypeAnvil: return chip == kChipAnvil;
        case kUpdateTypeVesper: return chip == kChipVesper;
        default: return false;
    }
}

/// Whether this is a port through which its adapter's flash is updated.
bool IsUpdatingPort(const SDMDevice* port);

/// What the updates of the FC and PEP board configurations ask of a port. Returns 0, a refusal of RequirePortOf,
/// kAdapterNotFound for a type outside 7 to 9, or kUpdateSkipped when another port updates the adapter.
int RequireBoardUpdate(const SDMDevice* port, bool allPorts, uint32_t updateType);

}  // namespace mgapi
