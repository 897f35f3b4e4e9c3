/*
 * Pins down the byte views, the fixed-order integer fields and the checksums with small literal
 * inputs. Counting bytes make a swapped order or wrong offset show up in the value, and the
 * failure cases sit just past the end or where offset plus size would wrap.
 */
#include "support/bytes.hpp"

#include <gtest/gtest.h>

#include "support/checksum.hpp"

namespace support {
namespace {

TEST(ByteView, ReadsInEitherOrderAndNeverPastTheEnd) {
    const Bytes bytes{1, 2, 3, 4, 5};
    const ByteView view = bytes;
    EXPECT_EQ(view.read<le32>(1)->value(), 0x05040302U);
    EXPECT_EQ(view.read<be16>(3)->value(), 0x0405);
    EXPECT_FALSE(view.read<le32>(2));
    // SIZE_MAX + 2 wraps to 1, so a bounds check that adds offset and size would let this through;
    // the slice below wraps to 0 likewise.
    EXPECT_FALSE(view.read<le16>(SIZE_MAX));
    EXPECT_FALSE(view.slice(2, SIZE_MAX - 1));
    EXPECT_EQ(view.clamp(3, 100).size(), 2U);
    EXPECT_TRUE(view.clamp(6).empty());
}

/// A field read from the bytes 1, 2, 3 and on gives `value`, and `value` stored gives those bytes.
template <typename Field>
void ExpectCounting(uint64_t value) {
    SCOPED_TRACE(value);
    const Bytes counting{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ByteView(counting).read<Field>()->value(), value);
    const Field stored(static_cast<decltype(Field().value())>(value));
    EXPECT_TRUE(SameBytes(BytesOf(stored), ByteView(counting).first(sizeof(Field))));
}

TEST(EndianField, KeepsEveryWidthInItsOrder) {
    ExpectCounting<le16>(0x0201);
    ExpectCounting<le32>(0x04030201);
    ExpectCounting<le64>(0x0807060504030201);
    ExpectCounting<be16>(0x0102);
    ExpectCounting<be32>(0x01020304);
    ExpectCounting<be64>(0x0102030405060708);
}

TEST(ByteView, AWriteThatDoesNotFitStoresNothing) {
    Bytes bytes(5);
    const MutableByteView view = bytes;
    EXPECT_TRUE(view.write(0, be16(0x0102)));
    // Needs bytes 2 to 5 of a five-byte buffer; a partial store would leave 0xFF in the last
    // three.
    EXPECT_FALSE(view.write(2, le32(0xFFFFFFFF)));
    EXPECT_TRUE(SameBytes(view, Bytes{1, 2, 0, 0, 0}));
}

TEST(Checksum, MatchesKnownValues) {
    Bytes bytes{0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 9, 9, 9, 9};
    EXPECT_EQ(Sum8(bytes), 35);
    EXPECT_EQ(Sum16(bytes), 0x1213);
    // Eleven bytes hold two whole little-endian words, 0xFFFFFFFF + 3, which wraps to 2; the three
    // left over add nothing.
    EXPECT_EQ(Sum32(ByteView(bytes).clamp(0, 11)), 2U);
    ASSERT_TRUE(SealSum32(bytes, 8));
    // The seal is the negated sum of the words before it, so all three words now total zero.
    EXPECT_EQ(ByteView(bytes).read<le32>(8)->value(), 0xFFFFFFFEU);
    EXPECT_EQ(~Crc32Register(TextBytes("123456789"), 0xFFFFFFFF), 0xCBF43926U);
}

}  // namespace
}  // namespace support
