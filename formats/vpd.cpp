#include "formats/vpd.hpp"

#include <algorithm>
#include <optional>

#include "support/checksum.hpp"

namespace formats {
namespace {

using support::ByteView;

constexpr size_t kKeywordSize = 2;

bool IsArea(uint8_t tag) { return tag == kVpdReadOnlyArea || tag == kVpdReadWriteArea; }

/// What becomes of an element that reaches past the image.
enum class Overrun { Stop, Cut };

std::optional<VpdElement> ReadElement(ByteView image, size_t offset, Overrun overrun) {
    const auto header = image.slice(offset, kVpdHeaderSize);
    if (!header) return std::nullopt;

    VpdElement element{.offset = offset, .tag = header->front()};
    if (element.tag == kVpdIdentifier || IsArea(element.tag)) {
        element.length = *header->read<support::le16>(1);
    } else {
        element.keyword = header->chars().substr(0, kKeywordSize);
        element.length = header->back();
    }
    if (IsArea(element.tag)) return element;

    const auto data = image.slice(element.dataOffset(), element.length);
    if (data) {
        element.data = *data;
    } else if (overrun == Overrun::Cut) {
        element.data = image.clamp(element.dataOffset());
    } else {
        return std::nullopt;
    }
    return element;
}

/// Where RV's checksum byte lies. An RV record of length 0 has none: the byte after its header belongs to the next
/// item, so such an image cannot be checked or sealed, rather than have that byte summed as the checksum or
/// overwritten by it.
std::optional<size_t> ChecksumOffset(ByteView image) {
    const VpdWalk walk = WalkVpd(image);
    const VpdElement* checksum = walk.findKeyword(kVpdChecksumKeyword);
    if (checksum == nullptr || checksum->data.empty()) return std::nullopt;
    return checksum->dataOffset();
}

}  // namespace

const VpdElement* VpdWalk::findKeyword(std::string_view keyword) const {
    const auto found = std::ranges::find(elements, keyword, &VpdElement::keyword);
    return keyword.empty() || found == elements.end() ? nullptr : &*found;
}

const VpdElement* VpdWalk::findTag(uint8_t tag) const {
    const auto found = std::ranges::find(elements, tag, &VpdElement::tag);
    return found == elements.end() ? nullptr : &*found;
}

namespace {

VpdWalk Walk(ByteView image, VpdZeroTag zeroTag, size_t start, Overrun overrun) {
    VpdWalk walk{.stopOffset = start};
    size_t& offset = walk.stopOffset;
    while (offset < image.size()) {
        if (image[offset] == kVpdEnd) {
            walk.elements.push_back({.offset = offset, .tag = kVpdEnd});
            walk.complete = true;
            break;
        }
        if (image[offset] == 0 && zeroTag == VpdZeroTag::Padding) {
            offset += kVpdHeaderSize;
            continue;
        }
        const auto element = ReadElement(image, offset, overrun);
        if (!element) {
            if (overrun == Overrun::Cut) offset = image.size();
            break;
        }
        walk.elements.push_back(*element);
        offset = element->dataOffset() + (IsArea(element->tag) ? 0 : element->length);
    }
    return walk;
}

}  // namespace

VpdWalk WalkVpd(ByteView image, VpdZeroTag zeroTag, size_t start) { return Walk(image, zeroTag, start, Overrun::Stop); }

VpdWalk WalkVpdToItsEnd(ByteView image) { return Walk(image, VpdZeroTag::Keyword, 0, Overrun::Cut); }

bool HasValidVpdChecksum(ByteView image) {
    const auto offset = ChecksumOffset(image);
    return offset && support::Sum8(image.first(*offset + 1)) == 0;
}

bool SealVpd(support::MutableByteView image) {
    const auto offset = ChecksumOffset(image);
    if (!offset) return false;
    image[*offset] = static_cast<uint8_t>(-support::Sum8(image.first(*offset)));
    return true;
}

}  // namespace formats
