#include "formats/component_headers.hpp"

#include <array>

#include "support/checksum.hpp"
#include "support/text.hpp"

namespace formats {
namespace {

using support::ByteView;
using RevisionWords = std::array<support::be32, 3>;

constexpr size_t kFirmwareWordInName = 9;
constexpr size_t kPepVersionOffset = 76;
constexpr size_t kConfigVersionOffset = 4;

Version LowBytes(uint32_t major, uint32_t minor, uint32_t subminor) {
    return {static_cast<uint8_t>(major), static_cast<uint8_t>(minor), static_cast<uint8_t>(subminor)};
}

/// A version stored from its test byte upwards.
std::optional<Version> ReversedVersionAt(ByteView component, size_t offset) {
    const auto bytes = component.read<std::array<uint8_t, 4>>(offset);
    if (!bytes) return std::nullopt;
    return Version{(*bytes)[3], (*bytes)[2], (*bytes)[1], (*bytes)[0]};
}

std::optional<Version> CheckedVersion(const Firmware_header& header, uint32_t signature,
                                      std::optional<ByteView> summed) {
    if (header.signature != signature || !summed || support::Sum32(*summed) != 0) return std::nullopt;
    return Version{header.version[0], header.version[1], header.version[2]};
}

}  // namespace

Version Fw_Header_t::version() const { return LowBytes(revision[0], revision[1], revision[2]); }

bool Fw_Header_t::fits(const ILT_Region_t& row, uint32_t kind) const {
    return revision[0] == row.regionVerMajor && revision[1] == row.regionVerMinor &&
           revision[2] == row.regionVerUpdate && supported == kind;
}

bool Fw_Header_t::isNamedFirmware() const { return support::BytesOf(name).matches(kFirmwareWordInName, "Firmware"); }

bool MpiCfg_Header_t::checksumMatches(ByteView component) const {
    std::array<uint8_t, kSummedSize> summed{};
    support::CopyBytes(summed, component);
    support::MutableByteView(summed).write(offsetof(MpiCfg_Header_t, checksum), checksum);
    return support::Sum32(summed) == 0;
}

std::optional<Version> CheckedTrailerVersion(ByteView component, size_t size, uint32_t signature) {
    if (size < sizeof(Firmware_header)) return std::nullopt;
    const auto header = component.read<Firmware_header>(size - sizeof(Firmware_header));
    return header ? CheckedVersion(*header, signature, component.slice(0, size)) : std::nullopt;
}

std::optional<Version> CheckedNicFirmwareVersion(ByteView component) {
    const auto header = component.read<Firmware_header>();
    return header ? CheckedVersion(*header, kNicFirmwareSignature, component.slice(0, header->length)) : std::nullopt;
}

bool FLT_Locator::hasExactSignature() const { return support::BytesOf(*this).matches(0, kSignature); }

bool FLT_Locator::hasTextSignature() const {
    return support::EqualsIgnoringCase(support::FieldText(support::BytesOf(*this)), kSignature);
}

bool FLT_Locator::sumsToZero() const { return support::Sum16(support::BytesOf(*this)) == 0; }

std::optional<Version> FirmwareVersionOf(ByteView component) {
    const auto words = component.read<RevisionWords>(offsetof(Fw_Header_t, revision));
    if (!words) return std::nullopt;
    return LowBytes((*words)[0], (*words)[1], (*words)[2]);
}

std::optional<Version> PepVersionOf(ByteView component) { return ReversedVersionAt(component, kPepVersionOffset); }

std::optional<Version> ConfigVersionOf(ByteView component) {
    return ReversedVersionAt(component, kConfigVersionOffset);
}

}  // namespace formats
