#include "mgapi/foapi/failover.hpp"

#include <cvsdm/sd_api.h>

#include <algorithm>
#include <cstdio>

#include "mgapi/foapi/driver_records.hpp"
#include "mgapi/foapi/load_balancing.hpp"
#include "mgapi/foapi/persistent_store.hpp"
#include "mgapi/foapi/transport.hpp"
#include "support/text.hpp"
#include "support/wwn.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::BytesOf;
using support::ByteView;
using support::CopyBytes;
using support::MutableBytesOf;
using support::MutableByteView;

LunSpace DriverLunSpace() { return LibraryHasFeature(CVAPI_FEATURE_LARGE_LUNS) ? kLargeLunSpace : kSmallLunSpace; }

uint8_t DriverInstance(uint32_t instance) { return static_cast<uint8_t>(api_priv_data[instance].drvr_inst); }

FO_HBA_STAT_INPUT AdapterSelector(uint32_t instance) { return {.HbaInstance = DriverInstance(instance)}; }

FO_DEVICE_SELECTOR DeviceSelector(uint32_t instance, const DESTINATIONADDRESS& address) {
    FO_DEVICE_SELECTOR selector{.HbaInstance = DriverInstance(instance)};
    const auto use = [&](uint16_t type, ByteView bytes) {
        CopyBytes(selector.HbaAddr.DestAddr, bytes);
        selector.HbaAddr.DestType = type;
        selector.HbaAddr.Lun = address.LunNumber;
    };
    switch (address.AddressType) {
        case SD_ADDRESS_NODE_WWN: use(SD_ADDRESS_NODE_WWN, address.AddressUsing.NodeWWN); break;
        case SD_ADDRESS_PORT_WWN: use(SD_ADDRESS_PORT_WWN, address.AddressUsing.PortWWN); break;
        case SD_ADDRESS_PORT_ID: use(SD_ADDRESS_PORT_ID, address.AddressUsing.PortID); break;
        case kFoAddressBusTarget: use(kDestinationBusTarget, BytesOf(address.AddressUsing.ScsiTarget)); break;
        default: break;
    }
    return selector;
}

/// One of the driver's tables of kFoMaxTargets rows, each a record and its array, after `headerSize` bytes.
template <typename Row>
class DriverTable {
public:
    DriverTable(size_t headerSize, size_t arraySize)
        : headerSize_(headerSize), arraySize_(arraySize), bytes_(offsetOf(kFoMaxTargets)) {}

    MutableByteView bytes() { return bytes_; }
    Row row(size_t index) { return bytes().template read<Row>(offsetOf(index)).value_or(Row{}); }
    void setRow(size_t index, const Row& row) { bytes().write(offsetOf(index), row); }
    MutableByteView array(size_t index) { return bytes().clamp(offsetOf(index) + sizeof(Row), arraySize_); }

private:
    size_t offsetOf(size_t index) const { return headerSize_ + index * (sizeof(Row) + arraySize_); }

    size_t headerSize_;
    size_t arraySize_;
    Bytes bytes_;
};

SD_UINT32 GetLive(int device, uint32_t instance, FOLUNDATALIST& list) {
    DriverTable<FO_EXTERNAL_LUN_DATA_ENTRY> table(sizeof(FO_LUN_DATA_LIST), DriverLunSpace().lunDataBytes);
    const SD_UINT32 status = CvFailOverDeviceIoControl(device, FailoverRequest::GetLunData,
                                                       BytesOf(AdapterSelector(instance)), table.bytes());
    if (status != SD_OK) return status;

    const auto header = table.bytes().read<FO_LUN_DATA_LIST>().value_or(FO_LUN_DATA_LIST{});
    list.Version = header.Version;
    list.EntryCount = std::min<uint16_t>(header.EntryCount, kFoMaxTargets);
    for (size_t i = 0; i < list.EntryCount; ++i) {
        const FO_EXTERNAL_LUN_DATA_ENTRY row = table.row(i);
        FOEXTERNALLUNDATAENTRY& entry = list.DataEntry[i];
        CopyBytes(entry.NodeName, row.NodeName);
        CopyBytes(entry.PortName, row.PortName);
        entry.TargetId = row.TargetId;
        entry.Dev_No = row.Dev_No;
        CopyBytes(entry.Data, table.array(i));
    }
    return SD_OK;
}

