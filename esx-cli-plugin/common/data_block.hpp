// The "Data" field of the commands that show their values as one block of lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/memory.hpp"

namespace fcplugin {

inline constexpr const char* OUT_DATA = "Data";

/// Lines of "label: value". All but the first are indented, to stand under it behind the "Data: " of a text document.
class DataBlock {
public:
    /// Room for a block of `bytes` bytes, its terminator included, so that lines that fit need no more memory. False,
    /// and no room, when memory has run out.
    [[nodiscard]] bool reserve(std::size_t bytes) {
        return support::TryAllocate([&] { text_.reserve(bytes - 1); });
    }

    void add(std::string_view label, std::string_view value) {
        if (!text_.empty()) text_ += "      ";
        text_.append(label).append(": ").append(value) += '\n';
    }
    void add(std::string_view label, std::uint64_t value) { add(label, std::to_string(value)); }

    void addEmptyLine() { text_ += '\n'; }

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace fcplugin
