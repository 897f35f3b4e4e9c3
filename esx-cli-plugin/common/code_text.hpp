// Tables that give numbers their display texts.
#pragma once

#include <cstdint>
#include <span>

#include "esx-cli-plugin/common/result.hpp"
#include "support/code_text.hpp"

namespace fcplugin {

using support::CodeOf;
using support::CodeText;
using support::TextOf;

/// The text of the first row with that code, or the plug-in's word for an unknown value.
constexpr const char* TextOf(std::span<const CodeText> table, std::uint32_t code) {
    return support::TextOf(table, code, OUT_UNKNOWN);
}

/// "true" or "false", for the flags that are shown as string fields.
constexpr const char* TrueOrFalse(bool value) { return value ? OUT_TRUE : OUT_FALSE; }

}  // namespace fcplugin
