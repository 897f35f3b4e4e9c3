#include "mgapi/common/src/nvram/definition_line.hpp"

#include <algorithm>
#include <bit>
#include <climits>

#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kDigits = "0123456789";
constexpr size_t kNowhere = std::string_view::npos;
constexpr size_t kLongestLine = 255;
constexpr size_t kLongestShortComment = 10;
constexpr unsigned kWidestNumber = 64;

constexpr struct {
    std::string_view phrase;
    uint16_t flag;
} kMarkers[] = {
    {"checksum", line_type::kChecksum},
    {"serial number", line_type::kSerialNumber},
    {"subsystem vendor ID", line_type::kSubsystemVendorId},
    {"subsystem device ID", line_type::kSubsystemDeviceId},
};

uint16_t MarkerOf(std::string_view line) {
    for (const auto& [phrase, flag] : kMarkers) {
        if (line.find(phrase) != kNowhere) return flag;
    }
    return 0;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(kBlanks), text.size()));
}

/// The low 64 bits of a decimal number of any length.
uint64_t WrappedDecimal(std::string_view digits) {
    uint64_t value = 0;
    for (const char digit : digits) value = value * 10 + static_cast<uint64_t>(digit - '0');
    return value;
}

/// A number field's value in two's complement; nothing when there is none or, with ValueFit::MustFit, when it needs
/// more than `width` bits.
std::optional<uint64_t> ValueBits(std::string_view line, unsigned width, ValueFit fit) {
    const size_t equals = line.find('=');
    if (equals == kNowhere || line.find_first_of(kDigits, equals) == kNowhere) return std::nullopt;
    std::string_view text = WithoutLeadingBlanks(line.substr(equals + 1));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);

    const std::string_view digits = text.substr(0, text.find_first_not_of(kDigits));
    auto magnitude = LeadingDecimal(digits);
    if (fit == ValueFit::LowBits) magnitude = magnitude.value_or(WrappedDecimal(digits));
    if (!magnitude || *magnitude == 0) return magnitude;
    const auto needed = negative ? std::bit_width(*magnitude - 1) + 1 : std::bit_width(*magnitude);
    if (fit == ValueFit::MustFit && static_cast<unsigned>(needed) > width) return std::nullopt;
    return negative ? 0 - *magnitude : *magnitude;
}

}  // namespace

int indexOf(std::string_view text, char character, size_t position) {
    const size_t found = text.find(character, position);
    return found == kNowhere ? -1 : static_cast<int>(found);
}

void skipWhiteSpace(std::string& line) { line = std::string(WithoutLeadingBlanks(line).substr(0, kLongestLine)); }

std::optional<uint64_t> LeadingDecimal(std::string_view text) {
    text = WithoutLeadingBlanks(text);
    text = text.substr(0, text.find_first_not_of(kDigits));
    return text.empty() ? 0 : support::ParseUnsigned(text);
}

size_t getDataCharSize(std::string_view line, size_t start) {
    return start < line.size() ? LeadingDecimal(line.substr(start + 1)).value_or(SIZE_MAX) : 0;
}

std::optional<std::string_view> QuotedValue(std::string_view line) {
    // The first two quotes enclose the length, the next two the value.
    constexpr size_t kValuePiece = 3;
    const auto pieces = support::Split(line, '"');
    if (pieces.size() <= kValuePiece + 1) return std::nullopt;
    return pieces[kValuePiece];
}

support::Bytes getDataChar(std::string_view line, size_t length) {
    support::Bytes bytes(length);
    const auto value = QuotedValue(line);
    if (value && value->size() == length) support::CopyBytes(bytes, support::TextBytes(*value));
    return bytes;
}

unsigned getDataNumSize(std::string_view line, size_t start) {
    const std::string_view sizePart = line.substr(0, line.find(']'));
    const size_t dash = sizePart.find('-', start);
    if (dash == kNowhere) return 0;
    const auto maximum = LeadingDecimal(sizePart.substr(dash + 1));
    return maximum ? static_cast<unsigned>(std::bit_width(*maximum)) : kWidestNumber;
}

bool HasDecimalValue(std::string_view line, size_t start) {
    const size_t equals = line.find('=');
    if (equals == kNowhere) return false;
    std::string_view value = WithoutLeadingBlanks(line.substr(equals + 1));
    const bool holdsNegatives = start < line.size() && line[start] == '-';
    if (value.starts_with('+') || (holdsNegatives && value.starts_with('-'))) value.remove_prefix(1);
    const bool hexadecimal = value.size() > 1 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    return !value.empty() && kDigits.find(value[0]) != kNowhere && !hexadecimal;
}

size_t DefinitionTokenizer::parseDataType(std::string& line) {
    skipWhiteSpace(line);
    if (line.starts_with(';') || line.size() <= kLongestShortComment) {
        strdatatype_ = line_type::kComment;
        return 0;
    }
    strdatatype_ = 0;
    const int bracket = indexOf(line, '[');
    if (bracket < 0) return 0;
    const size_t start = std::min(line.find_first_not_of(kBlanks, static_cast<size_t>(bracket) + 1), line.size());
    strdatatype_ = (line[start] == '"' ? line_type::kString : line_type::kNumber) | MarkerOf(line);
    return start;
}

int DefinitionTokenizer::getDataNumBufSize(std::string_view line, unsigned width, ValueFit fit) {
    const auto value = ValueBits(line, width, fit);
    if (!value || width > kWidestNumber) return -1;

    resbuf_.erase(resbuf_.begin(), resbuf_.begin() + std::ssize(finishedBytes()));
    for (unsigned bit = 0; bit < width; ++bit) {
        if (sizebbufused_ == 0) resbuf_.push_back(0);
        resbuf_.back() |= static_cast<uint8_t>(((*value >> bit) & 1) << sizebbufused_);
        sizebbufused_ = (sizebbufused_ + 1) % CHAR_BIT;
    }
    return static_cast<int>(resbuf_.size());
}

support::ByteView DefinitionTokenizer::finishedBytes() const {
    return getDataNum().clamp(0, resbuf_.size() - (sizebbufused_ != 0 ? 1 : 0));
}

uint16_t DefinitionTokenizer::firstWord() const {
    support::le16 word = 0;
    support::CopyBytes(support::MutableBytesOf(word), resbuf_);
    return word;
}

}  // namespace mgapi
