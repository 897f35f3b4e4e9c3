// Builders of what flash regions hold. Each result is valid (signatures, lengths, sums) and as short as it can be;
// the code in it is filler. They declare the component layouts themselves, so that a mistake in one of the
// product's parsers is not repeated by the data that tests it.
#pragma once

#include "platform/sim/description.hpp"
#include "platform/sim/family.hpp"

namespace cvsim {

inline constexpr size_t kNvramSize = 512;
inline constexpr size_t kNvramCheckOffset = 508;
inline constexpr size_t kVpdSize = 512;
inline constexpr uint32_t kAuxiliaryStatusSignature = 0xFACEFAED;

/// The head of RISC firmware, be it for the Fibre Channel side or for the management processor.
struct FirmwareHeader {
    std::array<support::be32, 3> preamble;
    support::be32 words;
    std::array<support::be32, 3> revision;
    support::be32 attribute;
    support::be32 supported;
    support::be32 attributeEx;
    std::array<char, 36> notice;
    std::array<char, 40> name;
    support::be32 postamble;
};
static_assert(sizeof(FirmwareHeader) == 120);

/// The record that says whether an image set, or a choice of area copies, is the one to start from.
struct StatusRecord {
    uint8_t mask;
    support::le16 generation;
    std::array<uint8_t, 2> version;
    uint8_t secondCopies;  ///< auxiliary records: one bit per area
    uint8_t reserved;
    uint8_t toolId;
    support::le32 checksum;
    support::le32 signature;
};
static_assert(sizeof(StatusRecord) == 16);

enum class CodeType : uint8_t { Bios = 0, Fcode = 1, Efi = 3 };

// Where the components without a firmware header keep their version.
inline constexpr size_t kPepVersionOffset = 76;        ///< build first
inline constexpr size_t kConvergedVersionOffset = 17;  ///< MPI and EDC firmware of the first converged family
inline constexpr size_t kNicVersionOffset = 4;

/// A port's factory NVRAM. Without a port it holds no names, like the defaults inside a BIOS image.
Bytes BuildNvram(const Adapter& adapter, const Port* port);

Bytes BuildVpd(const Adapter& adapter);

/// A chain of BIOS, FCode and EFI images for the PCI function with this device id, of the kinds that it takes.
Bytes BuildBootCode(const Adapter& adapter, uint16_t deviceId);

/// Two checksummed segments. `kind` is the header's `supported` word.
Bytes BuildFirmware(const Adapter& adapter, const Version& version, uint32_t kind);

Bytes BuildStatusRecord(uint32_t signature, bool active, uint16_t generation, uint8_t secondCopies = 0);

/// The table with the 16 zero bytes behind it that the management library's checksum also covers.
Bytes BuildLayoutTable(std::span<const Region> layout);

/// The factory content of any region of the adapter, at the versions in `adapter.versions`; nothing for an erased
/// one. `port` is the port that an NVRAM region belongs to, if there is one.
Bytes BuildRegion(const Adapter& adapter, const Region& region, const Port* port = nullptr);

/// Adds `more` to the end of `bytes`.
void Append(Bytes& bytes, ByteView more);

/// The family's layout without the regions that the adapter's description omits.
std::vector<Region> LayoutOf(const Adapter& adapter);

}  // namespace cvsim
