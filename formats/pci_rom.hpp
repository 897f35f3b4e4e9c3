// Chains of PCI expansion-ROM images, as boot-code regions hold them, and the adapter defaults inside x86 images.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "support/bytes.hpp"

namespace formats {

inline constexpr std::string_view kRomSignature = "\x55\xAA";
inline constexpr std::string_view kPciDataSignature = "PCIR";
/// Image lengths count blocks of this size.
inline constexpr size_t kRomBlockSize = 512;

inline constexpr uint8_t kCodeTypeBios = 0;
inline constexpr uint8_t kCodeTypeFCode = 1;
inline constexpr uint8_t kCodeTypePxe = 2;
inline constexpr uint8_t kCodeTypeEfi = 3;

/// Device ids that mark an image as data instead of a driver.
inline constexpr uint16_t kVpdDataImageId = 1;
inline constexpr uint16_t kFirmware2200ImageId = 2;
inline constexpr uint16_t kFirmware2300ImageId = 3;

/// The start of every image.
struct Pci_Header_t {
    uint8_t signature[2];
    uint8_t reserved[22];
    support::le16 dataoffset;
    uint8_t pad[6];
};
static_assert(sizeof(Pci_Header_t) == 32 && offsetof(Pci_Header_t, dataoffset) == 0x18);

/// The PCI data structure, `dataoffset` bytes into its image.
struct Pci_Data_t {
    static constexpr uint8_t kLastImageBit = 0x80;

    uint8_t signature[4];
    support::le16 vid;
    support::le16 did;
    uint8_t reserved0[2];
    support::le16 pcidatalen;
    uint8_t pcidatarev;
    uint8_t classcode[3];
    support::le16 imagelength;
    uint8_t revisionlevel[2];
    uint8_t codetype;
    uint8_t indicator;
    uint8_t reserved1[2];
    uint8_t pad[8];

    size_t imageBytes() const { return imagelength * kRomBlockSize; }
    uint8_t majorVersion() const { return revisionlevel[1]; }
    uint8_t minorVersion() const { return revisionlevel[0]; }
    bool isLast() const { return (indicator & kLastImageBit) != 0; }
    bool isDriver() const { return did < kVpdDataImageId || did > kFirmware2300ImageId; }
    bool hasKnownCodeType() const { return codetype <= kCodeTypeEfi; }
};
static_assert(sizeof(Pci_Data_t) == 32 && offsetof(Pci_Data_t, codetype) == 0x14);

struct RomImage {
    size_t offset = 0;  ///< from the start of the buffer that was walked
    Pci_Header_t header{};
    Pci_Data_t data{};

    size_t end() const { return offset + data.imageBytes(); }
};

/// Why a walk ended.
enum class RomChainEnd {
    LastImage,        ///< the chain is whole
    NoRomSignature,   ///< no ROM header where the next image should start
    NoDataSignature,  ///< a ROM header that leads to no PCI data structure
    ZeroLength,       ///< the final image found has no length and is not marked last
    Truncated,        ///< the final image found reaches past the buffer
};

struct RomChain {
    /// Every image whose two headers could be read, the one with the bad length included.
    std::vector<RomImage> images;
    RomChainEnd end = RomChainEnd::NoRomSignature;

    bool isWhole() const { return end == RomChainEnd::LastImage; }
    /// The offset behind the last image; empty unless the chain is whole.
    std::optional<size_t> endOffset() const;
    /// The first image of that code type, or null.
    const RomImage* find(uint8_t codeType) const;
};

/// The headers of the image at `offset`; empty unless both lie in the buffer and carry their signatures.
std::optional<RomImage> ReadRomImage(support::ByteView buffer, size_t offset = 0);

/// Follows the chain from the buffer's start. Never leaves the buffer and always ends.
RomChain WalkRomChain(support::ByteView buffer);

/// What the checksum in the last byte of an x86 image covers.
enum class BiosChecksumRule {
    WholeImage,
    SkipSecondLastByte,  ///< the rule by which the update tools stamp and check images
};

/// The length that the x86 image at the start of `image` gives in its own header.
size_t BiosImageLength(support::ByteView image);

/// Whether the checksum is right. False for a length of 0 or one beyond the view.
bool HasBiosChecksum(support::ByteView image, BiosChecksumRule rule);

/// Stores the checksum. False, with nothing stored, for a length of 0 or one beyond the view.
bool SealBiosImage(support::MutableByteView image, BiosChecksumRule rule);

/// An x86 image keeps the adapter's NVRAM defaults in a block that starts inside this marker.
inline constexpr std::string_view kBiosDefaultsMarker = "MEHCP ";
inline constexpr size_t kBiosDefaultsSize = 512;

/// The offset of the defaults block of the first marker in `bytes`. The block may reach past them.
std::optional<size_t> FindBiosDefaults(support::ByteView bytes);

struct CarryOptions {
    BiosChecksumRule rule = BiosChecksumRule::WholeImage;
    size_t imageLimit = SIZE_MAX;  ///< images of any kind to look at
    /// Whether only the first image, when it is x86 code, and the next x86 image behind it are treated.
    bool firstImageAndNextBios = false;
    /// Whether every image treated gets a new checksum, also one into which nothing was carried.
    bool sealsEveryImage = false;
    /// Whether a defaults block that its buffer cuts short stops the walk, or merely counts as absent.
    bool refuseCutDefaults = false;
};

enum class CarryEnd {
    Done,
    NoRomSignature,
    NoDataSignature,
    BadChain,       ///< an image that is not x86 code has a length that cannot be followed
    BadBiosLength,  ///< an x86 image has a length of 0, or one that reaches past the buffer or into the next image
    CutDefaults,
};

struct CarryReport {
    CarryEnd end = CarryEnd::Done;
    /// The x86 images met, for the caller's log. With `BadBiosLength` the final one is the culprit.
    struct Bios {
        size_t offset;
        size_t length;
    };
    std::vector<Bios> biosImages;
};

/// Carries what is the adapter's own from `current`, the boot code in its flash, into each x86 image of `update`:
/// the subsystem id behind "SVID", and the defaults block where the image has one within its own length. An image
/// that changes gets a new checksum. The image at which the walk stops is unchanged; those before it stay changed.
CarryReport CarryBiosDefaults(support::ByteView current, support::MutableByteView update, const CarryOptions& options);

}  // namespace formats
