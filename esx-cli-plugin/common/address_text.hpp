// MAC and IP addresses as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "esx-cli-plugin/common/nrx_string.hpp"
#include "esx-cli-plugin/common/result.hpp"
#include "support/bytes.hpp"

namespace fcplugin {

using MacAddress = std::uint8_t[6];
using IPv4Address = std::uint8_t[4];
using IPv6Address = std::uint8_t[16];

/// The value of a hexadecimal digit; 0 for any other character.
unsigned ConvertHexToChar(char c);
/// Removes every colon. The name, which says otherwise, is the one that the callers know.
void removeSemiColon(std::string& text);
/// One byte for each whole pair of digits.
support::Bytes ConvertHexStringToCharArray(std::string_view hex);
/// Two upper-case digits per byte and a colon behind each of the first five. kInvalidFormat for no bytes.
Result ConvertByteArrayToMacAddressHexStr(support::ByteView bytes, std::string& out);
/// Writes the address to the debug log.
void PrintMACAdress(const MacAddress& mac);

// Addresses are in network order. A failure leaves the output unchanged.
bool IPv4StrToNum(const char* text, std::uint32_t& address);
bool IPv6StrToNum(const char* text, IPv6Address& address);
bool IsIPv4Addr(const char* text);
bool IsIPv6Addr(const char* text);
bool IPv4NumToStr(std::uint32_t address, NrxStringT& text);
bool IPv4NumToStr(const IPv4Address& address, NrxStringT& text);
bool IPv6NumToStr(const IPv6Address& address, NrxStringT& text);

}  // namespace fcplugin
