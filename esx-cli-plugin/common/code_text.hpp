// Tables that give numbers their display texts.
#pragma once

#include <cstdint>
#include <span>

#include "esx-cli-plugin/common/result.hpp"
#include "support/text.hpp"

namespace fcplugin {

struct CodeText {
    std::uint32_t code;
    const char* text;
};

/// The text of the first row with that code, or `otherwise`.
constexpr const char* TextOf(std::span<const CodeText> table, std::uint32_t code, const char* otherwise = OUT_UNKNOWN) {
    for (const CodeText& row : table) {
        if (row.code == code) return row.text;
    }
    return otherwise;
}

/// The code of the first row with that text, in any case, or `otherwise`.
inline int CodeOf(std::span<const CodeText> table, std::string_view text, int otherwise) {
    for (const CodeText& row : table) {
        if (support::EqualsIgnoringCase(row.text, text)) return static_cast<int>(row.code);
    }
    return otherwise;
}

/// "true" or "false", for the flags that are shown as string fields.
constexpr const char* TrueOrFalse(bool value) { return value ? OUT_TRUE : OUT_FALSE; }

}  // namespace fcplugin
