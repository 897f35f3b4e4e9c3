// An NVRAM image in memory: its fixed places, and its named variables, whose places only the device library knows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// The size of an image on the 1 and 2 Gb chips.
inline constexpr uint32_t kSmallNvramSize = 256;

/// "HCP "
inline constexpr uint32_t kNvramSignature = 0x20504348;

/// The start of a 512-byte image.
struct _SNVRAM {
    support::le32 Id;
    support::le16 Version, Reserved1, FwCtrlBlkVersion, Reserved2, MaxFrameLength, Reserved3;
    support::le16 ExchangeCount, HardPrevAddress;
    uint8_t PortName[support::Wwn::kSize];
    uint8_t NodeName[support::Wwn::kSize];
};
static_assert(sizeof(_SNVRAM) == 36 && offsetof(_SNVRAM, PortName) == 20);

/// Where a converged port's ENode MAC address lies.
inline constexpr size_t kNvramEnodeMacOffset = 64;
inline constexpr size_t kNvramMacSize = 6;

/// Where the word lies that makes the words of a 512-byte image sum to 0.
inline constexpr size_t kNvramCheckWordOffset = 508;

/// Makes a 256-byte image's bytes, or the words of the first 512 bytes of a larger one, sum to 0, and returns the
/// negated sum. Changes nothing and returns 0 without a buffer, SD_ERR_BUFFER_TOO_SMALL for any other size.
uint32_t ComputeNVRAMDataChecksum(support::MutableByteView image);

uint32_t GetNvramVariable(const SDMDevice& port, const NvramImage& image, EnumNVRAMVar variable);
void SetNvramVariable(const SDMDevice& port, NvramImage& image, EnumNVRAMVar variable, uint32_t value);

/// A name is eight variables, of which `first` is the first.
support::Wwn GetNvramName(const SDMDevice& port, const NvramImage& image, EnumNVRAMVar first);
void SetNvramName(const SDMDevice& port, NvramImage& image, EnumNVRAMVar first, const support::Wwn& name);

struct NvramSubsystemIds {
    uint16_t vendor = 0;
    uint16_t device = 0;

    friend bool operator==(NvramSubsystemIds, NvramSubsystemIds) = default;
};

NvramSubsystemIds GetNvramSubsystemIds(const SDMDevice& port, const NvramImage& image);
/// Those of the port's cached image.
NvramSubsystemIds GetNvramSubsystemIds(const SDMDevice& port);

/// The start of a flash region as an image; bytes that the region lacks are 0.
NvramImage ToNvramImage(support::ByteView region);

}  // namespace mgapi
