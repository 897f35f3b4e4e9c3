#include "esx-cli-plugin/commands/setting_values.hpp"

#include <algorithm>

#include "support/text.hpp"

namespace fcplugin {

bool SettingValues::holds(std::uint64_t value) const {
    if (!words.empty()) return std::ranges::find(words, value, &CodeText::code) != words.end();
    if (!numbers.empty()) return std::ranges::find(numbers, value) != numbers.end();
    return value <= largest;
}

std::optional<std::uint32_t> SettingValues::parseNumber(std::string_view digits) const {
    // A word that is not wholly digits is refused, not read as 0: that would stage a value nobody asked for.
    const auto number = support::ParseUnsigned(digits);
    if (!number || !holds(*number)) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

std::optional<std::uint32_t> SettingValues::parse(const NrxStringT& word) const {
    if (words.empty()) return parseNumber(word);
    for (const CodeText& row : words) {
        if (word.equalsNoCase(row.text)) return row.code;
    }
    return std::nullopt;
}

const char* SettingValues::wordFor(std::uint32_t value) const {
    return TextOf(words, isFlag ? std::min(value, 1U) : value);
}

}  // namespace fcplugin
