// A Tundra adapter's personality, Fibre Channel or converged. Failures are those of area.hpp.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

inline constexpr uint8_t kPersonalityFc = 0;
inline constexpr uint8_t kPersonalityCna = 1;

inline constexpr uint8_t kMaskAllowsPersonalityChange = 2;

/// The two feature bits of the board.
int GetAdapterFeatureMask(const SDMDevice* device, uint8_t& mask);

/// Whether the user may change the personality.
bool CheckTundraPersonalityChangeOption(const SDMDevice* device);

int GetAdapterFeatureConfigArea(const SDMDevice* device, uint8_t& personality);

/// Takes effect at the next start. Also kInvalidSetting, and kChangeNotPermitted for a board that forbids it.
int SetAdapterFeatureConfigArea(const SDMDevice* device, uint8_t personality);

}  // namespace mgapi
