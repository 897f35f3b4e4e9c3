// A board-configuration data file lists the fields of the region in their order, as "NAME [0-255] = 1F".
#pragma once

#include <mgapi/cvfu.h>

#include <string>
#include <string_view>
#include <vector>

namespace mgapi {

struct DATFILE_ENTRY_T {
    std::string ID;  ///< with the blanks that indent it
    std::string range;
    uint32_t bits = 0;
    uint32_t byteOffset = 0;
    uint32_t bitOffset = 0;
    uint32_t value = 0;
};

/// Reads the items up to the end or a zero byte. Returns 0, or CVFU_INVALID_DATA and no items.
CVFU_STATUS parseBoardConfigBuffer(std::string_view text, std::vector<DATFILE_ENTRY_T>& entries);

}  // namespace mgapi
