#include "mgapi/common/src/util/ip_address.hpp"

#include <algorithm>
#include <optional>

#include "mgapi/core/log.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr int kRecognised = 0;
constexpr int kRefused = 1;

// Why an IPv6 text is refused.
constexpr int kBadLength = 1;
constexpr int kBadCharacter = 2;
constexpr int kTooManyTokens = 4;
constexpr int kNoToken = 5;
constexpr int kBadPattern = 6;
constexpr int kBadDotCount = 7;
constexpr int kMisplacedDots = 8;
constexpr int kWrongTokenCount = 15;
constexpr int kMalformedGroup = 101;
constexpr int kNumberTooLarge = 102;

constexpr size_t kLongestIpv6Text = 127;
constexpr int kIpv6Groups = 8;
constexpr size_t kGroupSize = 2;
constexpr size_t kIpv4Size = 4;
constexpr int kIpv4Dots = 3;
constexpr auto npos = std::string_view::npos;

// Each thread's own last refusal: two threads that check addresses at once must not read each other's message.
thread_local std::string error_msg;

/// Keeps the message and returns the code.
[[gnu::format(printf, 2, 3)]] int Refuse(int code, const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(message, kShortMessage, format);
    error_msg = message;
    return code;
}

int RefuseAsTooMany(int tokens) {
    return Refuse(kTooManyTokens, "Suspected number %d of tokens of IPv6 address string; expecting 0-9", tokens);
}

int RefuseTokenCount(int tokens, int expected) {
    return Refuse(kWrongTokenCount, "Suspected number of tokens %d for IPv6 address string; Expecting %d", tokens,
                  expected);
}

