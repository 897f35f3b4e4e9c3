// The text and bit routines that the plug-in and the management library both carry, with the same quirks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace support {

/// 0 when the texts are equal but for case. Otherwise -2 when `a` is empty (even if both are), -3 when `b` is, -4 for
/// different lengths, and -1 for different characters or a null.
int striscmp(std::string_view a, std::string_view b);
int striscmp(const char* a, const char* b);

// These change the text in place and return it; the zero character removes nothing.

/// Removes `character` from the end, but never the text's first character.
std::string& RTrimBuf(std::string& text, char character);
/// Removes `character` everywhere, not only at the start.
std::string& LTrimBuf(std::string& text, char character);
std::string& TrimBuf(std::string& text, char character);

/// The value of a hexadecimal digit, or -1.
int HexDigitValue(char character);
/// Hexadecimal digits with any white space among them, modulo 2^32; 0 when there is another character.
uint32_t hexToDec(std::string_view text);
/// White space, a sign, then hexadecimal digits up to the first other character.
int64_t HexToLong(std::string_view text);
/// HexToLong modulo 2^32.
uint32_t hexToDec2(std::string_view text);

/// One of the low 8 bits, or of the low 16 when `wide`; -1 for a bit outside them.
int findbit(uint32_t value, int bit, bool wide);
/// The number of the highest set bit; 0 for 0.
int GetMSB(uint32_t value);
int Sign(int32_t value);

int16_t swapshort(int16_t value);
int32_t swapint(int32_t value);
/// The low 16 bits with their bytes exchanged, from 0 to 65535.
int32_t swapData(int32_t value);

}  // namespace support
