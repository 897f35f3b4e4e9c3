// An adapter's target list and LUN list in the two persistent stores. `instance` is the port's library instance.
// The routines return an SD status. A store with a malformed item is never rewritten.
#pragma once

#include <cvsdm/sd_types.h>

#include <variant>

#include "mgapi/foapi/newer_store.hpp"
#include "mgapi/foapi/option_string.hpp"

namespace mgapi {

using ListToFill = std::variant<FOPORTSUMMARYLISTBUFFER*, FOLUNDATALIST*>;
using ListToStore = std::variant<const FOPORTSUMMARYLISTBUFFER*, const FOLUNDATALIST*>;

/// Leaves the list untouched when the store does not name the adapter.
SD_UINT32 FoGetDataFromPersistentStorage(uint32_t instance, const FOHBADATA& adapter, ListToFill list);
/// Clears the list first.
SD_UINT32 cvapi_get_data_from_old_persist_store(uint32_t instance, const FOHBADATA& adapter, ListToFill list);

// The list decides which targets the adapter has. What the other list holds of each of them stays.
SD_UINT32 FoSetDataToPersistentStorage(uint32_t instance, const FOHBADATA& adapter, ListToStore list);
SD_UINT32 cvapi_set_data_to_old_persist_store(uint32_t instance, const FOHBADATA& adapter, ListToStore list);

/// Numbers the paths of each multipath device from 0, where they are not.
void cvapi_validate_portsummary_data(FOHBADATALIST& adapters);

}  // namespace mgapi