SD_UINT32 GetLive(int device, uint32_t instance, FOPORTSUMMARYLISTBUFFER& list) {
    DriverTable<FO_DEVICE_DATA> table(0, DriverLunSpace().lunMaskBytes);
    const SD_UINT32 status = CvFailOverDeviceIoControl(device, FailoverRequest::GetTargetData,
                                                       BytesOf(AdapterSelector(instance)), table.bytes());
    if (status != SD_OK) return status;

    list.EntryCount = 0;
    for (size_t i = 0; i < kFoMaxTargets; ++i) {
        const FO_DEVICE_DATA row = table.row(i);
        FOPORTSUMMARYENTRY& entry = list.Entry[i];
        entry.PathId = row.Dev_No;
        entry.TargetId = row.TargetId;
        entry.MultipathControl = row.MultipathControl;
        CopyBytes(entry.NodeName, row.WorldWideName);
        CopyBytes(entry.PortName, row.PortName);
        CopyBytes(entry.PortId, row.PortId);
        if (!support::Wwn(row.PortName).isZero()) ++list.EntryCount;
    }
    return SD_OK;
}

SD_UINT32 SetLive(int device, uint32_t instance, const FOLUNDATALIST& list) {
    DriverTable<FO_EXTERNAL_LUN_DATA_ENTRY> table(sizeof(FO_LUN_DATA_INPUT) + sizeof(FO_LUN_DATA_LIST),
                                                  DriverLunSpace().lunDataBytes);
    table.bytes().write(0, AdapterSelector(instance));
    table.bytes().write(sizeof(FO_LUN_DATA_INPUT), FO_LUN_DATA_LIST{list.Version, list.EntryCount});
    for (size_t i = 0; i < kFoMaxTargets; ++i) {
        FO_EXTERNAL_LUN_DATA_ENTRY row{};
        CopyBytes(row.NodeName, list.DataEntry[i].NodeName);
        CopyBytes(row.PortName, list.DataEntry[i].PortName);
        table.setRow(i, row);
        CopyBytes(table.array(i), list.DataEntry[i].Data);
    }
    return CvFailOverDeviceIoControl(device, FailoverRequest::SetLunData, table.bytes());
}

SD_UINT32 SetLive(int device, uint32_t instance, const FOPORTSUMMARYLISTBUFFER& list) {
    DriverTable<FO_DEVICE_DATA> table(sizeof(FO_TARGET_DATA_INPUT), DriverLunSpace().lunMaskBytes);
    table.bytes().write(0, AdapterSelector(instance));
    for (size_t i = 0; i < kFoMaxTargets; ++i) {
        FO_DEVICE_DATA row{.MultipathControl = list.Entry[i].MultipathControl};
        CopyBytes(row.WorldWideName, list.Entry[i].NodeName);
        CopyBytes(row.PortName, list.Entry[i].PortName);
        CopyBytes(row.PortId, list.Entry[i].PortId);
        table.setRow(i, row);
    }
    return CvFailOverDeviceIoControl(device, FailoverRequest::SetTargetData, table.bytes());
}

// The calls that name an instance read its record in the table of 32, and those that take records read or fill
// them: an instance of 32 or more, or a null record, is refused as an invalid parameter before anything is sent,
// where going on would read past the table or through a null pointer.
bool AreListArguments(uint32_t instance, const FOHBADATA* adapter, const void* list, uint16_t mode) {
    return PortRecord(instance) != nullptr && list != nullptr && (mode == kFoModeLive || adapter != nullptr);
}

template <typename List>
SD_UINT32 GetList(int device, uint32_t instance, const FOHBADATA* adapter, List* list, uint16_t mode) {
    if (LibraryHasFeature(CVAPI_FEATURE_NO_FAILOVER)) return SD_ERR_NOT_SUPPORTED;
    if (!AreListArguments(instance, adapter, list, mode)) return SD_ERR_INVALID_PARAMETER;
    return StatusOrNoMemory([&] {
        if (mode == kFoModeLive) return GetLive(device, instance, *list);
        return cvapi_hba_support_new_cfg_store(device)
                   ? FoGetDataFromPersistentStorage(instance, *adapter, list)
                   : cvapi_get_data_from_old_persist_store(instance, *adapter, list);
    });
}

