// Tables that give numbers their texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "support/text.hpp"

namespace support {

struct CodeText {
    uint32_t code;
    const char* text;
};

/// The text of the first row with that code, or `otherwise`. A row has a `code` and a `text`: a `CodeText`, or a row
/// that holds its text.
template <typename Table>
constexpr const char* TextOf(const Table& table, uint32_t code, const char* otherwise) {
    for (const auto& row : table) {
        if (row.code == code) return row.text;
    }
    return otherwise;
}

/// One row of a translation between two sets of codes.
struct CodePair {
    uint32_t from;
    uint32_t to;
};

/// The translation of `code`; empty when the table has none.
constexpr std::optional<uint32_t> Translate(std::span<const CodePair> table, uint32_t code) {
    for (const CodePair& row : table) {
        if (row.from == code) return row.to;
    }
    return std::nullopt;
}

/// The code of the first row with that text, in any case, or `otherwise`.
inline int CodeOf(std::span<const CodeText> table, std::string_view text, int otherwise) {
    for (const CodeText& row : table) {
        if (EqualsIgnoringCase(row.text, text)) return static_cast<int>(row.code);
    }
    return otherwise;
}

}  // namespace support
