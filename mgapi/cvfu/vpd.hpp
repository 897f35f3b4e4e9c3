// The engine's reading and changing of vital product data in memory. Only the read-only area is looked at.
#pragma once

#include <mgapi/cvfu.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

struct CVFU_VPD_ENTRY {
    char Tag[4];  ///< "00" for the identifier
    char FieldData[128];
    char Description[81];
};

struct CVFU_VPD_INFO {
    uint32_t NumEntries;
    CVFU_VPD_ENTRY Entries[30];
};

/// Whether every byte is 0x00, or every byte 0xFF.
bool cvfuIsBlankVpd(support::ByteView vpd);

// Whether the tag's byte occurs anywhere. These return 0 or CVFU_VPD_INVALID.
CVFU_STATUS cvfuVerifyVpdStartTag(support::ByteView vpd);
CVFU_STATUS cvfuVerifyVpdEndTag(support::ByteView vpd, size_t* position = nullptr);

/// Replaces the data of a keyword that has the same length, and renews the checksum. Returns 0,
/// CVFU_VPD_NOT_UPDATED, CVFU_VPD_KEYWORD_MISSING, or CVFU_VPD_INVALID (replaced, but there is no checksum).
CVFU_STATUS cvfuUpdateVpdField(support::MutableByteView vpd, std::string_view keyword, std::string_view data);

/// Finds the vendor keyword that carries the family firmware version. Returns 0 or CVFU_VPD_NOT_UPDATED.
CVFU_STATUS cvfuFindEmbeddedFFVTag(support::ByteView vpd, std::string& keyword);

const char* cvfuGetVPDFieldDescripton(std::string_view keyword);

/// Lists the identifier and as many keywords as the record holds. Without "RM" and "V9", an "RM" entry is made from
/// the family firmware version. Returns 0 or CVFU_VPD_INVALID.
CVFU_STATUS cvfuGetVPDInfoFromBuf(support::ByteView vpd, CVFU_VPD_INFO& info);

bool cvfuIsVPDTagAlreadyDiscovered(const CVFU_VPD_INFO& info, std::string_view keyword);

}  // namespace mgapi