template <typename List>
SD_UINT32 SetList(int device, uint32_t instance, const FOHBADATA* adapter, const List* list, uint16_t mode) {
    if (!AreListArguments(instance, adapter, list, mode)) return SD_ERR_INVALID_PARAMETER;
    return StatusOrNoMemory([&] {
        if (mode == kFoModeLive) return SetLive(device, instance, *list);
        return cvapi_hba_support_new_cfg_store(device) ? FoSetDataToPersistentStorage(instance, *adapter, list)
                                                       : cvapi_set_data_to_old_persist_store(instance, *adapter, list);
    });
}

SD_UINT32 ExchangePolicies(int device, FOTGTLBDATALIST& list, uint16_t mode, bool isSet) {
    if (mode != kFoModeLive) {
        if (cvapi_hba_support_new_cfg_store(device)) return cvfoapi_get_set_lbtype(device, list, isSet);
        std::puts(isSet ? "Set LB not supported" : "Get LB not supported");
        return SD_ERR_NOT_SUPPORTED;
    }
    const cvapi_priv_db_t* port = PortRecordOfHandle(device);
    if (port == nullptr) return SD_ERR_DEVICE_NOT_FOUND;
    list.Reserved0 = port->drvr_inst;
    return isSet ? CvFailOverDeviceIoControl(device, FailoverRequest::SetLoadBalancing, BytesOf(list))
                 : CvFailOverDeviceIoControl(device, FailoverRequest::GetLoadBalancing, {}, MutableBytesOf(list));
}

/// Asks for a reply that has the layout of the API's record. The caller's record changes only on success.
template <typename Record>
SD_UINT32 Query(int device, FailoverRequest request, ByteView input, Record* record,
                void (*keepReserved)(Record& reply, const Record& old)) {
    if (record == nullptr) return SD_ERR_INVALID_PARAMETER;
    Record reply{};
    const SD_UINT32 status = CvFailOverDeviceIoControl(device, request, input, MutableBytesOf(reply));
    if (status != SD_OK) return status;
    if (keepReserved != nullptr) keepReserved(reply, *record);
    *record = reply;
    return SD_OK;
}

void KeepReserved(FOPARAMS& reply, const FOPARAMS& old) {
    reply.Reserved1 = old.Reserved1;
    std::ranges::copy(old.Reserved2, reply.Reserved2);
    reply.Reserved3 = old.Reserved3;
    reply.Reserved4 = old.Reserved4;
    reply.Reserved5 = old.Reserved5;
}

void KeepReserved(FODRIVERVERSION& reply, const FODRIVERVERSION& old) {
    reply.Reserved0 = old.Reserved0;
    std::ranges::copy(old.Reserved, reply.Reserved);
}

}  // namespace

SD_UINT32 ISDFoGetApiVersion(char* version, uint32_t size) {
    constexpr long kMajor = 3, kMinor = 0, kRevision = 1, kBuild = 9;
    if (version != nullptr && size > 0) {
        std::snprintf(version, size, "%ld.%ld.%ld build%ld", kMajor, kMinor, kRevision, kBuild);
        version[size - 1] = '\0';
    }
    return kMajor << 24 | kMinor << 16 | kRevision << 8 | kBuild;
}

SD_UINT32 ISDFoGetFoDriverVersion(int hbaDevice, FODRIVERVERSION* version) {
    return Query(hbaDevice, FailoverRequest::GetDriverVersion, {}, version, KeepReserved);
}

SD_UINT32 ISDFoGetFoCapability(int hbaDevice, uint32_t* capability) {
    if (capability == nullptr) return SD_ERR_INVALID_PARAMETER;
    *capability = kFoCapabilityNone;
    const cvapi_priv_db_t* port = PortRecordOfHandle(hbaDevice);
    if (port == nullptr) return SD_ERR_INVALID_HANDLE;
    if ((port->drvr_attr & CVAPI_DRIVER_FAILOVER) != 0) *capability = kFoCapabilityLun;
    return SD_OK;
}

SD_UINT32 ISDFoGetSysParams(int hbaDevice, FOPARAMS* parameters, uint16_t /*mode*/) {
    return Query(hbaDevice, FailoverRequest::GetParameters, {}, parameters, KeepReserved);
}

SD_UINT32 ISDFoSetSysParams(int hbaDevice, const FOPARAMS* parameters, uint16_t /*mode*/) {
    if (parameters == nullptr) return SD_ERR_INVALID_PARAMETER;
    return CvFailOverDeviceIoControl(hbaDevice, FailoverRequest::SetParameters, BytesOf(*parameters));
}

