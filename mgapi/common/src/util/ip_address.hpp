// IP addresses as text.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mgapi {

using IpAddressBytes = std::span<uint8_t, 16>;

// Protocols to accept; any other value tries IPv4 and then IPv6.
inline constexpr uint32_t kIpProtocolV4 = 4;
inline constexpr uint32_t kIpProtocolV6 = 6;

// What was recognised.
inline constexpr uint32_t kIpTypeNone = 0;
inline constexpr uint32_t kIpTypeV4 = 1;
inline constexpr uint32_t kIpTypeV6 = 2;

/// Returns 0 with the address in network order, or 1 with kIpTypeNone. A null text is refused.
int cnaIPaddStrToUintWithProtType(const char* text, IpAddressBytes address, uint32_t protocol, uint32_t& type);
/// Reads four or sixteen dotted decimal bytes. Returns 0, or 1 leaving the bytes read so far.
int IPv4addStrToUint(std::string_view text, IpAddressBytes address);
/// Whether the text is an IPv6 address; `code` tells why not. A prefix length is allowed and not converted.
bool ipv6addr_IsIPv6Address(std::string_view text, int32_t& code, IpAddressBytes address);
/// Why this thread's last IPv6 text was refused.
const std::string& Ipv6ErrorMessage();

/// Reads the numbers-and-dots notation; `address` may be null.
bool inet_aton1(std::string_view text, in_addr* address);
/// A rough test by the dots alone. Returns 0 or kInvalidIpAddress.
int validate_ip(std::string_view text);
/// The address in network order, or kInvalidIpAddress (which is also the value of 71.2.0.0).
uint32_t parse_inetaddr(const std::string& text);

}  // namespace mgapi
