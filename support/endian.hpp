// Integer fields with a fixed byte order, for declaring byte layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace support {

enum class ByteOrder { Little, Big };

/// An integer stored in the given byte order. Its alignment is 1, so a record made of these has no padding.
template <typename T, ByteOrder Order>
class EndianField {
public:
    EndianField() = default;
    constexpr EndianField(T value) : bytes_{} {
        for (size_t i = 0; i < sizeof(T); ++i) bytes_[i] = static_cast<uint8_t>(value >> shiftOf(i));
    }

    constexpr T value() const {
        T result = 0;
        for (size_t i = 0; i < sizeof(T); ++i) result |= static_cast<T>(static_cast<T>(bytes_[i]) << shiftOf(i));
        return result;
    }
    constexpr operator T() const { return value(); }

private:
    static constexpr size_t shiftOf(size_t index) {
        return 8 * (Order == ByteOrder::Little ? index : sizeof(T) - 1 - index);
    }

    uint8_t bytes_[sizeof(T)];
};

using le16 = EndianField<uint16_t, ByteOrder::Little>;
using le32 = EndianField<uint32_t, ByteOrder::Little>;
using le64 = EndianField<uint64_t, ByteOrder::Little>;
using be16 = EndianField<uint16_t, ByteOrder::Big>;
using be32 = EndianField<uint32_t, ByteOrder::Big>;
using be64 = EndianField<uint64_t, ByteOrder::Big>;

}  // namespace support
