#include "mgapi/adapter_model.hpp"

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "mgapi/api_call.hpp"
#include "mgapi/core/device.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::CopyBytes;

static_assert(sizeof(MGAPI_HBAParameters) == 512);
static_assert(sizeof(MG_SFlashMemoBlock) == 48);
static_assert(sizeof(MGAPI_SFP_DATA) == sizeof(SD_SFP_DATA) && offsetof(MGAPI_SFP_DATA, SFPDataA2) == 256);
static_assert(sizeof(MGAPI_DESTINATIONADDRESS) == sizeof(DESTINATIONADDRESS) &&
              offsetof(MGAPI_DESTINATIONADDRESS, AddressUsing) == offsetof(DESTINATIONADDRESS, AddressUsing) &&
              offsetof(MGAPI_DESTINATIONADDRESS, LunNumber) == offsetof(DESTINATIONADDRESS, LunNumber));
static_assert(sizeof(MGAPI_DISCTARGETPROPERTY) == sizeof(DISCTARGETPROPERTY) &&
              offsetof(MGAPI_DISCTARGETPROPERTY, ScmCurrentState) == offsetof(DISCTARGETPROPERTY, ScmCurrentState) &&
              offsetof(MGAPI_DISCTARGETPROPERTY, Reserved) == offsetof(DISCTARGETPROPERTY, Reserved));
static_assert(sizeof(MGAPI_EDIFPORTENTRY) == sizeof(SECUREPORTENTRY) &&
              offsetof(MGAPI_EDIFPORTENTRY, RekeyCount) == offsetof(SECUREPORTENTRY, RekeyCount) &&
              offsetof(MGAPI_EDIFPORTENTRY, Reserved) == offsetof(SECUREPORTENTRY, Reserved));
static_assert(sizeof(MGAPI_SDM_QOS_ENTRY) == sizeof(SDM_QOS_ENTRY) &&
              offsetof(MGAPI_SDM_QOS_ENTRY, Status) == offsetof(SDM_QOS_ENTRY, Status) &&
              offsetof(MGAPI_SDM_QOS_ENTRY, WWPN) == offsetof(SDM_QOS_ENTRY, WWPN) &&
              offsetof(MGAPI_SDM_QOS_ENTRY, Reserved1) == offsetof(SDM_QOS_ENTRY, Reserved1));
static_assert(sizeof(MGAPI_SDM_QOS_CONFIG) == sizeof(SDM_QOS_CONFIG) &&
              offsetof(MGAPI_SDM_QOS_CONFIG, QoSVendor) == offsetof(SDM_QOS_CONFIG, QoSVendor) &&
              offsetof(MGAPI_SDM_QOS_CONFIG, Entry) == offsetof(SDM_QOS_CONFIG, Entry));
// Each counter lies where the device library's record of the same name has it.
#define CV_SAME_PLACE(field) (offsetof(MGAPI_SCMSTATISTICS, field) == offsetof(SCMSTATISTICS, field))
static_assert(sizeof(MGAPI_SCMSTATISTICS) == sizeof(SCMSTATISTICS) && CV_SAME_PLACE(CongestionAlarm) &&
              CV_SAME_PLACE(CongestionWarning) && CV_SAME_PLACE(ClearedCongestion) && CV_SAME_PLACE(ThrottledDown) &&
              CV_SAME_PLACE(ThrottledUp) && CV_SAME_PLACE(ReturnedBusy) && CV_SAME_PLACE(BottomedOut) &&
              CV_SAME_PLACE(LinkFailureCount) && CV_SAME_PLACE(LinkUnknownEvent) && CV_SAME_PLACE(LossOfSyncCount) &&
              CV_SAME_PLACE(LossOfSignalCount) && CV_SAME_PLACE(PrimitiveSeqProtocolErrorCount) &&
              CV_SAME_PLACE(InvalidTransmissionWordCount) && CV_SAME_PLACE(InvalidCRCCount) &&
              CV_SAME_PLACE(LinkDeviceSpecificEvent) && CV_SAME_PLACE(DeliveryFailureUnknown) &&
              CV_SAME_PLACE(DeliveryTimeout) && CV_SAME_PLACE(DeliveryUnableToRoute) &&
              CV_SAME_PLACE(DeliveryFailureDeviceSpecific) && CV_SAME_PLACE(PeerCongestionClear) &&
              CV_SAME_PLACE(PeerCongestionLostCredit) && CV_SAME_PLACE(PeerCongestionCreditStall) &&
              CV_SAME_PLACE(PeerCongestionOversubscription) && CV_SAME_PLACE(PeerCongestionDeviceSpecific) &&
              CV_SAME_PLACE(PUNClear) && CV_SAME_PLACE(PUNCount) && CV_SAME_PLACE(Reserved));