SD_UINT32 ISDFoGetPaths(int hbaDevice, const FOGETPATHS* request, FOPATHSINFO* paths, uint16_t /*mode*/) {
    // Refused as the list calls are (see AreListArguments); so are the path and statistics calls below.
    if (request == nullptr || paths == nullptr || PortRecord(request->HbaInstance) == nullptr) {
        return SD_ERR_INVALID_PARAMETER;
    }
    const size_t currentPaths = DriverLunSpace().currentPaths;
    const FO_GET_PATHS input{.device = DeviceSelector(request->HbaInstance, request->HbaAddr)};
    Bytes reply;
    if (!support::TryResize(reply, sizeof(FO_PATHS_INFO) + currentPaths + sizeof(paths->PathEntry) + kPathsInfoTrailer))
        return SD_ERR_NO_MEMORY;
    const SD_UINT32 status = CvFailOverDeviceIoControl(hbaDevice, FailoverRequest::GetPaths, BytesOf(input), reply);
    if (status != SD_OK) return status;

    const ByteView view = reply;
    const auto header = view.read<FO_PATHS_INFO>().value_or(FO_PATHS_INFO{});
    paths->HbaInstance = request->HbaInstance;
    paths->PathCount = header.PathCount;
    paths->VisiblePathIndex = header.VisiblePathIndex;
    CopyBytes(paths->CurrentPathIndex, view.clamp(sizeof(header), currentPaths));
    CopyBytes(MutableBytesOf(paths->PathEntry), view.clamp(sizeof(header) + currentPaths));
    return SD_OK;
}

SD_UINT32 ISDFoSetCurrentPath(int hbaDevice, const FOCURRENTPATH* path, uint16_t /*mode*/) {
    if (path == nullptr || PortRecord(path->HbaInstance) == nullptr) return SD_ERR_INVALID_PARAMETER;
    const FO_SET_CURRENT_PATH input{DeviceSelector(path->HbaInstance, path->HbaAddr), path->NewCurrentPathIndex,
                                    path->FailoverType};
    return CvFailOverDeviceIoControl(hbaDevice, FailoverRequest::SetCurrentPath, BytesOf(input));
}

SD_UINT32 ISDFoGetStatistics(int hbaDevice, uint32_t hbaInstance, FOHBASTATINFO* statistics) {
    if (PortRecord(hbaInstance) == nullptr) return SD_ERR_INVALID_PARAMETER;
    return Query<FOHBASTATINFO>(hbaDevice, FailoverRequest::GetStatistics, BytesOf(AdapterSelector(hbaInstance)),
                                statistics, nullptr);
}

SD_UINT32 ISDFoResetStatistics(int hbaDevice, uint32_t hbaInstance) {
    if (PortRecord(hbaInstance) == nullptr) return SD_ERR_INVALID_PARAMETER;
    return CvFailOverDeviceIoControl(hbaDevice, FailoverRequest::ResetStatistics,
                                     BytesOf(AdapterSelector(hbaInstance)));
}

SD_UINT32 ISDFoGetLunData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter, FOLUNDATALIST* list,
                          uint16_t mode) {
    return GetList(hbaDevice, hbaInstance, adapter, list, mode);
}

SD_UINT32 ISDFoGetTargetData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter,
                             FOPORTSUMMARYLISTBUFFER* list, uint16_t mode) {
    return GetList(hbaDevice, hbaInstance, adapter, list, mode);
}

SD_UINT32 ISDFoSetLunData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter, const FOLUNDATALIST* list,
                          uint16_t mode) {
    return SetList(hbaDevice, hbaInstance, adapter, list, mode);
}

SD_UINT32 ISDFoSetTargetData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter,
                             const FOPORTSUMMARYLISTBUFFER* list, uint16_t mode) {
    return SetList(hbaDevice, hbaInstance, adapter, list, mode);
}

SD_UINT32 ISDFoGetLBPolicy(int hbaDevice, uint32_t /*hbaInstance*/, FOTGTLBDATALIST* list, uint16_t mode) {
    return list != nullptr ? ExchangePolicies(hbaDevice, *list, mode, false) : SD_ERR_INVALID_PARAMETER;
}

SD_UINT32 ISDFoSetLBPolicy(int hbaDevice, uint32_t /*hbaInstance*/, const FOTGTLBDATALIST* list, uint16_t mode) {
    if (list == nullptr) return SD_ERR_INVALID_PARAMETER;
    FOTGTLBDATALIST copy = *list;
    return ExchangePolicies(hbaDevice, copy, mode, true);
}

}  // namespace mgapi
