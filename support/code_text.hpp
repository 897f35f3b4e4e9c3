// Tables that give numbers their texts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/text.hpp"

namespace support {

struct CodeText {
    uint32_t code;
    const char* text;
};

/// The text of the first row with that code, or `otherwise`.
constexpr const char* TextOf(std::span<const CodeText> table, uint32_t code, const char* otherwise) {
    for (const CodeText& row : table) {
        if (row.code == code) return row.text;
    }
    return otherwise;
}

/// The code of the first row with that text, in any case, or `otherwise`.
inline int CodeOf(std::span<const CodeText> table, std::string_view text, int otherwise) {
    for (const CodeText& row : table) {
        if (EqualsIgnoringCase(row.text, text)) return static_cast<int>(row.code);
    }
    return otherwise;
}

}  // namespace support