#undef CV_SAME_PLACE
static_assert(sizeof(MGAPI_ECHO_RESULTS) == 92);
static_assert(sizeof(MGAPI_RDP_REQUEST) == 16);
static_assert(sizeof(MGAPI_SCMRProfile) == 16);

// Frees the records of a chain, each after `release` has freed what hangs from it.
template <typename Record, typename Release>
void FreeChain(Record* record, Record* Record::*next, Release release) {
    while (record) {
        release(*record);
        std::free(std::exchange(record, record->*next));
    }
}

template <typename List, typename Release>
MG_UINT32 FreeList(List* list, Release release) {
    using Record = std::remove_pointer_t<decltype(list->pFirst)>;
    if (list) FreeChain(list->pFirst, &Record::pNext, release);
    std::free(list);
    return MGAPI_SUCCESS;
}

// Appends a zeroed target or LUN to a doubly linked list.
template <typename Record>
Record& AppendRecord(MG_UINT32& count, Record*& first, Record*& last) {
    auto* record = AllocateRecords<Record>();
    record->prev = last;
    (last ? last->next : first) = record;
    last = record;
    ++count;
    return *record;
}

void CopyLun(const SDMLun& from, MGAPI_SDMLun& to) {
    to.LunID = from.LunID;
    to.LunData = from.LunData;
    to.LunNewData = from.LunNewData;
    to.LunHasPhysicalPath = from.LunHasPhysicalPath;
    to.LunPhysicalPath = from.LunPhysicalPath;
    CopyBytes(to.LunInquiryHeader, from.LunInquiryHeader);
    CopyBytes(to.LunVendorID, from.LunVendorID);
    CopyBytes(to.LunProductID, from.LunProductID);
    CopyBytes(to.LunRevision, from.LunRevision);
    to.LunIsCurrentPath = from.LunIsCurrentPath;
    CopyBytes(to.WWULN, from.WWULN);
    to.LunWWULNSize = from.LunWWULNSize;
    to.LunMaxLogicalBlockAddress = from.LunMaxLogicalBlockAddress;
    to.LunBytesPerBlock = from.LunBytesPerBlock;
    to.LunOSSDeviceNumber = from.LunOSSDeviceNumber;
    support::SetFieldText(to.LunOSSDeviceName, from.LunOSSDeviceName);
    to.LunOSSRaidType = from.LunOSSRaidType;
    to.LunOSSNumberOfPartitions = from.LunOSSNumberOfPartitions;
    to.LunOnPassivePath = from.LunOnPassivePath;
}

