#include "support/key_value.hpp"

#include "support/text.hpp"

namespace support {
namespace {

std::string_view Before(std::string_view text, std::string_view stops) {
    return text.substr(0, text.find_first_of(stops));
}

/// The key of a line that holds one, and what follows the separator.
struct KeyAndRest {
    std::string_view key;
    std::string_view rest;
};

std::optional<KeyAndRest> PartsOf(std::string_view line, char separator) {
    line = Trimmed(line);
    const size_t split = line.find(separator);
    if (line.starts_with('#') || split == std::string_view::npos) return std::nullopt;
    return KeyAndRest{Before(line.substr(0, split), kWhiteSpace), line.substr(split + 1)};
}

}  // namespace

std::vector<std::string_view> KeyValueLines(std::string_view text, size_t longestLine) {
    std::vector<std::string_view> lines;
    while (!text.empty() && longestLine > 0) {
        std::string_view line = text.substr(0, longestLine);
        if (const size_t end = line.find('\n'); end != std::string_view::npos) line = line.substr(0, end + 1);
        text.remove_prefix(line.size());
        lines.push_back(line);
    }
    return lines;
}

bool IsLineOfKey(std::string_view line, std::string_view key, char separator) {
    const auto parts = PartsOf(line, separator);
    return parts && EqualsIgnoringCase(parts->key, key);
}

std::optional<std::string_view> FindKeyValue(std::string_view text, std::string_view key, char separator,
                                             size_t longestLine) {
    for (const std::string_view line : KeyValueLines(text, longestLine)) {
        const auto parts = PartsOf(line, separator);
        if (parts && EqualsIgnoringCase(parts->key, key)) return Before(Before(Trimmed(parts->rest), kWhiteSpace), "#");
    }
    return std::nullopt;
}

}  // namespace support
