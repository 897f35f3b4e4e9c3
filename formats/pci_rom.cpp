#include "formats/pci_rom.hpp"

#include <algorithm>

#include "support/checksum.hpp"

namespace formats {
namespace {

using support::ByteView;
using support::MutableByteView;

constexpr size_t kBiosLengthOffset = 2;
constexpr std::string_view kSubsystemMarker = "SVID";
constexpr size_t kSubsystemMarkerOffset = 0x1C;
constexpr size_t kSubsystemIdOffset = 0x20;
constexpr size_t kDefaultsOffsetInMarker = 2;

/// Reads one of the two headers, whose padding need not be there.
template <typename Header>
std::optional<Header> ReadHeader(ByteView buffer, size_t offset, std::string_view signature) {
    if (!buffer.contains(offset, offsetof(Header, pad)) || !buffer.matches(offset, signature)) return std::nullopt;
    Header header{};
    support::CopyBytes(support::MutableBytesOf(header), buffer.clamp(offset));
    return header;
}

std::optional<uint8_t> BiosChecksum(ByteView image, BiosChecksumRule rule) {
    const size_t length = BiosImageLength(image);
    if (length == 0 || length > image.size()) return std::nullopt;
    const size_t leftOut = rule == BiosChecksumRule::WholeImage ? 1 : 2;
    return static_cast<uint8_t>(-support::Sum8(image.clamp(0, length - leftOut)));
}

bool CarrySubsystemId(ByteView current, MutableByteView image) {
    if (!current.matches(kSubsystemMarkerOffset, kSubsystemMarker) ||
        !image.matches(kSubsystemMarkerOffset, kSubsystemMarker)) {
        return false;
    }
    const auto id = current.read<uint16_t>(kSubsystemIdOffset);
    return id && id != image.read<uint16_t>(kSubsystemIdOffset) && image.write(kSubsystemIdOffset, *id);
}

/// `rest` runs from the image's start to the end of its buffer.
CarryEnd CarryIntoImage(ByteView current, MutableByteView rest, const Pci_Data_t& data, const CarryOptions& options) {
    const size_t chainLength = data.imageBytes();
    const size_t biosLength = BiosImageLength(rest);
    if (std::min(biosLength, chainLength) == 0 || std::max(biosLength, chainLength) > rest.size()) {
        return CarryEnd::BadBiosLength;
    }
    // Its checksum byte would lie in the next image.
    if (biosLength > chainLength && !data.isLast()) return CarryEnd::BadBiosLength;

    // Only the image's own bytes are searched: a marker further on belongs to another image.
    const MutableByteView image = rest.clamp(0, chainLength);
    const auto from = FindBiosDefaults(current);
    const auto to = FindBiosDefaults(image);
    bool changed = false;
    if (from && to) {
        const auto defaults = current.slice(*from, kBiosDefaultsSize);
        // The block is written into the image alone: one that runs on into the next image is cut as much as one that
        // the buffer ends.
        if (options.refuseCutDefaults && (!defaults || !image.contains(*to, kBiosDefaultsSize))) {
            return CarryEnd::CutDefaults;
        }
        changed = defaults && image.writeBytes(*to, *defaults);
    }
    if (CarrySubsystemId(current, image) || changed || options.sealsEveryImage) SealBiosImage(rest, options.rule);
    return CarryEnd::Done;
}

CarryEnd CarryEndOf(RomChainEnd end) {
    switch (end) {
        case RomChainEnd::LastImage: return CarryEnd::Done;
        case RomChainEnd::NoRomSignature: return CarryEnd::NoRomSignature;
        case RomChainEnd::NoDataSignature: return CarryEnd::NoDataSignature;
        default: return CarryEnd::BadChain;
    }
}

}  // namespace

std::optional<size_t> RomChain::endOffset() const {
    if (!isWhole()) return std::nullopt;
    return images.back().end();
}

const RomImage* RomChain::find(uint8_t codeType) const {
    const auto image = std::ranges::find(images, codeType, [](const RomImage& each) { return each.data.codetype; });
    return image == images.end() ? nullptr : &*image;
}

std::optional<RomImage> ReadRomImage(ByteView buffer, size_t offset) {
    const auto header = ReadHeader<Pci_Header_t>(buffer, offset, kRomSignature);
    if (!header) return std::nullopt;
    const auto data = ReadHeader<Pci_Data_t>(buffer, offset + header->dataoffset, kPciDataSignature);
    if (!data) return std::nullopt;
    return RomImage{offset, *header, *data};
}

RomChain WalkRomChain(ByteView buffer) {
    RomChain chain;
    const auto ended = [&chain](RomChainEnd end) {
        chain.end = end;
        return std::move(chain);
    };
    for (size_t offset = 0;; offset = chain.images.back().end()) {
        const auto image = ReadRomImage(buffer, offset);
        if (!image) {
            return ended(buffer.matches(offset, kRomSignature) ? RomChainEnd::NoDataSignature
                                                               : RomChainEnd::NoRomSignature);
        }
        chain.images.push_back(*image);
        if (image->end() > buffer.size()) return ended(RomChainEnd::Truncated);
        if (image->data.isLast()) return ended(RomChainEnd::LastImage);
        if (image->data.imageBytes() == 0) return ended(RomChainEnd::ZeroLength);
    }
}

size_t BiosImageLength(ByteView image) { return image.read<uint8_t>(kBiosLengthOffset).value_or(0) * kRomBlockSize; }

bool HasBiosChecksum(ByteView image, BiosChecksumRule rule) {
    const auto checksum = BiosChecksum(image, rule);
    return checksum && image[BiosImageLength(image) - 1] == *checksum;
}

bool SealBiosImage(MutableByteView image, BiosChecksumRule rule) {
    const auto checksum = BiosChecksum(image, rule);
    return checksum && image.write(BiosImageLength(image) - 1, *checksum);
}

std::optional<size_t> FindBiosDefaults(ByteView bytes) {
    const size_t marker = bytes.chars().find(kBiosDefaultsMarker);
    if (marker == std::string_view::npos) return std::nullopt;
    return marker + kDefaultsOffsetInMarker;
}

CarryReport CarryBiosDefaults(ByteView current, MutableByteView update, const CarryOptions& options) {
    const RomChain chain = WalkRomChain(update);
    CarryReport report;
    size_t seen = 0;
    for (const RomImage& image : chain.images) {
        if (image.data.codetype == kCodeTypeBios) {
            const MutableByteView rest = update.clamp(image.offset);
            report.biosImages.push_back({image.offset, BiosImageLength(rest)});
            report.end = CarryIntoImage(current, rest, image.data, options);
            if (report.end != CarryEnd::Done || (options.firstImageAndNextBios && image.offset != 0)) return report;
        }
        if (++seen == options.imageLimit) return report;
    }
    report.end = CarryEndOf(chain.end);
    return report;
}

}  // namespace formats
