// The SCSI commands that the libraries build or answer themselves.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "support/bytes.hpp"

namespace formats {

inline constexpr uint8_t kScsiTestUnitReady = 0x00;
inline constexpr uint8_t kScsiInquiry = 0x12;
inline constexpr uint8_t kScsiReadCapacity = 0x25;
inline constexpr uint8_t kScsiServiceActionIn = 0x9E;
inline constexpr uint8_t kScsiReportLuns = 0xA0;

inline constexpr uint8_t kInquiryEvpd = 0x01;
inline constexpr uint8_t kSerialNumberPage = 0x80;

inline constexpr size_t kMaxCdbLength = 16;
inline constexpr size_t kMaxSenseLength = 256;

/// Fixed-format sense data: its response code, and the sense key in the low half of byte 2.
inline constexpr uint8_t kCurrentFixedSense = 0x70;
inline constexpr size_t kSenseKeyByte = 2;
inline constexpr uint8_t kSenseKeyMask = 0x0F;

inline constexpr uint8_t kSenseNotReady = 0x2;
inline constexpr uint8_t kSenseIllegalRequest = 0x5;
inline constexpr uint8_t kSenseUnitAttention = 0x6;

/// The sense key; 0 (no sense) when the data is too short to hold one.
inline uint8_t SenseKey(support::ByteView sense) {
    return sense.size() > kSenseKeyByte ? sense[kSenseKeyByte] & kSenseKeyMask : 0;
}

/// A REPORT LUNS answer is a header that starts with the length of the list, then the entries.
inline constexpr size_t kLunListHeaderSize = 8;
inline constexpr size_t kLunEntrySize = 8;
/// In byte 0 of a LUN.
inline constexpr uint8_t kFlatAddressing = 0x40;

inline std::array<uint8_t, 6> InquiryCdb(uint32_t room, uint8_t flags = 0, uint8_t page = 0) {
    return {kScsiInquiry, flags, page, 0, static_cast<uint8_t>(std::min<uint32_t>(room, UINT8_MAX)), 0};
}

inline std::array<uint8_t, 10> ReadCapacityCdb(uint8_t byte1 = 0) { return {kScsiReadCapacity, byte1}; }

inline std::array<uint8_t, 12> ReportLunsCdb(uint32_t room) {
    constexpr size_t kAllocationLengthOffset = 6;
    std::array<uint8_t, 12> cdb{kScsiReportLuns};
    support::MutableByteView(cdb).write(kAllocationLengthOffset, support::be32(room));
    return cdb;
}

}  // namespace formats
