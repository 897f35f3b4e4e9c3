// PCI vital product data: an identifier string, a read-only and a read-write area of keywords, and an end tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/bytes.hpp"

namespace formats {

inline constexpr uint8_t kVpdIdentifier = 0x82;
inline constexpr uint8_t kVpdReadOnlyArea = 0x90;
inline constexpr uint8_t kVpdReadWriteArea = 0x91;
inline constexpr uint8_t kVpdEnd = 0x78;

/// Every element but the end tag has a header of this size: a tag and 16 bits of length, or a keyword and 8 bits.
inline constexpr size_t kVpdHeaderSize = 3;
inline constexpr std::string_view kVpdChecksumKeyword = "RV";

/// One element. Its views point into the image that was walked.
struct VpdElement {
    size_t offset = 0;
    uint8_t tag = 0;           ///< The first byte: one of the four tags, or the first character of a keyword.
    std::string_view keyword;  ///< Two characters; empty unless the element is a keyword.
    size_t length = 0;         ///< As its header states it.
    support::ByteView data;    ///< Empty for an area, whose keywords follow as elements of their own.

    size_t dataOffset() const { return offset + kVpdHeaderSize; }
};

struct VpdWalk {
    /// Each lies wholly within the image, but for the last of `WalkVpdToItsEnd`. The end tag, if reached, is the last.
    std::vector<VpdElement> elements;
    bool complete = false;  ///< Whether the end tag was reached.
    size_t stopOffset = 0;  ///< Where the end tag, or the first element that does not fit, begins.

    /// The first such element, or null.
    const VpdElement* findKeyword(std::string_view keyword) const;
    const VpdElement* findTag(uint8_t tag) const;
};

/// What a zero byte in the place of a tag stands for.
enum class VpdZeroTag {
    Keyword,  ///< A keyword like any other.
    Padding,  ///< Three bytes that are passed over and yield no element.
};

/// The elements from `start` to the end tag, or to the first one that reaches past the image.
VpdWalk WalkVpd(support::ByteView image, VpdZeroTag zeroTag = VpdZeroTag::Keyword, size_t start = 0);

/// As `WalkVpd`, but an element that reaches past the image is the last one, with its data cut at the image's end;
/// `stopOffset` is then where its stated data would end, or the image's size when not even its header fits. So
/// `complete` is false only for a walk that reached the image's end.
VpdWalk WalkVpdToItsEnd(support::ByteView image);

/// Whether the bytes up to and including the first data byte of "RV" sum to 0. False without that byte.
bool HasValidVpdChecksum(support::ByteView image);

/// Sets that byte. Returns false, with nothing changed, when the image has none.
bool SealVpd(support::MutableByteView image);

}  // namespace formats
