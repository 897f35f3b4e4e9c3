#include "mgapi/cvfu/board_config_file.hpp"

#include <climits>
#include <cstdlib>
#include <optional>

#include "mgapi/cvfu/utilities.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestText = 63;
constexpr size_t kLongestBound = 19;
constexpr std::string_view kLowerBound = "0-";
constexpr auto npos = std::string_view::npos;

std::nullopt_t Refuse(const char* reason, std::string_view item) {
    cvfuLogMessage(CVFU_LOG_ERROR, "parseBoardConfigBuffer() - %s for item '%s'", reason, std::string(item).c_str());
    return std::nullopt;
}

uint64_t Number(std::string_view text, int base) { return std::strtoull(std::string(text).c_str(), nullptr, base); }

// A value wider than its field would spill into the fields behind it. That holds for the items that are passed over
// too, the MAC addresses among them.
bool FitsWidth(uint64_t value, uint32_t bits) {
    constexpr uint32_t kWidest = sizeof(uint64_t) * CHAR_BIT;
    return bits >= kWidest || value >> bits == 0;
}

std::optional<uint32_t> WidthOf(const DATFILE_ENTRY_T& item) {
    const std::string bound = item.range.substr(kLowerBound.size());
    // A decimal bound is written back as a 32-bit hexadecimal number, as the file format has it. A wider one would be
    // cut to 32 bits, and the item would then hold fewer bytes than its bound says, misplacing every field behind it
    // even when its own value fits: such a range is refused.
    const bool decimal = !bound.ends_with('h');
    if (decimal && Number(bound, 10) > UINT32_MAX) return Refuse("invalid range, expected 0-xxxxx", item.ID);
    const std::string digits =
        decimal ? support::Format("%Xh", static_cast<uint32_t>(Number(bound, 10))) : bound.substr(0, kLongestBound);
    // Each of these has one bit more than the one before.
    constexpr std::string_view kFullDigits = "137F";
    uint32_t width = 0;
    bool valid = true;
    for (const char& digit : digits.substr(0, digits.find('h'))) {
        if (const size_t index = kFullDigits.find(digit); index != npos) {
            width += static_cast<uint32_t>(index) + 1;
            continue;
        }
        cvfuLogMessage(CVFU_LOG_ERROR,
                       "parseBoardConfigBuffer() - unexpected char in upper range [%1.1s] for item '%s'", &digit,
                       item.ID.c_str());
        valid = false;
    }
    return valid ? std::optional(width) : std::nullopt;
}

std::optional<DATFILE_ENTRY_T> ParseItem(std::string_view line) {
    const size_t open = line.find('[');
    if (open == npos) return Refuse("missing '[' marker", line);
    const size_t nameEnd = line.substr(0, open).find_last_not_of(support::kWhiteSpace);
    if (nameEnd == npos) {
        cvfuLogMessage(CVFU_LOG_ERROR, open == 0 ? "parseBoardConfigBuffer() - missing missing ID"
                                                 : "parseBoardConfigBuffer() - blank ID");
        return std::nullopt;
    }
    DATFILE_ENTRY_T item;
    item.ID = line.substr(0, nameEnd + 1).substr(0, kLongestText);

    const size_t close = line.find(']', open);
    if (close == npos) return Refuse("missing ']' marker", item.ID);
    item.range = line.substr(open + 1, close - open - 1).substr(0, kLongestText);
    if (!item.range.starts_with(kLowerBound)) return Refuse("invalid range, expected 0-xxxxx", item.ID);
    const auto width = WidthOf(item);
    if (!width) return std::nullopt;
    item.bits = *width;

    const size_t equals = line.find('=', close);
    if (equals == npos) return Refuse("missing '=' marker", item.ID);
    const std::string_view value = support::Trimmed(line.substr(equals + 1));
    if (value.empty()) return Refuse("missing VALUE", item.ID);
    const uint64_t number = Number(value, 16);
    if (!FitsWidth(number, item.bits)) return Refuse("VALUE out of range", item.ID);
    item.value = static_cast<uint32_t>(number);
    return item;
}

/// A field that would cross into the next byte ends its own.
void PlaceBehind(const DATFILE_ENTRY_T& previous, DATFILE_ENTRY_T& item) {
    item.byteOffset = previous.byteOffset + previous.bits / CHAR_BIT;
    item.bitOffset = previous.bitOffset + previous.bits % CHAR_BIT;
    if (item.bitOffset < CHAR_BIT) return;
    item.bitOffset = 0;
    ++item.byteOffset;
}

}  // namespace

CVFU_STATUS parseBoardConfigBuffer(std::string_view text, std::vector<DATFILE_ENTRY_T>& entries) {
    entries.clear();
    for (const std::string_view line : support::Split(text.substr(0, text.find('\0')), '\n')) {
        const std::string_view content = support::Trimmed(line);
        if (content.empty() || content.front() == ';') continue;
        auto item = ParseItem(line);
        if (!item) {
            entries.clear();
            return CVFU_INVALID_DATA;
        }
        if (!entries.empty()) PlaceBehind(entries.back(), *item);
        entries.push_back(std::move(*item));
    }
    return CVFU_OK;
}

}  // namespace mgapi
