// Text made of "key=value" lines.
//
// A line is read as it is found: optional white space, the key, which ends at white space or the separator, the
// separator, and a value that ends at white space or '#'. Lines that begin with '#' are comments, and lines without
// the separator hold no key. Keys compare without regard to case. A line longer than `longestLine`, its line end
// included, counts as several lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace support {

/// The lines as the format cuts them, each with its line end when it has one.
std::vector<std::string_view> KeyValueLines(std::string_view text, size_t longestLine);

/// Whether `line` is a line of `key`. Reading and rewriting go by this alone, so that a rewrite replaces each line
/// that a later read could find.
bool IsLineOfKey(std::string_view line, std::string_view key, char separator);

/// The value of the first line of `key`. The result points into `text`.
std::optional<std::string_view> FindKeyValue(std::string_view text, std::string_view key, char separator,
                                             size_t longestLine);

}  // namespace support
