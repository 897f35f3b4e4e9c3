#include "esx-cli-plugin/common/address_text.hpp"

#include <arpa/inet.h>

#include <array>

#include "esx-cli-plugin/common/debug_log.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

constexpr int kHexBase = 16;

bool Parse(int family, const char* text, void* address) {
    return text != nullptr && inet_pton(family, text, address) == 1;
}

bool Print(int family, const void* address, NrxStringT& text) {
    std::array<char, INET6_ADDRSTRLEN> buffer{};
    if (inet_ntop(family, address, buffer.data(), buffer.size()) == nullptr) return false;
    text = buffer.data();
    return true;
}

}  // namespace

unsigned ConvertHexToChar(char c) {
    return static_cast<unsigned>(support::ParseUnsigned(std::string_view(&c, 1), kHexBase).value_or(0));
}

void removeSemiColon(std::string& text) { std::erase(text, ':'); }

support::Bytes ConvertHexStringToCharArray(std::string_view hex) {
    support::Bytes bytes;
    for (; hex.size() >= 2; hex.remove_prefix(2)) {
        bytes.push_back(static_cast<std::uint8_t>(ConvertHexToChar(hex[0]) * kHexBase + ConvertHexToChar(hex[1])));
    }
    return bytes;
}

Result ConvertByteArrayToMacAddressHexStr(support::ByteView bytes, std::string& out) {
    if (bytes.empty()) return kInvalidFormat;
    constexpr std::size_t kBytesWithColon = sizeof(MacAddress) - 1;
    out = support::HexText(bytes.clamp(0, kBytesWithColon), ":") + ":" + support::HexText(bytes.clamp(kBytesWithColon));
    CV_Print(kLogInformation, "ConvertByteArrayToMacAddressHexStr: strOut = %s\n", out.c_str());
    return kSuccess;
}

void PrintMACAdress(const MacAddress& mac) {
    CV_Print(kLogInformation, "%s", support::HexText(mac).c_str());
    CV_Print(kLogInformation, "\n");
}

bool IPv4StrToNum(const char* text, std::uint32_t& address) { return Parse(AF_INET, text, &address); }

bool IPv6StrToNum(const char* text, IPv6Address& address) { return Parse(AF_INET6, text, address); }

bool IsIPv4Addr(const char* text) {
    std::uint32_t address = 0;
    return IPv4StrToNum(text, address);
}

bool IsIPv6Addr(const char* text) {
    IPv6Address address{};
    return IPv6StrToNum(text, address);
}

bool IPv4NumToStr(std::uint32_t address, NrxStringT& text) { return Print(AF_INET, &address, text); }

bool IPv4NumToStr(const IPv4Address& address, NrxStringT& text) { return Print(AF_INET, address, text); }

bool IPv6NumToStr(const IPv6Address& address, NrxStringT& text) { return Print(AF_INET6, address, text); }

}  // namespace fcplugin
