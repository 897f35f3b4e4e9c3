// The families of converged adapters that the engine knows, and the personalities of their PCI functions.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/image_context.hpp"

namespace mgapi {

constexpr bool cvfuIsPewterDevice(uint32_t id) {
    return id == function_id::kPewterNic || id == function_id::kPewterFcoe;
}
constexpr bool cvfuIsK4KDevice(uint32_t id) { return id >= function_id::kK4KNic && id <= function_id::kK4KPartition; }
constexpr bool cvfuIsFCDevice(uint32_t id) { return id == function_id::kTundraFc; }
constexpr bool cvfuIsTundraDevice(uint32_t id) {
    return cvfuIsFCDevice(id) || (id >= function_id::kTundraNic && id <= function_id::kTundraRdma);
}
constexpr bool cvfuIsSteppeDevice(uint32_t id) {
    return id >= function_id::kSteppeNic && id <= function_id::kSteppeFcoe;
}

enum class ConvergedFamily { None, Pewter, K4K, Tundra, Steppe };

constexpr ConvergedFamily ConvergedFamilyOf(uint32_t id) {
    if (cvfuIsPewterDevice(id)) return ConvergedFamily::Pewter;
    if (cvfuIsK4KDevice(id)) return ConvergedFamily::K4K;
    if (cvfuIsTundraDevice(id)) return ConvergedFamily::Tundra;
    return cvfuIsSteppeDevice(id) ? ConvergedFamily::Steppe : ConvergedFamily::None;
}

/// The last digit of a device id, whatever its family.
enum class FunctionDigit : uint32_t { Nic, Fcoe, Iscsi, Rdma };

constexpr FunctionDigit FunctionDigitOf(uint32_t id) { return static_cast<FunctionDigit>(id & 0xF); }
constexpr bool cvfuIsNICDevice(uint32_t id) { return FunctionDigitOf(id) == FunctionDigit::Nic; }
constexpr bool cvfuIsFCOEDevice(uint32_t id) { return FunctionDigitOf(id) == FunctionDigit::Fcoe; }
constexpr bool cvfuIsISCSIDevice(uint32_t id) { return FunctionDigitOf(id) == FunctionDigit::Iscsi; }
constexpr bool cvfuIsRDMADevice(uint32_t id) { return FunctionDigitOf(id) == FunctionDigit::Rdma; }

}  // namespace mgapi
