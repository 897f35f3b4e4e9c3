#include "support/key_value.hpp"

#include "support/text.hpp"

namespace support {
namespace {

std::string_view Before(std::string_view text, std::string_view stops) {
    return text.substr(0, text.find_first_of(stops));
}

std::string_view TakeLine(std::string_view& text, size_t longestLine) {
    std::string_view line = text.substr(0, longestLine);
    if (const size_t end = line.find('\n'); end != std::string_view::npos) line = line.substr(0, end + 1);
    text.remove_prefix(line.size());
    return line;
}

}  // namespace

std::optional<std::string_view> FindKeyValue(std::string_view text, std::string_view key, char separator,
                                             size_t longestLine) {
    while (!text.empty() && longestLine > 0) {
        const std::string_view line = Trimmed(TakeLine(text, longestLine));
        const size_t split = line.find(separator);
        if (line.starts_with('#') || split == std::string_view::npos) continue;
        if (EqualsIgnoringCase(Before(line.substr(0, split), kWhiteSpace), key)) {
            return Before(Before(Trimmed(line.substr(split + 1)), kWhiteSpace), "#");
        }
    }
    return std::nullopt;
}

}  // namespace support
