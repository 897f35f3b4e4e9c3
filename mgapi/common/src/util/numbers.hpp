// Numbers as text, and texts as numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/text.hpp"

namespace mgapi {

using support::hexToDec;
using support::hexToDec2;
using support::HexToLong;

/// What atoi reads (white space, a sign, digits; 0 when there are none), held to the range of int.
int LeadingInteger(std::string_view text);

/// The value of a text of decimal digits only (0 when empty); -1 for any other text or a value above 2^31 - 1.
int32_t CheckNumber(std::string_view text);
/// CheckNumber as a 16-bit pattern; -1 above 65535.
int16_t CheckLunID(std::string_view text);
/// 0 for the empty text, else -1.
int ValidateBinaryString(std::string_view text);
/// Copies a text of hexadecimal digits and pads it with zero bytes. Returns 0; kInvalidArgument for another character
/// or a text longer than `out`; kOutOfMemory when both are empty.
int ValidateHexInput(std::string_view text, std::span<char> out);
/// 0 for a non-empty text of hexadecimal digits, else -1.
int CheckHexNumber(std::string_view text);
/// Reads pairs of hexadecimal digits, one character apart when the text holds a '-'. Returns 0, or -1 for a bad pair
/// or more pairs than `out` holds.
int FillDataPattern(std::string_view text, std::span<uint8_t> out);
/// Reads one byte from the first two characters (the first alone when `length` is 1). Returns 0, or -1 for a length
/// below 1.
int BuildHexStr(std::string_view text, uint8_t& out, int length);

/// The leading hexadecimal digits, without white space, sign or "0x"; 0 for null.
uint64_t HexToULong(const char* text);
uint64_t HexToULong64(const char* text);
/// Hexadecimal when the text holds a lower-case 'x', else decimal; all bits set when there is no memory for a copy.
uint32_t TrimHexString(std::string_view text);
/// The value of a text of '0' and '1', else -1.
int32_t bin2dec(std::string_view text);

/// The low byte as two upper-case digits; "00" for a negative number.
std::string DecToHex(int32_t number);
/// The value in a radix from 2 to 36, with lower-case digits; empty for another radix.
std::string itoa(int32_t value, int radix);
/// "%X", cut as for a buffer of `size` bytes.
std::string int2hex(uint32_t value, size_t size);
/// Every character as two upper-case digits.
std::string ConvertAsciiStrToHexStr(std::string_view text);
/// The value of a single-precision pattern; infinity and NaN give the largest finite value of their sign.
float intBitsToFloat(int32_t bits);
/// The sum of a version's fields. When that is 0 the text becomes "N/A". 0, with the text as it was, when there is no
/// memory to split it.
int32_t getVersion(std::string& text);

}  // namespace mgapi
