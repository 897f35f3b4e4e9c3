#include "formats/vpd.hpp"

#include <gtest/gtest.h>

namespace formats {
namespace {

using support::Bytes;
using support::ByteView;

const Bytes kImage{0x82, 2, 0, 'H', 'B', 0x90, 9, 0, 'S', 'N', 2, '4', 'x', 'R', 'V', 1, 0, 0x78, 'P', 'N', 0};

TEST(Vpd, WalksIntoAreasAndStopsAtTheEndTag) {
    const VpdWalk walk = WalkVpd(kImage);
    EXPECT_TRUE(walk.complete);
    EXPECT_EQ(walk.stopOffset, 17U);
    ASSERT_EQ(walk.elements.size(), 5U);
    EXPECT_EQ(walk.findTag(kVpdIdentifier)->data.chars(), "HB");
    EXPECT_EQ(walk.findTag(kVpdReadOnlyArea)->length, 9U);
    EXPECT_EQ(walk.findKeyword("SN")->data.chars(), "4x");
    EXPECT_EQ(walk.findKeyword("PN"), nullptr);
}

TEST(Vpd, NoElementReachesPastACutImage) {
    for (size_t size = 0; size <= 17; ++size) {
        const VpdWalk walk = WalkVpd(ByteView(kImage).first(size));
        EXPECT_FALSE(walk.complete);
        for (const VpdElement& element : walk.elements) EXPECT_LE(element.dataOffset() + element.data.size(), size);
    }
}

TEST(Vpd, AZeroTagIsAKeywordOrPadding) {
    const Bytes image{0, 0, 1, 0x78};
    EXPECT_FALSE(WalkVpd(image).complete);
    EXPECT_TRUE(WalkVpd(image, VpdZeroTag::Padding).complete);
}

TEST(Vpd, SealsOnlyAnImageWithAChecksumByte) {
    Bytes image{0x90, 0xA0, 0, 'R', 'V', 1, 0, 0x78};
    EXPECT_FALSE(HasValidVpdChecksum(image));
    EXPECT_TRUE(SealVpd(image));
    EXPECT_EQ(image[6], 0x27);
    EXPECT_TRUE(HasValidVpdChecksum(image));

    Bytes withoutRoom{'R', 'V', 0, 0x78};
    EXPECT_FALSE(SealVpd(withoutRoom));
    EXPECT_EQ(withoutRoom.back(), 0x78);
}

}  // namespace
}  // namespace formats
