// The "Data" field of the commands that show their values as one block of lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fcplugin {

inline constexpr const char* OUT_DATA = "Data";

/// Lines of "label: value". All but the first are indented, to stand under it behind the "Data: " of a text document.
class DataBlock {
public:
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
