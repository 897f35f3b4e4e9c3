// The headers and version fields of the components in a flash image, and the sums that protect them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/image_layout.hpp"
#include "support/bytes.hpp"

namespace formats {

// Kinds of firmware, as the `supported` word of a header names them.
inline constexpr uint32_t kFirmwareKindPewter = 0x08;
inline constexpr uint32_t kFirmwareKindFcoe = 0x10;
inline constexpr uint32_t kFirmwareKindTundra = 0x20;
inline constexpr uint32_t kFirmwareKindAnvil = 0x40;
inline constexpr uint32_t kFirmwareKindVesper = 0x80;
inline constexpr uint32_t kFirmwareKindMpi = 0x10000008;
inline constexpr uint32_t kFirmwareKindEdc = 0x20000008;

/// The start of RISC firmware.
struct Fw_Header_t {
    support::le32 preamble[2];
    support::le32 start;
    support::le32 length;
    support::be32 revision[3];
    support::be32 attribute;
    support::be32 supported;
    support::le32 attributeEx;
    char notice[36];
    char name[38];
    uint8_t padding[2];
    support::le32 postamble;

    /// The low bytes of the revision words.
    Version version() const;
    /// Whether it is firmware of that kind, in the version that the row promises.
    bool fits(const ILT_Region_t& row, uint32_t kind) const;
    bool isNamedFirmware() const;
};
static_assert(sizeof(Fw_Header_t) == 120 && offsetof(Fw_Header_t, supported) == 32 &&
              offsetof(Fw_Header_t, name) == 76);

struct Mpi_Header_t {
    support::le32 preamble[2];
    support::le32 start;
    support::le32 length;
    uint8_t revision[4];
    support::le32 reserved;
    support::le32 reserved_2;
    support::le32 attribute;
    support::be32 supported;

    Version version() const { return {revision[1], revision[2], revision[3]}; }
    bool fits(const ILT_Region_t& row) const { return version() == row.version() && supported == kFirmwareKindMpi; }
};
static_assert(sizeof(Mpi_Header_t) == 36 && offsetof(Mpi_Header_t, revision) == 16);

struct EDC_Header_t {
    static constexpr uint32_t kCookie = 0x5555BBBB;

    support::le32 cookie;
    support::le32 checksum;
    support::le32 start;
    support::le32 length;
    uint8_t revision[4];
    support::le32 reserved;
    support::le32 reserved_2;
    support::le32 attribute;
    support::be32 supported;

    Version version() const { return {revision[1], revision[2], revision[3]}; }
    bool fits(const ILT_Region_t& row) const {
        return version() == row.version() && cookie == kCookie && supported == kFirmwareKindEdc;
    }
};
static_assert(sizeof(EDC_Header_t) == 36 && offsetof(EDC_Header_t, revision) == 16);

/// The start of the management processor's configuration parameters.
struct MpiCfg_Header_t {
    static constexpr uint32_t kCookie = 0x5555AAAA;
    /// The checksum covers this much of the component.
    static constexpr size_t kSummedSize = 0x500;

    support::le32 cookie;
    support::le32 checksum;
    support::le32 start;
    support::le32 length;
    support::le32 port0_offset;
    support::le32 port1_offset;
    support::le16 vendor_id;
    support::le16 device_id;
    uint8_t revision[4];

    Version version() const { return {revision[2], revision[1], revision[0]}; }
    /// Whether `checksum` is right for the component, whatever the component's own checksum field holds.
    bool checksumMatches(support::ByteView component) const;
};
static_assert(sizeof(MpiCfg_Header_t) == 32 && offsetof(MpiCfg_Header_t, revision) == 28);

inline constexpr uint32_t kCrbInitSignature = 0x40400000;
inline constexpr uint32_t kPegtuneSignature = 0x40400001;
inline constexpr uint32_t kBootLoaderSignature = 0x40400002;
inline constexpr uint32_t kNicFirmwareSignature = 0x40400003;

// The lengths of these components on K4K adapters, and of the summed part of their regions on later ones.
inline constexpr size_t kCrbInitSize = 16 * 1024;
inline constexpr size_t kPegtuneSize = 128 * 1024;
inline constexpr size_t kBootLoaderSize = 128 * 1024;

/// Starts a converged chip's firmware, and ends its CRBinit, Pegtune and boot loader.
struct Firmware_header {
    support::le32 signature;
    uint8_t version[4];
    support::le32 attributes;
    support::le32 length;
    support::le32 resvd1;
    support::le32 resvd2;
    support::le32 resvd3;
    support::le32 checksum;
};
static_assert(sizeof(Firmware_header) == 32);
using CRBinit_header = Firmware_header;
using Pegtune_header = Firmware_header;
using Bootloader_header = Firmware_header;

/// The version in the header that ends the first `size` bytes; empty unless it has the signature and they sum to 0.
std::optional<Version> CheckedTrailerVersion(support::ByteView component, size_t size, uint32_t signature);

/// The version of a converged chip's firmware; empty unless it has the signature and its stated length sums to 0.
std::optional<Version> CheckedNicFirmwareVersion(support::ByteView component);

/// The signing key table of the Vesper family.
struct SKTLayout {
    static constexpr uint32_t kSignature = 0x534B3830;

    support::le32 Signature;
    uint8_t TestVer;
    uint8_t SubMinorVer;
    uint8_t MinorVer;
    uint8_t MajorVer;
    support::le32 CheckSum;
    support::le32 Length;
    support::le16 SubSystemVendorID;
    support::le16 SubSystemDeviceID;
    support::le32 HReserved[11];
    support::le16 EntryCount;
    support::le16 KeySizeCode;
    support::le32 Reserved[15];
    support::le32 Key_1_Exponent;
    support::le32 Key_1_Modulus[64];
    support::le32 TailSignature;

    Version version() const { return {MajorVer, MinorVer, SubMinorVer, TestVer}; }
    bool hasSignatures() const { return Signature == kSignature && TailSignature == kSignature; }
};
static_assert(sizeof(SKTLayout) == 392 && offsetof(SKTLayout, EntryCount) == 64);

/// Follows the last image of a boot-code chain and points at the flash layout table.
struct FLT_Locator {
    static constexpr std::string_view kSignature = "VFLT";

    uint8_t signature[4];
    support::le16 addr_l;
    support::le16 addr_h;
    uint8_t reserved[6];
    support::le16 checksum;

    uint32_t address() const { return JoinHalves(addr_l, addr_h); }
    bool hasExactSignature() const;
    /// The signature read as a text of either case, which the low byte of the address must end.
    bool hasTextSignature() const;
    bool sumsToZero() const;
};
static_assert(sizeof(FLT_Locator) == 16);

// The versions of components without a header of their own; empty when the component is too short to hold one.

/// RISC firmware, and the MPI firmware and soft ROM of the two-set families.
std::optional<Version> FirmwareVersionOf(support::ByteView component);
/// PEP firmware and PEP soft ROM.
std::optional<Version> PepVersionOf(support::ByteView component);
/// The preload area, the two board configurations and the PCIe SerDes region.
std::optional<Version> ConfigVersionOf(support::ByteView component);

}  // namespace formats
