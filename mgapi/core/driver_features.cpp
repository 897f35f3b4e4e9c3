#include "mgapi/core/driver_features.hpp"

#include <cvsdm/sd_status.h>

#include "mgapi/core/sized_record.hpp"
#include "support/memory.hpp"

namespace mgapi {

std::optional<SD_UINT32> ReadDriverFeatures(int handle, std::vector<FEATURE_GET_ENTRY>& entries) {
    SizedRecord<FEATURE_GET_LIST, FEATURE_GET_ENTRY, offsetof(FEATURE_GET_LIST, Entry)> list;
    if (!list.allocate(1)) return std::nullopt;
    list->NoOfEntries = 1;
    SD_UINT32 status = SDGetHbaSupportedFeatureList(handle, list.get());
    if (status == SD_ERR_BUFFER_TOO_SMALL) {
        // The driver names the count; room for it may not be had.
        const uint32_t count = list->NoOfEntries;
        if (!list.allocate(count)) return std::nullopt;
        list->NoOfEntries = count;
        status = SDGetHbaSupportedFeatureList(handle, list.get());
    }
    if (status != SD_OK) return status;
    // entries() takes no more of the count that the driver wrote back than the room that was allocated.
    const auto listed = list.entries(list->NoOfEntries);
    if (!support::TryAllocate([&] { entries.assign(listed.begin(), listed.end()); })) return std::nullopt;
    return SD_OK;
}

}  // namespace mgapi
