// Turns the Intel HEX file of the EDC chip's firmware into the records that its boot loader takes.
#pragma once

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi::edc {

/// A command byte, the page number, one page of firmware and a checksum.
inline constexpr size_t kRecordSize = 68;

struct Record {
    std::array<uint8_t, kRecordSize> bytes{};
    size_t count = 0;  ///< 0 before the first line, kRecordSize when complete
    uint16_t start = 0;
};

/// Adds a line, with its line feed, to the record. The caller takes a complete record, starts a new one, and passes
/// the line again if `reparse` is set. Returns 0, kEdcChecksumWrong, or kEdcRecordInvalid, also for a line whose bytes
/// would not land at their own address.
int parseline(std::string_view line, Record& record, bool& reparse);

/// Appends the records of all lines to `image`. Returns as parseline; kEdcRecordInvalid when the last stays open.
int ParseLines(std::span<const std::string> lines, support::Bytes& image);

/// Returns 0, kEdcImageSizeWrong or kEdcChecksumWrong.
int ValidateSFPBuffer(support::ByteView image);

/// Returns 0, kFileOpenFailed, or kEdcAddressZero when the first line is for address 0.
int checkVitessEdcHexFile(const std::string& path);

/// Converts file to file, showing each record. Returns as ParseLines, or kFileReadFailed or kFileWriteFailed.
int parsefile(FILE* out, FILE* in);

inline constexpr size_t kLongestLine = 1023;

}  // namespace mgapi::edc
