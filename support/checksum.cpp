#include "support/checksum.hpp"

#include <bit>

namespace support {
namespace {

template <typename Word>
Word SumWords(ByteView bytes) {
    static_assert(std::endian::native == std::endian::little);
    const uint8_t* next = bytes.data();
    Word sum = 0;
    for (size_t count = bytes.size() / sizeof(Word); count > 0; --count, next += sizeof(Word)) {
        Word word;
        std::memcpy(&word, next, sizeof(Word));
        sum += word;
    }
    return sum;
}

}  // namespace

uint8_t Sum8(ByteView bytes) { return SumWords<uint8_t>(bytes); }
uint16_t Sum16(ByteView bytes) { return SumWords<uint16_t>(bytes); }
uint32_t Sum32(ByteView bytes) { return SumWords<uint32_t>(bytes); }

bool SealSum32(MutableByteView bytes, size_t checkOffset) {
    return bytes.write(checkOffset, le32(0)) && bytes.write(checkOffset, le32(0 - Sum32(bytes)));
}

uint32_t Crc32Register(ByteView bytes, uint32_t start) {
    constexpr uint32_t kPolynomial = 0xEDB88320;
    uint32_t crc = start;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? kPolynomial : 0);
    }
    return crc;
}

}  // namespace support
