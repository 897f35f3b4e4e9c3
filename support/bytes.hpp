// Bounds-checked access to bytes that come from a file, flash, a transceiver or the fabric.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "support/endian.hpp"

namespace support {

using Bytes = std::vector<uint8_t>;

/// A span of bytes whose accessors report an offset that is out of range instead of following it.
/// It converts from vectors, arrays and spans of bytes; `operator[]` stays unchecked.
template <typename Byte>
class BasicByteView : public std::span<Byte> {
public:
    using std::span<Byte>::span;
    constexpr BasicByteView(std::span<Byte> bytes) : std::span<Byte>(bytes) {}

    /// Whether `length` bytes lie at `offset`. Cannot overflow.
    constexpr bool contains(size_t offset, size_t length) const {
        return offset <= this->size() && length <= this->size() - offset;
    }

    /// The record or field at `offset`; empty when it does not fit.
    template <typename T>
    std::optional<T> read(size_t offset = 0) const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!contains(offset, sizeof(T))) return std::nullopt;
        T value;
        std::memcpy(static_cast<void*>(&value), this->data() + offset, sizeof(T));
        return value;
    }

    /// Exactly `length` bytes at `offset`; empty when they do not fit.
    constexpr std::optional<BasicByteView> slice(size_t offset, size_t length) const {
        if (!contains(offset, length)) return std::nullopt;
        return BasicByteView(this->data() + offset, length);
    }

    /// As much as there is of `length` bytes at `offset`, which may be nothing.
    constexpr BasicByteView clamp(size_t offset, size_t length = SIZE_MAX) const {
        if (offset >= this->size()) return {};
        const size_t rest = this->size() - offset;
        return BasicByteView(this->data() + offset, length < rest ? length : rest);
    }

    /// All the bytes as characters, zero bytes included.
    std::string_view chars() const { return {reinterpret_cast<const char*>(this->data()), this->size()}; }

    /// Whether the characters of `marker` stand at `offset`.
    bool matches(size_t offset, std::string_view marker) const { return clamp(offset).chars().starts_with(marker); }

    /// Stores a record or field at `offset`. Returns false, with nothing stored, when it does not fit.
    template <typename T>
    bool write(size_t offset, const T& value) const {
        static_assert(std::is_trivially_copyable_v<T>);
        return writeBytes(offset, {reinterpret_cast<const uint8_t*>(&value), sizeof(T)});
    }

    /// Stores `bytes` at `offset`. Returns false, with nothing stored, when they do not fit.
    bool writeBytes(size_t offset, std::span<const uint8_t> bytes) const {
        static_assert(!std::is_const_v<Byte>, "writing needs a MutableByteView");
        if (!contains(offset, bytes.size())) return false;
        if (!bytes.empty()) std::memmove(this->data() + offset, bytes.data(), bytes.size());
        return true;
    }
};

using ByteView = BasicByteView<const uint8_t>;
using MutableByteView = BasicByteView<uint8_t>;

/// The bytes of a plain record or array.
template <typename T>
ByteView BytesOf(const T& record) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
    return {reinterpret_cast<const uint8_t*>(&record), sizeof(T)};
}

template <typename T>
MutableByteView MutableBytesOf(T& record) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
    return {reinterpret_cast<uint8_t*>(&record), sizeof(T)};
}

/// The bytes of a text, without a terminator.
inline ByteView TextBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// Copies as much of `source` as fits into `destination` and returns how much that was.
inline size_t CopyBytes(MutableByteView destination, ByteView source) {
    const ByteView part = source.clamp(0, destination.size());
    destination.writeBytes(0, part);
    return part.size();
}

/// Whether every byte has the given value (true for no bytes).
constexpr bool AllBytesAre(ByteView bytes, uint8_t value) {
    for (const uint8_t byte : bytes) {
        if (byte != value) return false;
    }
    return true;
}

inline bool SameBytes(ByteView a, ByteView b) { return a.chars() == b.chars(); }

}  // namespace support
