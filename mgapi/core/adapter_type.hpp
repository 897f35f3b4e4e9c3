// The codes by which the manufacturing and configuration-area routines are told an adapter's family.
#pragma once

#include <cstdint>

namespace mgapi::adapter_type {

inline constexpr uint32_t kPewter = 1;
inline constexpr uint32_t kK4K = 2;
inline constexpr uint32_t kTundra = 3;
inline constexpr uint32_t k8Gb = 5;
inline constexpr uint32_t kSteppe = 6;
inline constexpr uint32_t kAnvil = 7;
inline constexpr uint32_t kVesper = 9;

}  // namespace mgapi::adapter_type
