// The tables of the firmware preload area and of the FC and PEP board configurations. They share one header, and the
// words of each sum to 0.
#pragma once

#include <cstdint>
#include <optional>

#include "formats/image_layout.hpp"
#include "support/bytes.hpp"

namespace formats {

inline constexpr uint32_t kPreloadSignature = 0x5653504A;         // "JPSV"
inline constexpr uint32_t kFcBoardConfigSignature = 0x28464243;   // "CBF("
inline constexpr uint32_t kFcSerdesSignature = 0x28534C55;        // "ULS("
inline constexpr uint32_t kPepBoardConfigSignature = 0x56535049;  // "IPSV"

struct FCBoardCfgHeader {
    support::le32 Signature;
    uint8_t TestVersion, SubMinorVersion, MinorVersion, MajorVersion;
    support::le32 CheckSum;
    support::le32 Length;  ///< of the table in 32-bit words, this header included
    support::le16 SubSystemVendorID, SubSystemDeviceID;
    support::le16 Function1ByteOffset, NoSerdesEntries, EntrySize, Reserved;

    Version version() const { return {MajorVersion, MinorVersion, SubMinorVersion, TestVersion}; }
    size_t tableSize() const { return Length * sizeof(support::le32); }
};
static_assert(sizeof(FCBoardCfgHeader) == 28 && offsetof(FCBoardCfgHeader, SubSystemVendorID) == 16);

struct PepBoardCfgHeader {
    FCBoardCfgHeader common;
    uint8_t settings[236];
    support::le16 SubSystemDeviceID2, SubSystemVendorID2;
    uint8_t moreSettings[48];
};
static_assert(sizeof(PepBoardCfgHeader) == 316 && offsetof(PepBoardCfgHeader, SubSystemDeviceID2) == 264);

/// How much of an area the checks of a whole image sum.
inline constexpr size_t kConfigAreaSummedSize = 128 * 1024;

// Inside the FC board configuration.
inline constexpr size_t kFcSerdesTableOffset = 0x1200;
inline constexpr size_t kBoardPorts = 4;
inline constexpr size_t kBoardPortStride = 960;
inline constexpr size_t kBbcrOffset = 818;  ///< like the next: the first port's byte
inline constexpr size_t kFecOffset = 822;
inline constexpr uint8_t kFecEnabled = 0x02;
inline constexpr size_t kBoardSettingsEnd = kFecOffset + (kBoardPorts - 1) * kBoardPortStride + 1;

/// The header at the start of `area`; empty unless it has the signature and its table lies within the area.
std::optional<FCBoardCfgHeader> ReadConfigHeader(support::ByteView area, uint32_t signature);

/// Makes the table at the start of `area` sum to 0.
void SealConfigTable(support::MutableByteView area);

/// Gives that table the subsystem ids and seals it.
void StampConfigTable(support::MutableByteView area, uint16_t subsystemVendorId, uint16_t subsystemDeviceId);

}  // namespace formats
