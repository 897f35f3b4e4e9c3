// Integer fields with a fixed byte order, for declaring byte layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace support {

enum class ByteOrder { Little, Big };

/// An integer stored in the given byte order. Its alignment is 1, so a record made of these has no padding.
template <typename T, ByteOrder Order>
class EndianField {
public:
    EndianField() = default;
    // Spelled out byte by byte rather than as a loop, so that the compiler makes each access one load or store (and a
    // byte swap for the other order); a loop stays a loop of eight shifts.
    constexpr EndianField(T value) : bytes_{} {
        [&]<size_t... I>(std::index_sequence<I...>) { ((bytes_[I] = static_cast<uint8_t>(value >> shiftOf(I))), ...); }
        (std::make_index_sequence<sizeof(T)>{});
    }

    constexpr T value() const {
        return [&]<size_t... I>(std::index_sequence<I...>) {
            return static_cast<T>((static_cast<T>(static_cast<T>(bytes_[I]) << shiftOf(I)) | ...));
        }
        (std::make_index_sequence<sizeof(T)>{});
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
