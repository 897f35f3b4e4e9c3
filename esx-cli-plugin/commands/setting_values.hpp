// Which values a setting takes, and how a command spells them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "esx-cli-plugin/common/code_text.hpp"
#include "esx-cli-plugin/common/nrx_string.hpp"

namespace fcplugin {

/// The values of a setting: those that `words` name, else those among `numbers`, else 0 to `largest`.
struct SettingValues {
    std::span<const CodeText> words{};
    std::span<const std::uint32_t> numbers{};
    std::uint32_t largest = 0;
    bool isFlag = false;
    /// For a flag: its value 1 switches off what its option speaks of switching on.
    bool disables = false;

    bool holds(std::uint64_t value) const;
    /// The value that decimal digits spell, when it is one of these.
    std::optional<std::uint32_t> parseNumber(std::string_view digits) const;
    /// The value that a command word spells: one of `words` in any case, or decimal digits where there are no words.
    std::optional<std::uint32_t> parse(const NrxStringT& word) const;
    /// The word for a value, or "Unknown". A flag takes whatever is not 0 for 1.
    const char* wordFor(std::uint32_t value) const;
    /// For a flag: whether a field that holds `value` has the setting on, as the word for it says.
    bool enables(std::uint32_t value) const { return (value != 0) != disables; }
};

inline constexpr CodeText kEnableWords[] = {{0, OUT_FALSE}, {1, OUT_TRUE}};
inline constexpr CodeText kDisableWords[] = {{0, OUT_TRUE}, {1, OUT_FALSE}};
inline constexpr SettingValues kEnableBit{.words = kEnableWords, .isFlag = true};
/// A bit that switches off what its option speaks of switching on.
inline constexpr SettingValues kDisableBit{.words = kDisableWords, .isFlag = true, .disables = true};

constexpr SettingValues UpTo(std::uint32_t largest) { return {.largest = largest}; }

}  // namespace fcplugin
