#include "mgapi/common/src/cli/parse_error.hpp"

#include <algorithm>

#include "support/text.hpp"

namespace mgapi {

bool IsSwitch(std::string_view word, std::string_view spelling) {
    if (word.starts_with('/') && spelling.starts_with('-')) {
        word.remove_prefix(1);
        spelling.remove_prefix(spelling.starts_with("--") ? 2 : 1);
    }
    return IsOneOf(word, {spelling});
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> spellings) {
    return !word.empty() && std::ranges::any_of(spellings, [&](std::string_view spelling) {
        return support::EqualsIgnoringCase(word, spelling);
    });
}

}  // namespace mgapi
