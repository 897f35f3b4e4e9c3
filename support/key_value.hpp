// Text made of "key=value" lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace support {

/// The value of the first line whose key is `key`, ignoring case. A key ends at white space or the separator, a value
/// at white space or '#'; lines that begin with '#' are comments. A line longer than `longestLine`, its line end
/// included, counts as several lines. The result points into `text`.
std::optional<std::string_view> FindKeyValue(std::string_view text, std::string_view key, char separator,
                                             size_t longestLine);

}  // namespace support