int RefuseGroup(int code, std::string_view group, bool afterGap) {
    return Refuse(code, "Suspected token \"%s\" for IPv6 address string%s", std::string(group).c_str(),
                  afterGap ? "" : "; Maybe problem with mixed notation");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int contains_pat_in_str_cnt(std::string_view text, std::string_view pattern) {
    int count = 0;
    for (size_t at = text.find(pattern); at != npos; at = text.find(pattern, at + pattern.size())) ++count;
    return count;
}

/// The text before the '/' of a prefix length.
std::string_view AddressPart(std::string_view text) { return text.substr(0, text.find('/')); }

/// The piece of the address part after its last ':'.
std::string_view LastPiece(std::string_view text) {
    const std::string_view address = AddressPart(text);
    return address.substr(address.rfind(':') + 1);
}

/// Whether the address part ends in an IPv4 address, as in ::ffff:192.0.2.1: its last piece splits into four dot
/// parts, and the whole text, prefix length included, holds no dot but their three.
bool HasDottedTail(std::string_view text) {
    return contains_pat_in_str_cnt(text, ".") == kIpv4Dots && support::Tokens(LastPiece(text), ".").size() == kIpv4Size;
}

/// The pieces between ':', '.' and '/'; the four numbers of a dotted tail count as two, the groups that they fill.
/// Dots anywhere else are refused later, so they count as they stand.
int TokenCount(std::string_view text) {
    const auto tokens = static_cast<int>(support::Tokens(text, ":./").size());
    return HasDottedTail(text) ? tokens - 2 : tokens;
}

std::optional<uint8_t> dec_to_bin(std::string_view text) {
    const auto value = support::ParseUnsigned(text);
    if (!value || *value > UINT8_MAX) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

int CheckCharacters(std::string_view text) {
    if (text.empty()) return Refuse(kBadLength, "String NULL of IPv6 address string");
    if (text.size() > kLongestIpv6Text) {
        return Refuse(kBadLength, "String of IPv6 address string is too long (%ld>%ld", text.size(), kLongestIpv6Text);
    }
    const size_t bad = text.find_first_not_of("0123456789abcdefABCDEF:./");
    if (bad == npos) return kSuccess;
    const auto character = static_cast<unsigned char>(text[bad]);
    return Refuse(kBadCharacter, "Unexpected char %c (0x%02x) as part of IPv6 address string", character, character);
}

bool HasForbiddenPattern(std::string_view text) {
    const auto occurs = [text](std::string_view pattern) { return text.find(pattern) != npos; };
    return contains_pat_in_str_cnt(text, "::") > 1 || contains_pat_in_str_cnt(text, "/") > 1 || occurs("..") ||
           occurs(":::") || occurs(":.") || occurs(".:");
}

/// For a text with at least one token.
int CheckShape(std::string_view text) {
    const int tokens = TokenCount(text);
    if (tokens > kIpv6Groups + 1) return RefuseAsTooMany(tokens);
    if (text.find(':') == npos) return Refuse(kWrongTokenCount, "Unable to find : in IPv6 address string");
    if (HasForbiddenPattern(text)) {
        return Refuse(kBadPattern, "Suspected IPv6 address string; Unexpected pattern of tokenizing characters");
    }
    const int expected = kIpv6Groups + contains_pat_in_str_cnt(text, "/");
    if (text.find("::") == npos && tokens != expected) return RefuseTokenCount(tokens, expected);
    if (const int dots = contains_pat_in_str_cnt(text, "."); dots != 0 && dots != kIpv4Dots) {
        return Refuse(kBadDotCount, "Suspected number of dots %d IPv6 address string; Expecting 0 or 3", dots);
    }

    const std::string_view address = AddressPart(text);
    const int groups = TokenCount(address);
    // Nine groups do not fit: with a gap among them, the groups behind it would overwrite those before it.
    if (groups > kIpv6Groups) return RefuseAsTooMany(groups);
    // Too few groups need a gap in the address itself: a "::" after the '/' belongs to the prefix and fills nothing.
    if (groups < kIpv6Groups && address.find("::") == npos) return RefuseTokenCount(groups, kIpv6Groups);
    return kSuccess;
}

/// Groups before the gap fill `out` from its start, those after it up to its end.
int StoreGroups(std::string_view text, support::MutableByteView out, bool afterGap) {
    constexpr size_t kLongestGroup = 4;
    const auto groups = support::Tokens(text, ":.");
    size_t offset = afterGap ? out.size() - std::min(out.size(), groups.size() * kGroupSize) : 0;
    for (const std::string_view group : groups) {
        if (group.size() > kLongestGroup) return RefuseGroup(kMalformedGroup, group, afterGap);
        out.write(offset, support::be16(static_cast<uint16_t>(support::hexToDec(group))));
        offset += kGroupSize;
    }
    return kSuccess;
}

int StoreDottedTail(const std::vector<std::string_view>& numbers, std::span<uint8_t, kIpv4Size> out, bool afterGap) {
    for (size_t i = 0; i < kIpv4Size; ++i) {
        const auto byte = dec_to_bin(numbers[i]);
        if (!byte) {
            const bool decimal = std::all_of(numbers[i].begin(), numbers[i].end(), IsDigit);
            return RefuseGroup(decimal ? kNumberTooLarge : kMalformedGroup, numbers[i], afterGap);
        }
        out[i] = *byte;
    }
    return kSuccess;
}

int Convert(std::string_view text, IpAddressBytes out) {
    std::string_view address = AddressPart(text);
    // An IPv4 address at the end, as in ::ffff:192.0.2.1, is the last four bytes, one decimal number each, rather
    // than more 16-bit groups. The token count has judged the text by the same rule.
    const bool mixed = HasDottedTail(text);
    if (mixed) address.remove_suffix(LastPiece(text).size());

    const std::span<uint8_t> groupBytes = out.first(out.size() - (mixed ? kIpv4Size : 0));
    const size_t gap = address.find("::");
    int code = StoreGroups(address.substr(0, gap), groupBytes, false);
    if (code == kSuccess && gap != npos) code = StoreGroups(address.substr(gap), groupBytes, true);
    if (code != kSuccess) return code;

    if (mixed) return StoreDottedTail(support::Tokens(LastPiece(text), "."), out.last<kIpv4Size>(), gap != npos);
    // Dots anywhere but in a dotted tail (in a group, or after the '/') make no address.
    if (text.find('.') != npos) return Refuse(kMisplacedDots, "Suspected location of dots for IPv6 address string");
    return kSuccess;
}

int ParseIpv6(std::string_view text, IpAddressBytes address) {
    if (const int code = CheckCharacters(text); code != kSuccess) return code;
    if (TokenCount(text) == 0) {
        if (text.find("::") != npos) return kSuccess;
        return Refuse(kNoToken, "Suspected number %d of tokens of IPv6 address string; expecting 1-9", 0);
    }
    const int code = CheckShape(text);
    return code != kSuccess ? code : Convert(text, address);
}

/// A decimal, octal or hexadecimal part. A value beyond 32 bits keeps its low bits and stays beyond them.
std::optional<uint64_t> NumbersAndDotsPart(std::string_view text) {
    const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
    const unsigned base = hexadecimal ? 16 : text.starts_with('0') ? 8 : 10;
    uint64_t value = 0;
    for (const char character : text.substr(hexadecimal ? 2 : 0)) {
        const int digit = support::HexDigitValue(character);
        if (digit < 0 || (!hexadecimal && !IsDigit(character))) return std::nullopt;
        value = value * base + digit;
        if (value > UINT32_MAX) value = (value & UINT32_MAX) | uint64_t{1} << 32;
    }
    return value;
}

}  // namespace

int cnaIPaddStrToUintWithProtType(const char* text, IpAddressBytes address, uint32_t protocol, uint32_t& type) {
    type = kIpTypeNone;
    std::fill(address.begin(), address.end(), 0);
    error_msg.clear();
    const std::string_view given = text != nullptr ? text : "";

    if (protocol != kIpProtocolV6 && IPv4addStrToUint(given, address) == kRecognised) {
        type = kIpTypeV4;
        return kRecognised;
    }
    if (protocol == kIpProtocolV4) return kRefused;
    if (int32_t code = 0; !ipv6addr_IsIPv6Address(given, code, address)) {
        MGAPI_LOG_ERROR("%s", error_msg.c_str());
        return kRefused;
    }
    type = kIpTypeV6;
    return kRecognised;
}

int IPv4addStrToUint(std::string_view text, IpAddressBytes address) {
    size_t count = 0;
    for (const std::string_view part : support::Split(text, '.')) {
        const auto byte = dec_to_bin(part);
        if (!byte || count == address.size()) return kRefused;
        address[count++] = *byte;
    }
    return count == kIpv4Size || count == address.size() ? kRecognised : kRefused;
}

bool ipv6addr_IsIPv6Address(std::string_view text, int32_t& code, IpAddressBytes address) {
    std::fill(address.begin(), address.end(), 0);
    error_msg.clear();
    code = ParseIpv6(text, address);
    return code == kSuccess;
}

const std::string& Ipv6ErrorMessage() { return error_msg; }

bool inet_aton1(std::string_view text, in_addr* address) {
    const auto parts = support::Split(text.substr(0, text.find_first_of(support::kWhiteSpace)), '.');
    if (parts.size() > kIpv4Size) return false;

    uint32_t value = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The last part fills all the bytes that are left.
        const bool last = i + 1 == parts.size();
        const size_t bitsLeft = 8 * (kIpv4Size - i);
        const auto part = NumbersAndDotsPart(parts[i]);
        if (!part || (parts.size() > 1 && *part >> (last ? bitsLeft : 8) != 0)) return false;
        value |= static_cast<uint32_t>(*part) << (last ? 0 : bitsLeft - 8);
    }
    if (address != nullptr) address->s_addr = htonl(value);
    return true;
}

int validate_ip(std::string_view text) {
    const auto parts = support::Split(text, '.');
    const bool plausible = parts.size() == kIpv4Dots ||
                           (parts.size() > kIpv4Dots && !parts[kIpv4Dots].empty() && IsDigit(parts[kIpv4Dots].front()));
    return plausible ? kSuccess : kInvalidIpAddress;
}

uint32_t parse_inetaddr(const std::string& text) {
    if (in_addr address{}; inet_aton1(text, &address)) return address.s_addr;
    TcliDebug("Invalid IP address `%s'.", text.c_str());
    return kInvalidIpAddress;
}

}  // namespace mgapi
