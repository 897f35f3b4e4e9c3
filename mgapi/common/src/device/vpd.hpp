// An adapter's PCI vital product data: checks, lookup and update of keywords, and the front end's display.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

inline constexpr int kVpdNoStartTag = 1;
inline constexpr int kVpdNoEndTag = 2;

/// The keyword that stands for the identifier string.
inline constexpr std::string_view kVpdIdentifierKeyword = "\x82";

/// Reads the port's VPD: 512 bytes, or 1,024 from the K4K chips on. Returns 0, kOutOfMemory, or kVpdFieldUnavailable
/// when the read failed, with the SD status in `readStatus`.
int ReadVpd(const SDMDevice& device, std::vector<uint8_t>& vpd, SD_UINT32& readStatus);

/// Logs the routine's exit, "<routine>: returns <result>", the one form of every VPD routine. Returns `result`.
int LogVpdExit(const char* routine, int result);

/// The message for a read that failed.
std::string VpdReadFailureText(const SDMDevice& device, SD_UINT32 status);

/// 0 when the tag's byte occurs anywhere, else kVpdNoStartTag and kVpdNoEndTag.
int verifyVpdStartTag(std::span<const uint8_t> vpd);
int verifyVpdEndTag(std::span<const uint8_t> vpd);
/// Both checks: the first failure, else 0.
int VerifyVpdTags(std::span<const uint8_t> vpd);

/// Whether the bytes are all 0x00 or all 0xFF.
bool IsBlankVpd(std::span<const uint8_t> vpd);

/// 0 when the bytes up to the RV checksum sum to 0, else 162.
int verifyVpdChecksum(std::span<const uint8_t> vpd);

/// The same for a port's VPD; 160 for null, 164 when it cannot be read, kOutOfMemory.
int checkVpdCheckSum(const SDMDevice* device);

/// Formats a keyword's data into `value`, which a keyword without a format leaves as it was. Returns `value`.
std::string& getVpdTagField(std::string_view keyword, std::span<const uint8_t> data, std::string& value);

/// Reads the port's VPD and formats one keyword's value. Returns 0, the result of a tag check, kOutOfMemory, or 164
/// for null, an unreadable VPD or a missing keyword.
int retrieveSpecificVpdField(const SDMDevice* device, std::string_view keyword, std::string& value);

/// The SN value, when there is one. Returns 0; 160 without an image, 161 when a tag is missing.
int getSerialNoFromVPD(std::span<const uint8_t> vpd, std::string& serialNumber);

/// Overwrites every record of the keyword, cutting the value or padding it with zeros, and renews the checksum.
/// Returns 0, 160 (malformed), 164 (no such keyword) or 162, after which the image must not be written back.
int UpdateVpdField(std::span<uint8_t> vpd, std::string_view keyword, std::string_view value);

// ---- Displays (vpd_display.cpp)

/// Prints one port's VPD. Returns 0, 8 (null), 115 (no room), 161 (corrupt), 164 (unreadable) or 165 (the chip has
/// none).
int GetHBAVPDData(SDMDevice* device);

/// Prints every port's. Returns the last failure other than 165, else 0; 8 without adapters.
int GetAllHBAsVPDData();

/// Prints an image; the versions and the date code only for a device of the 8 Gb family or older.
void DisplayVpdInfo(const SDMDevice* device, std::span<const uint8_t> vpd);

/// Prints an image with nothing hidden.
void printVdp(std::span<const uint8_t> vpd);

/// Prints an image and normalises its version records in place. Returns 0, or 160 at an unknown keyword.
int parseVPD(std::span<uint8_t> vpd);

/// Debug dumps to standard output: the bytes, the resource tags, every item.
void DumpVpd(std::span<const uint8_t> vpd);
void printTags(std::span<const uint8_t> vpd);
void printVdp2(std::span<const uint8_t> vpd);

}  // namespace mgapi
