// What the image routines know of the adapter being flashed, and where they log.
#pragma once

#include <cstdint>

#include "formats/image_layout.hpp"
#include "mgapi/core/flash_region.hpp"
#include "support/bytes.hpp"

namespace mgapi {

using formats::ILT_Region_t;

/// The identity of the adapter being flashed.
struct sHbaIdentifiers {
    uint32_t vendorId;  ///< like the next: the subsystem's
    uint32_t deviceId;
    uint32_t deviceNumber;
    uint32_t region;
    uint32_t bufSize;
    uint16_t deviceHCP;  ///< the PCI device id of the Fibre Channel function
    uint16_t chipRev;
    char acHBAModel[256];
    uint16_t cardType;
    uint32_t reserved[253];
};

/// The log of a routine that both the update procedures and the flash-update engine run: `TcliDebug` or `cvfuDebug`.
using ImageLog [[gnu::format(printf, 1, 2)]] = void (*)(const char* format, ...);

/// The K4K revision that has a firmware region of its own.
inline constexpr uint16_t kK4KRevision54 = 0x54;

/// Where the firmware of a K4K adapter of that revision is written, and what its chip check looks for: every
/// revision but kK4KRevision54 has it in the converged firmware region.
constexpr uint32_t K4KFirmwareRegion(uint32_t chipRevision) {
    return chipRevision == kK4KRevision54 ? kRegionK4KFirmwareRev54 : kRegionNicFirmware;
}

/// PCI device ids of the functions of converged adapters.
namespace function_id {
inline constexpr uint16_t kPewterNic = 0x8000;
inline constexpr uint16_t kPewterFcoe = 0x8001;
inline constexpr uint16_t kK4KNic = 0x8020;
inline constexpr uint16_t kK4KFcoe = 0x8021;
inline constexpr uint16_t kK4KIscsi = 0x8022;
inline constexpr uint16_t kK4KPartition = 0x8023;
inline constexpr uint16_t kTundraFc = 0x2031;
inline constexpr uint16_t kTundraNic = 0x8030;
inline constexpr uint16_t kTundraFcoe = 0x8031;
inline constexpr uint16_t kTundraIscsi = 0x8032;
inline constexpr uint16_t kTundraRdma = 0x8033;
inline constexpr uint16_t kSteppeNic = 0x8040;
inline constexpr uint16_t kSteppeFcoeEarly = 0x8041;
inline constexpr uint16_t kSteppeIscsi = 0x8042;
inline constexpr uint16_t kSteppeFcoe = 0x8044;
}  // namespace function_id

}  // namespace mgapi
