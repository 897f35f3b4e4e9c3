// World wide names, port ids and MAC addresses as text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mgapi {

/// "21-00-00-E0-8B-0A-0B-0C": what messages write as "%02X-%02X-...". Serves port ids too.
std::string WwnText(std::span<const uint8_t> bytes);
/// The same in lower case, "%02x-%02x-...".
std::string WwnTextLower(std::span<const uint8_t> bytes);
/// "00:C0:DD:0A:0B:0C".
std::string MacText(std::span<const uint8_t> bytes);
/// Lower-case digits without separators.
std::string GetStringWWN(std::span<const uint8_t, 8> wwn);
std::string GetStringPortID(std::span<const uint8_t, 3> portId);

/// Reads 16 digits, or 8 pairs separated by '-', '.' or ':'. Returns 0 or kInvalidWwn; a failure leaves the bytes
/// read before it.
int WWNatoi(std::string_view text, std::span<uint8_t, 8> wwn);
/// Reads 6 digits, or 3 pairs separated by '-' or ':'. Returns 0 or kInvalidPortId.
int PortIDatoi(std::string_view text, std::span<uint8_t, 3> portId);

}  // namespace mgapi