void CopyTarget(const SDMTarget& from, MGAPI_SDMTarget& to) {
    to.DiscTargetProperty = std::bit_cast<MGAPI_DISCTARGETPROPERTY>(from.DiscTargetProperty);
    CopyBytes(to.TargetInquiryHeader, from.TargetInquiryHeader);
    CopyBytes(to.TargetVendorID, from.TargetVendorID);
    CopyBytes(to.TargetProductID, from.TargetProductID);
    CopyBytes(to.TargetRevision, from.TargetRevision);
    to.TargetMultipathControl = from.TargetMultipathControl;
    to.TargetNewMultipathControl = from.TargetNewMultipathControl;
    to.TargetAgentFlags = from.TargetAgentFlags;
    to.TargetFlags = from.TargetFlags;
    to.TargetBindFlags = from.TargetBindFlags;
    to.TargetLoopID = from.TargetLoopID;
    to.TargetBaseLunNumber = from.TargetBaseLunNumber;
    to.TargetAbilityFlags = from.TargetAbilityFlags;
    to.TargetWWULNOffset = from.TargetWWULNOffset;
    to.lunNumberForInquiry = from.lunNumberForInquiry;
    to.TargetType = from.TargetType;
    to.BeaconControlFlags = from.BeaconControlFlags;
    to.TargetSerialOffset = from.TargetSerialOffset;
    CopyBytes(to.SerialNumber, from.SerialNumber);
    to.SerialSize = from.SerialSize;
    to.TargetSecurePortInfo = std::bit_cast<MGAPI_EDIFPORTENTRY>(from.TargetSecurePortInfo);

    MGAPI_SDMLunList& luns = to.LunList;
    for (const SDMLun& lun : from.LunList) CopyLun(lun, AppendRecord(luns.count, luns.firstLun, luns.lastLun));
}

bool PortHoldsDevice(const MGAPI_PHYPORT& port, const MGAPISDMDevice* device) {
    for (auto* entry = port.pProtocolList ? port.pProtocolList->pFirst : nullptr; entry; entry = entry->pNext) {
        if (&entry->FCInfo.mSDMDevice == device) return true;
    }
    return false;
}

}  // namespace

MGAPI_AdapterEntryList* core_CreateAdapterEntryList() { return AllocateRecords<MGAPI_AdapterEntryList>(); }
MGAPI_ADAPTER* core_CreateAdapterEntry() { return AllocateRecords<MGAPI_ADAPTER>(); }
MGAPI_PhyPortList* core_CreatePhyPortList() { return AllocateRecords<MGAPI_PhyPortList>(); }
MGAPI_PHYPORT* core_CreatePhyPortEntry() { return AllocateRecords<MGAPI_PHYPORT>(); }
MGAPI_ProtocolList* core_CreateProtocolList() { return AllocateRecords<MGAPI_ProtocolList>(); }
MGAPI_PROTOCOL* core_CreateProtocol() { return AllocateRecords<MGAPI_PROTOCOL>(); }
MGAPI_PROTOCOL* core_CreateProtocolEntry() { return core_CreateProtocol(); }

MG_UINT32 core_FreeAdapterList(MGAPI_AdapterEntryList* list) {
    return FreeList(list, [](MGAPI_ADAPTER& adapter) { core_FreePhyPortList(adapter.pPhyPortList); });
}

MG_UINT32 core_FreePhyPortList(MGAPI_PhyPortList* list) {
    return FreeList(list, [](MGAPI_PHYPORT& port) { core_FreeProtocolList(port.pProtocolList); });
}

MG_UINT32 core_FreeProtocolList(MGAPI_ProtocolList* list) {
    return FreeList(list, [](MGAPI_PROTOCOL& entry) {
        if (HoldsFcInfo(entry)) FreeTargetList(&entry.FCInfo.mSDMDevice.TargetList);
    });
}

void FreeTargetList(MGAPI_SDMTargetList* list) {
    if (!list) return;
    FreeChain(list->firstTarget, &MGAPI_SDMTarget::next, [](MGAPI_SDMTarget& target) { FreeLunList(&target.LunList); });
}

void FreeLunList(MGAPI_SDMLunList* list) {
    if (list) FreeChain(list->firstLun, &MGAPI_SDMLun::next, [](MGAPI_SDMLun&) {});
}

