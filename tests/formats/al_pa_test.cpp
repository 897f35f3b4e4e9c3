#include "formats/al_pa.hpp"

#include <gtest/gtest.h>

namespace {

// FC-AL admits the bytes up to 0xEF whose 8b/10b character has neutral disparity, and numbers them downwards.
bool HasNeutralDisparity(unsigned byte) {
    constexpr uint32_t kUnbalancedLowFive = 0xE9818117;  // D0, 1, 2, 4, 8, 15, 16, 23, 24, 27, 29, 30, 31
    constexpr uint32_t kUnbalancedHighThree = 0x91;      // Dx.0, Dx.4, Dx.7
    return (kUnbalancedLowFive >> (byte & 0x1F) & 1) == (kUnbalancedHighThree >> (byte >> 5) & 1);
}

TEST(AlPa, FollowsFromTheLineCode) {
    size_t loopId = 0;
    for (int byte = 0xEF; byte >= 0; --byte) {
        if (!HasNeutralDisparity(byte)) continue;
        EXPECT_EQ(formats::AlPaOfLoopId(loopId), byte) << loopId;
        ++loopId;
    }
    EXPECT_EQ(loopId, 127U);
    EXPECT_FALSE(formats::AlPaOfLoopId(127));
}

}  // namespace
