// Tables that give numbers their display texts.
#pragma once

#include <cstdint>
#include <span>

#include "esx-cli-plugin/common/result.hpp"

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

/// "true" or "false", for the flags that are shown as string fields.
constexpr const char* TrueOrFalse(bool value) { return value ? OUT_TRUE : OUT_FALSE; }

}  // namespace fcplugin
