// Checks of firmware that comes in a file of its own, and the multi-boot version record of a firmware region.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mgapi/common/src/flash/image_versions.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct MBIVersion_t {
    uint8_t signature[4];
    uint8_t versionMajor;
    uint8_t versionMinor;
    uint8_t versionSubMinor;
    uint8_t build_month;
    uint8_t build_date;
    uint8_t padding0;
    support::le16 build_year;
    support::le32 reserved_0;
    uint8_t version_string_len;
    char version_string[36];
    uint8_t reserved_1[10];
    uint8_t padding1;
    support::le16 checksum;
};
static_assert(sizeof(MBIVersion_t) == 66);

/// Where the record lies in the firmware region, and how much of it is there.
inline constexpr size_t kMultiBootRecordOffset = 0x3FFC0;
inline constexpr size_t kMultiBootRecordSize = 64;

/// Whether the firmware is for the chip and the region, and intact. Returns kFirmwareImageValid, kWrongFirmwareImage,
/// kFirmwareChecksumWrong or kFirmwareImageTooShort.
int validateFirmware(support::ByteView firmware, std::string_view chipName, uint32_t region);
/// Looks for the chip's marker. Returns kFirmwareImageValid or kWrongFirmwareImage.
int isCorrectFirmwareImage(support::ByteView firmware, std::string_view chipName);
/// Sums both segments. Returns kFirmwareImageValid, kFirmwareChecksumWrong or kFirmwareImageTooShort.
int computeFirmwareChecksum(support::ByteView firmware);

// The firmware of the Cobalt management processor. These return 0 or kWrongFirmwareImage. The five letters that mark
// its family are the configuration file's "node.cobalt.firmware.marker", by default "COBLT".
int validateCobaltFirmware(support::ByteView firmware, std::string_view chipName, uint32_t region);
int isCobaltFirmwareImage(support::ByteView firmware);
/// Such as "2.11.8".
std::string GetCobaltFirmwareVersionFromImage(support::ByteView firmware);

/// 1 when the bytes start with the record's signature, else 0; kWrongFirmwareImage for no bytes.
int isCorrectFirmwareMBImage(support::ByteView record);
/// The record's version; all zero without its signature.
formats::Version MultiBootVersionOf(support::ByteView record);
/// Stores that as the existing multi-boot version, unless there are no bytes. Returns 0.
int getMBImageVersionInFirmware(support::ByteView record, MultibootVersions& versions);

}  // namespace mgapi
