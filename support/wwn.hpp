#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace support {

/// A Fibre Channel world wide name, most significant byte first. It converts from the byte arrays of the C records.
struct Wwn {
    static constexpr size_t kSize = 8;

    constexpr Wwn() = default;
    constexpr Wwn(const uint8_t (&field)[kSize]) : bytes(std::to_array(field)) {}

    static Wwn fromNumber(uint64_t number);
    /// The first eight bytes; those that are missing are 0.
    static Wwn fromBytes(ByteView bytes);
    /// Sixteen hexadecimal digits, bare or in pairs joined by '-' or by ':'.
    static std::optional<Wwn> parse(std::string_view text);
    /// Eight bytes of one or two hexadecimal digits each, joined by '-', as a user may type them: "21-0-0-24-ff-1-2-3".
    static std::optional<Wwn> parseTyped(std::string_view text);

    uint64_t number() const;
    bool isZero() const { return *this == Wwn(); }
    /// Upper-case pairs of digits: "21-00-00-24-FF-01-02-03".
    std::string text(std::string_view separator = "-") const;
    void copyTo(uint8_t (&field)[kSize]) const { CopyBytes(field, bytes); }

    // NOLINTNEXTLINE(modernize-use-nullptr): a false finding in the defaulted comparison
    friend auto operator<=>(const Wwn&, const Wwn&) = default;

    std::array<uint8_t, kSize> bytes{};
};

}  // namespace support
