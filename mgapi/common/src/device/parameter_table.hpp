// Which NVRAM variable each single-valued field of HBAParameters mirrors, and which chips have it.
#pragma once

#include <span>

#include "mgapi/common/src/device/device_info.hpp"

namespace mgapi {

/// A longer link-down timeout reads as 0.
inline constexpr int32_t kLongestLinkDownTimeout = 255;

enum class ChipGate {
    All,
    From2Gb,     ///< every chip but the two 1 Gb ones
    NoClass,     ///< those that Get4GbAnd8GbHCPType puts in no class, which are the 1 and 2 Gb chips
    AnyClass,    ///< the others
    FcFrom16Gb,  ///< the 16, 32 and 64 Gb Fibre Channel chips
    FcFrom32Gb,
    FromAnvil,  ///< FcFrom32Gb and Steppe
};

bool PassesGate(const SDMDevice& device, ChipGate gate);

struct ParameterField {
    int32_t HBAParameters::*member;
    EnumNVRAMVar variable;
    ChipGate gate = ChipGate::All;  ///< for reading
};

std::span<const ParameterField> ParameterFields();

}  // namespace mgapi
