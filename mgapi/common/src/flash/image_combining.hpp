// An image file carries rows for every card of a family. Combining builds a second image of the same size that holds,
// at each row's offset, only what one adapter is to receive. Each family is a table for the one loop here.
#pragma once

#include <cstdint>
#include <span>

#include "mgapi/common/src/flash/image_context.hpp"

namespace mgapi {

/// Copies a row's component to the same offset of `combined`. False when it lies outside either image.
bool UpdateGenericImageRegion(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row);

/// Puts one row into the combined image, adjusted to the adapter.
using RowUpdater = bool (*)(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                            const sHbaIdentifiers& adapter);

/// Fits an updater that needs no adapter into a table. The flash-update engine keeps its adapter in a record of its
/// own, hence `Adapter`.
template <auto update, typename Adapter = sHbaIdentifiers>
bool ForAnyAdapter(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                   const Adapter& /*adapter*/) {
    return update(combined, image, row);
}

/// Fits an updater that takes a PCI device id into a table; by default the id is the adapter's own.
template <auto update, uint16_t deviceId = 0, typename Adapter = sHbaIdentifiers>
bool ForDeviceId(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                 const Adapter& adapter) {
    return update(combined, image, row, adapter, deviceId != 0 ? deviceId : adapter.deviceHCP);
}

inline constexpr RowUpdater kPlainCopy = ForAnyAdapter<UpdateGenericImageRegion>;

struct RowCombiner {
    uint32_t region;
    RowUpdater update;
    uint8_t fault;  ///< the result when the updater fails; 0 where that does not matter
};

/// Runs the table's updater for the row. Returns 0 or its fault; a row that the table lacks is left out and gives 0.
uint8_t CombineRow(const char* routine, std::span<const RowCombiner> table, support::MutableByteView combined,
                   const ILT_Region_t& row, support::ByteView image, const sHbaIdentifiers& adapter);

/// The two are kept apart, because a count can equal a fault's code.
struct CombineTally {
    /// The count when the combined image's table could not be stamped: whatever was copied is of no use.
    static constexpr int kTableNotStamped = -1;

    int combined = 0;
    uint8_t fault = 0;

    bool allCombined(int expected) const { return fault == 0 && combined == expected; }
};

/// A family's CombineRow.
using FamilyCombiner = uint8_t (*)(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                                   const sHbaIdentifiers& adapter);

/// Combines the rows that the filter takes until one fails.
CombineTally CombineTakenRows(FamilyCombiner combine, support::MutableByteView combined, support::ByteView image,
                              const formats::RowFilter& filter, const sHbaIdentifiers& adapter);

/// The same, and then copies the layout table with a new time stamp.
CombineTally CombineRows(const char* routine, FamilyCombiner combine, support::MutableByteView combined,
                         support::ByteView image, const formats::RowFilter& filter, const sHbaIdentifiers& adapter);

}  // namespace mgapi
