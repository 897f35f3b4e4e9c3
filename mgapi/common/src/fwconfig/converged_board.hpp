// The board configuration of the K4K, Tundra and Steppe families, which holds the ids and MAC addresses of the chip's
// PCI functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

using MacAddress = std::array<uint8_t, 6>;

/// Where the known fields lie. The words of the whole block sum to 0.
struct ConvergedBoardLayout {
    static constexpr size_t kMacAddresses = 8;
    static constexpr size_t kMacStride = 8;

    size_t size;
    size_t checksum;
    size_t function4Ids;  ///< the subsystem vendor id, then the device id
    size_t firstMac;

    /// In display order, which is the reverse of the stored one; zeros when the block is too short.
    MacAddress macAddress(support::ByteView block, size_t index) const;
    /// The subsystem vendor id in the low half, the device id in the high one; 0 when the block is too short.
    uint32_t boardIds(support::ByteView block) const;
};

inline constexpr ConvergedBoardLayout Brd_Cfg_t{.size = 4096, .checksum = 4092, .function4Ids = 416, .firstMac = 2048};
inline constexpr ConvergedBoardLayout Tundra_Brd_Cfg_t{
    .size = 20480, .checksum = 28, .function4Ids = 6160, .firstMac = 1024};

// 0 when the bytes start with a sound block, else kFileChecksumWrong.
int ValidateBrdConfigChecksum(support::ByteView block);
int ValidateTundraBrdConfigChecksum(support::ByteView block);

// The port's FCoE ENode MAC address. They return 0, the status of reading the region or of that check, or
// kInvalidArgument for a port other than the first two.
int GetK4KENodeMacAddrFromBrdCfg(const SDMDevice* device, MacAddress& address);
int GetTundraENodeMacAddrFromBrdCfg(const SDMDevice* device, MacAddress& address);

/// Writes a file for the same board, keeping the MAC addresses. Returns 0, kUpToDate when that would change nothing, or
/// a failure of area.hpp.
int UpdateTundraAdapterBrdCfgFromDatFile(const SDMDevice* device, const std::string& path);

}  // namespace mgapi
