// The adapters and targets that have entries in the store of any driver module.
#pragma once

#include <cvsdm/sd_types.h>

#include "mgapi/foapi/records.hpp"

namespace mgapi {

// Return SD_OK, or SD_ERR_NO_DATA when an older store holds its value in the numeric form.
SD_UINT32 ISDFoGetPersistentDeviceEntryList(FOPERSISTENTDEVICEENTRYLIST* list);
SD_UINT32 ISDFoGetPersistentTargetEntryList(FOPERSISTENTTARGETENTRYLIST* list);

// Remove an adapter with all its entries, or a target from every adapter. A store that does not hold it is left
// untouched. They return SD_OK, SD_ERR_INVALID_PARAMETER when no store holds it, or SD_ERR_NO_DATA.
SD_UINT32 ISDFoDeletePersistentDeviceEntry(const FOPERSISTENTDEVICEENTRY* entry);
SD_UINT32 ISDFoDeletePersistentTargetEntry(const FOPERSISTENTTARGETENTRY* entry);

}  // namespace mgapi
