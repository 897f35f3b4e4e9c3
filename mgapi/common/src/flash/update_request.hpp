// The process's one pending request to update an adapter's flash. It is built and read on the thread of the update.
#pragma once

#include <cstdint>

namespace mgapi {

/// The request for a bare option ROM of 64 or 128 KB.
inline constexpr uint32_t kRequestBareOptionRom = 0;
inline constexpr uint32_t kRequestSerdes = 0x2B;
inline constexpr uint32_t kRequestEdcFirmware = 0xFE;

struct OptionROMUserRequest {
    int32_t adapterNo;
    uint32_t Region;  ///< a region code; kRegionAll for every region that the image holds
    char optROMFile[256];
    uint32_t iFileSize;
    uint8_t activateFw;  ///< 1 to start the new firmware at once
    uint8_t typeFw;
    uint8_t acReserved[62];
    uint32_t iReserved;
};

/// Adds what a keyword says to the request, which is created when there is none; either argument may be null.
/// Returns 0, kFileOpenFailed (also for a path that the request cannot hold), kFileCorrupted, or kFirmwareFileUnfit or
/// kBootCodeFileUnfit for a file that is too large.
int addUserOptionROMRequest(const char* keyword, const char* argument);

/// The request, or null.
OptionROMUserRequest* getUserOptionROMReq();

/// The request's region; kRegionAll while there is no request.
uint32_t RequestedRegion();

/// Forgets the request.
void freeUserOptionROMReq();

}  // namespace mgapi
