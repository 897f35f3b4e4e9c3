// A converged port's iSCSI boot mode, kept in the high byte of its flags word in the iSCSI parameter region.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/bytes.hpp"
#include "support/endian.hpp"

namespace formats {

inline constexpr size_t kIscsiPorts = 4;
inline constexpr uint8_t kHighestIscsiBootMode = 4;

struct IscsiBootFlags {
    uint16_t flags;
    uint8_t mode;         ///< the flags' high byte, a value above kHighestIscsiBootMode taken as that
    bool portKnown;       ///< the port is one of the region's four
    bool modeOutOfRange;  ///< the flags' high byte was above kHighestIscsiBootMode
};

/// The flags of port `port`, counted from 0. A port beyond the four has the flags 0xFF00; a word beyond the region
/// reads as 0.
inline IscsiBootFlags DecodeIscsiBootFlags(support::ByteView parameters, size_t port) {
    constexpr size_t kFirstFlags = 944;
    constexpr size_t kPortAreaSize = 1024;
    constexpr uint16_t kNoSuchPort = 0xFF00;
    IscsiBootFlags boot{.flags = kNoSuchPort, .mode = 0, .portKnown = port < kIscsiPorts, .modeOutOfRange = false};
    if (boot.portKnown) boot.flags = parameters.read<support::le16>(kFirstFlags + kPortAreaSize * port).value_or(0);
    boot.mode = static_cast<uint8_t>(boot.flags >> 8);
    if (boot.mode > kHighestIscsiBootMode) {
        boot.modeOutOfRange = true;
        boot.mode = kHighestIscsiBootMode;
    }
    return boot;
}

}  // namespace formats
