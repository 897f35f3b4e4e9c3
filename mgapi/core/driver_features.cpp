#include "mgapi/core/driver_features.hpp"

#include <cvsdm/sd_status.h>

#include "mgapi/core/sized_record.hpp"

namespace mgapi {

SD_UINT32 ReadDriverFeatures(int handle, std::vector<FEATURE_GET_ENTRY>& entries) {
    using FeatureList = SizedRecord<FEATURE_GET_LIST, FEATURE_GET_ENTRY, offsetof(FEATURE_GET_LIST, Entry)>;
    FeatureList list(1);
    list->NoOfEntries = 1;
    SD_UINT32 status = SDGetHbaSupportedFeatureList(handle, list.get());
    if (status == SD_ERR_BUFFER_TOO_SMALL) {
        const uint32_t count = list->NoOfEntries;
        list = FeatureList(count);
        list->NoOfEntries = count;
        status = SDGetHbaSupportedFeatureList(handle, list.get());
    }
    if (status != SD_OK) return status;
    const auto listed = list.entries(list->NoOfEntries);
    entries.assign(listed.begin(), listed.end());
    return SD_OK;
}

}  // namespace mgapi
