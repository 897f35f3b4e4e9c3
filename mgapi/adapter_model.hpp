// Making, searching and freeing the records of the adapter model (<mgapi/model.h>). They lie on the standard heap,
// because C callers walk them. Running out of memory throws std::bad_alloc and leaves a model that can be freed.
#pragma once

#include <mgapi/model.h>

#include <string_view>

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;

/// Each gives one zeroed record.
MGAPI_AdapterEntryList* core_CreateAdapterEntryList();
MGAPI_ADAPTER* core_CreateAdapterEntry();
MGAPI_PhyPortList* core_CreatePhyPortList();
MGAPI_PHYPORT* core_CreatePhyPortEntry();
MGAPI_ProtocolList* core_CreateProtocolList();
MGAPI_PROTOCOL* core_CreateProtocol();
MGAPI_PROTOCOL* core_CreateProtocolEntry();

/// Each frees a list, its head and all that hangs from it, accepts null, and returns 0.
MG_UINT32 core_FreeAdapterList(MGAPI_AdapterEntryList* list);
MG_UINT32 core_FreePhyPortList(MGAPI_PhyPortList* list);
MG_UINT32 core_FreeProtocolList(MGAPI_ProtocolList* list);

/// These free the records, but neither free nor reset the head.
void FreeTargetList(MGAPI_SDMTargetList* list);
void FreeLunList(MGAPI_SDMLunList* list);

/// Whether the entry is of the Fibre Channel or FCoE type, and so holds FCInfo.
inline bool HoldsFcInfo(const MGAPI_PROTOCOL& entry) {
    return entry.ProtocolType == FCProtocolType || entry.ProtocolType == FCoEProtocolType;
}

/// The first adapter with this serial number in any letter case, or null. An empty one names no adapter.
MGAPI_ADAPTER* FindAdapterEntryUsingSerialNo(MGAPI_AdapterEntryList* list, std::string_view serial);
/// The first adapter with a port function of these names, or null.
MGAPI_ADAPTER* FindAdapterEntryUsingPortNames(MGAPI_AdapterEntryList* list, const support::Wwn& wwnn,
                                              const support::Wwn& wwpn);

/// Whether the device copy is one of the model's own, rather than a caller's.
bool ModelHoldsDevice(const MGAPI_AdapterEntryList* list, const MGAPISDMDevice* device);

/// Overwrites `to` with a deep copy of a device record. Targets that `to` held are not freed.
void CopyToMGAPISDMDevice(const SDMDevice& from, MGAPISDMDevice& to);

/// Self tests with nothing left to do at run time, since the compiler checks the layouts. They return 0.
MG_UINT32 CheckStructureSizes();
MG_UINT32 CheckFCStructureSizes();
MG_UINT32 DummyUtilFunction();

}  // namespace mgapi
