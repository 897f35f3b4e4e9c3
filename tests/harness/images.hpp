// Small adapters and option-ROM images for the tests of the image routines.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/sim/components.hpp"
#include "platform/sim/image/flash_image.hpp"

namespace harness {

inline constexpr uint16_t kImageSubsystemId = 0x0123;

/// An adapter of the subsystem 0x1077/0x0123 at the simulator's default versions.
inline cvsim::Adapter ImageAdapter(uint16_t deviceId, uint16_t chipRevision = 0x58) {
    return {.deviceId = deviceId, .subsystemId = kImageSubsystemId, .chipRevision = chipRevision, .model = "CV0000"};
}

// The chain that `BootChain` gives: BIOS 3.62, FCode 4.11 and EFI 7.24, each with its PCI data structure at 0x24.
inline constexpr size_t kFCodeImage = 2048;
inline constexpr size_t kEfiImage = 4096;
inline constexpr size_t kRomDeviceId = 0x2A;
inline constexpr size_t kRomLength = 0x34;
inline constexpr size_t kRomCodeType = 0x38;
inline constexpr size_t kRomIndicator = 0x39;

inline support::Bytes BootChain(uint16_t deviceId) { return cvsim::BuildBootCode(ImageAdapter(deviceId), deviceId); }

inline support::Bytes Patched(support::Bytes bytes, size_t offset, std::initializer_list<uint8_t> patch) {
    for (const uint8_t byte : patch) bytes.at(offset++) = byte;
    return bytes;
}

inline std::string_view TextAt(const support::Bytes& bytes, size_t offset, size_t length) {
    return support::ByteView(bytes).clamp(offset, length).chars();
}

inline uint16_t WordAt(const support::Bytes& bytes, size_t offset) {
    return bytes.at(offset) | bytes.at(offset + 1) << 8;
}

}  // namespace harness
