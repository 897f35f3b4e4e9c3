#include "esx-cli-plugin/common/nrx_string.hpp"

#include <algorithm>
#include <cstdarg>

#include "support/text.hpp"

namespace fcplugin {

void NrxStringT::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = support::FormatList(format, arguments);
    va_end(arguments);
    assign(text, 0, std::min(text.find('\0'), kMaxFormatLength));
}

void NrxStringT::MakeLower() { assign(support::ToLower(*this)); }

int NrxStringT::CompareNoCase(std::string_view other) const {
    return support::ToLower(*this).compare(support::ToLower(other));
}

NrxStringT NrxStringT::Tokenize(const char* delimiters, int& position) const {
    // A negative position names no place in the text, and must not be read as a place before it.
    if (position < 0) return {};
    const std::size_t start = find_first_not_of(delimiters, static_cast<std::size_t>(position));
    if (start == npos) return {};
    const std::size_t stop = std::min(find_first_of(delimiters, start), size());
    position = static_cast<int>(stop + 1);
    return substr(start, stop - start);
}

}  // namespace fcplugin