MGAPI_ADAPTER* FindAdapterEntryUsingSerialNo(MGAPI_AdapterEntryList* list, std::string_view serial) {
    if (serial.empty()) return nullptr;  // it names no adapter
    for (MGAPI_ADAPTER* adapter = list ? list->pFirst : nullptr; adapter; adapter = adapter->pNext) {
        const std::string_view storable = serial.substr(0, sizeof adapter->SerialNumber - 1);
        if (support::EqualsIgnoringCase(support::FieldText(adapter->SerialNumber), storable)) return adapter;
    }
    return nullptr;
}

MGAPI_ADAPTER* FindAdapterEntryUsingPortNames(MGAPI_AdapterEntryList* list, const support::Wwn& wwnn,
                                              const support::Wwn& wwpn) {
    for (MGAPI_ADAPTER* adapter = list ? list->pFirst : nullptr; adapter; adapter = adapter->pNext) {
        for (auto* port = adapter->pPhyPortList ? adapter->pPhyPortList->pFirst : nullptr; port; port = port->pNext) {
            for (auto* entry = port->pProtocolList ? port->pProtocolList->pFirst : nullptr; entry;
                 entry = entry->pNext) {
                if (support::Wwn(entry->FCInfo.WWNN) == wwnn && support::Wwn(entry->FCInfo.WWPN) == wwpn)
                    return adapter;
            }
        }
    }
    return nullptr;
}

bool ModelHoldsDevice(const MGAPI_AdapterEntryList* list, const MGAPISDMDevice* device) {
    for (const MGAPI_ADAPTER* adapter = list ? list->pFirst : nullptr; adapter; adapter = adapter->pNext) {
        for (auto* port = adapter->pPhyPortList ? adapter->pPhyPortList->pFirst : nullptr; port; port = port->pNext) {
            if (PortHoldsDevice(*port, device)) return true;
        }
    }
    return false;
}

void CopyToMGAPISDMDevice(const SDMDevice& from, MGAPISDMDevice& to) {
    to = {
        .DeviceStatus = from.DeviceStatus,
        .DeviceHandle = static_cast<MG_UINT32>(from.DeviceHandle),
        .DeviceNumber = from.DeviceNumber,
        .DeviceChipProperty = from.DeviceChipProperty,
        .DeviceDriverProperty = from.DeviceDriverProperty,
        .DeviceNodeProperty = from.DeviceNodeProperty,
        .DevicePortProperty = from.DevicePortProperty,
        .DeviceStatistics = from.DeviceStatistics,
        .DeviceFlashSequenceNumber = from.DeviceFlashSequenceNumber,
        .DeviceNVRAMSequenceNumber = from.DeviceNVRAMSequenceNumber,
        .DeviceAbilityFlags = from.DeviceAbilityFlags,
        .BeaconControlFlags = from.BeaconControlFlags,
        .QoS = from.QoS,
        .QoSType = from.QoSType,
        .ImageSetUpdatingInProgress = from.ImageSetUpdatingInProgress,
        .FlashUpdateInProgress = from.FlashUpdateInProgress,
        .nFlashCapabilities = from.nFlashCapabilities,
        .nFlashUpdateToken = from.nFlashUpdateToken,
    };
    CopyBytes(to.DeviceInitialNVRAM, from.DeviceInitialNVRAM);
    CopyBytes(to.DeviceCurrentNVRAM, from.DeviceCurrentNVRAM);

    MGAPI_SDMTargetList& targets = to.TargetList;
    for (const SDMTarget& target : from.TargetList) {
        CopyTarget(target, AppendRecord(targets.count, targets.firstTarget, targets.lastTarget));
    }
}

MG_UINT32 CheckStructureSizes() { return CheckFCStructureSizes(); }
MG_UINT32 CheckFCStructureSizes() { return MGAPI_SUCCESS; }
MG_UINT32 DummyUtilFunction() { return MGAPI_SUCCESS; }

}  // namespace mgapi
