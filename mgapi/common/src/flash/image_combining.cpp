#include "mgapi/common/src/flash/image_combining.hpp"

#include <algorithm>

#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {

using support::ByteView;
using support::MutableByteView;

bool UpdateGenericImageRegion(MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    const auto component = image.slice(row.offset(), row.size());
    return component && combined.writeBytes(row.offset(), *component);
}

uint8_t CombineRow(const char* routine, std::span<const RowCombiner> table, MutableByteView combined,
                   const ILT_Region_t& row, ByteView image, const sHbaIdentifiers& adapter) {
    TcliDebug("%s: Region=0x%X ChipRev=0x%X", routine, row.code(), row.chipRev.value());
    const auto entry = std::ranges::find(table, row.code(), &RowCombiner::region);
    if (entry == table.end()) {
        TcliDebug("%s: Unrecognized Image region 0x%X...", routine, row.code());
        return 0;
    }
    return entry->update(combined, image, row, adapter) ? 0 : entry->fault;
}

CombineTally CombineTakenRows(FamilyCombiner combine, MutableByteView combined, ByteView image,
                              const formats::RowFilter& filter, const sHbaIdentifiers& adapter) {
    CombineTally tally;
    const formats::ImageLayout layout(image);
    for (const ILT_Region_t& row : layout.rows()) {
        if (!filter.takes(row)) continue;
        tally.fault = combine(combined, row, image, adapter);
        if (tally.fault != 0) break;
        ++tally.combined;
    }
    return tally;
}

CombineTally CombineRows(const char* routine, FamilyCombiner combine, MutableByteView combined, ByteView image,
                         const formats::RowFilter& filter, const sHbaIdentifiers& adapter) {
    CombineTally tally = CombineTakenRows(combine, combined, image, filter, adapter);
    if (tally.fault != 0) {
        TcliDebug("%s: Combining failed (0x%X) after %d rows", routine, tally.fault, tally.combined);
        return tally;
    }
    if (!UdpateTimeStamp(combined, image)) tally.combined = CombineTally::kTableNotStamped;
    return tally;
}

}  // namespace mgapi
