// The HP/Compaq API's table, and the handlers that it has in common with the SNIA API.
#include "cvsdm/snia/adapters.hpp"

#include <cvsdm/cpqfc.h>

#include "cvsdm/driver/queries.hpp"
#include "cvsdm/driver/shared_data.hpp"
#include "cvsdm/snia/attributes.hpp"

char Lynth_Version[80] = "LYNTH LIB VERSION v2.03-beta";

namespace cvsdm {
namespace {

static_assert(offsetof(CPQFC_ADAPTERATTRIBUTES, SubsystemID) == sizeof(HBA_ADAPTERATTRIBUTES));

constexpr QueryTexts kQueryTexts{.failed = "): vmkMgmt failed. stat=", .busy = "): driver returned busy."};

HBA_STATUS JudgeLoad(const Trace& trace, uint64_t result) {
    if (!IsSharedDataReady()) return HBA_STATUS_ERROR;
    if (result == kDriverBusy) return trace.fail(HBA_STATUS_ERROR_NOT_SUPPORTED, ": load failed. ret=", result);
    return result == kDriverOk ? HBA_STATUS_OK : HBA_STATUS_ERROR;
}

void AddPciIdentity(const cv_hw_info& adapter, CPQFC_ADAPTERATTRIBUTES& attributes) {
    attributes.VendorSpecificID = HBA_UINT32{adapter.device_id} << 16 | adapter.vendor_id;
    attributes.SubsystemID = HBA_UINT32{adapter.sub_system_id} << 16 | adapter.sub_vendor_id;
    attributes.BusID = static_cast<HBA_UINT8>(adapter.pci_bus_num);
    attributes.DevFuncID = static_cast<HBA_UINT8>(adapter.pci_dev_num << 3 | adapter.pci_func_num);
    attributes.DomainID = static_cast<HBA_UINT8>(adapter.pci_domain_num);
}

HBA_STATUS DescribeAdapter(const char* function, HBA_HANDLE handle, CPQFC_ADAPTERATTRIBUTES* attributes) {
    return Handle(function, handle, {.after = {{attributes != nullptr}}}, [&](const HbaCall& call) -> HBA_STATUS {
        const MutableByteView record = MutableBytesOf(*attributes);
        auto standard = record.read<HBA_ADAPTERATTRIBUTES>().value();
        if (const HBA_STATUS failure = GetAdapterAttributes(call, standard, kQueryTexts)) return failure;
        record.write(0, standard);
        AddPciIdentity(call.port.adapter(), *attributes);
        return HBA_STATUS_OK;
    });
}

}  // namespace

SD_API HBA_STATUS CPQFC_RegisterLibrary(CPQFC_EntryPoints* entrypoints) {
    if (!entrypoints) return HBA_STATUS_ERROR_ARG;
    *entrypoints = {
        .GetVersionHandler = CPQFC_GetVersion,
        .LoadLibraryHandler = CPQFC_LoadLibrary,
        .FreeLibraryHandler = CPQFC_FreeLibrary,
        .GetNumberOfAdaptersHandler = CPQFC_GetNumberOfAdapters,
        .GetAdapterNameHandler = CPQFC_GetAdapterName,
        .OpenAdapterHandler = CPQFC_OpenAdapter,
        .CloseAdapterHandler = CPQFC_CloseAdapter,
        .GetAdapterAttributesHandler = CPQFC_GetAdapterAttributes,
        .GetAdapterPortAttributesHandler = CPQFC_GetAdapterPortAttributes,
        .GetDiscoveredPortAttributesHandler = CPQFC_GetDiscoveredPortAttributes,
        .GetAdapterAttributes2Handler = CPQFC_GetAdapterAttributes2,
        .SendScsiCommandHandler = CPQFC_SendScsiCommand,
        .QosEnableHandler = CPQFC_QosEnable,
        .QosDisableHandler = CPQFC_QosDisable,
        .QosGetConfigHandler = CPQFC_QosGetConfig,
        .QosSetConfigHandler = CPQFC_QosSetConfig,
        .NpivQosCompRegisterHandler = CPQFC_NpivQosCompRegister,
        .NpivQosGetCapHandler = CPQFC_NpivQosGetCap,
        .NpivSetQosHandler = CPQFC_NpivSetQos,
        .NpivGetQosHandler = CPQFC_NpivGetQos,
        .NpivEnableQosHandler = CPQFC_NpivEnableQos,
        .NpivDisableQosHandler = CPQFC_NpivDisableQos,
        .NpivQosGetPerfHandler = CPQFC_NpivQosGetPerf,
        .NpivQosTuneSloHandler = CPQFC_NpivQosTuneSlo,
        .NpivQosGetListHandler = CPQFC_NpivQosGetList,
    };
    return HBA_STATUS_OK;
}

SD_API HBA_UINT32 CPQFC_GetVersion() { return cvhba_GetVersion(); }

SD_API HBA_STATUS CPQFC_LoadLibrary() { return LoadVendorLibrary(__func__, JudgeLoad); }

SD_API HBA_STATUS CPQFC_FreeLibrary() { return FreeVendorLibrary(__func__); }

SD_API HBA_UINT32 CPQFC_GetNumberOfAdapters() { return CountAdapters(__func__, false); }

SD_API HBA_STATUS CPQFC_GetAdapterName(HBA_UINT32 adapterindex, char* adaptername) {
    return NameAdapter(__func__, adapterindex, adaptername, HBA_STATUS_ERROR);
}

SD_API HBA_HANDLE CPQFC_OpenAdapter(char* adaptername) {
    return OpenAdapter(__func__, adaptername,
                       {.entered = ": adapter_name=", .noInstance = ": instance num not found, status=1"});
}

SD_API void CPQFC_CloseAdapter(HBA_HANDLE handle) { CloseAdapter(__func__, handle, "): close adapter failed."); }

SD_API HBA_STATUS CPQFC_GetAdapterAttributes(HBA_HANDLE handle, CPQFC_ADAPTERATTRIBUTES* attributes) {
    return DescribeAdapter(__func__, handle, attributes);
}

SD_API HBA_STATUS CPQFC_GetAdapterAttributes2(HBA_HANDLE handle, CPQFC_ADAPTERATTRIBUTES* attributes) {
    return DescribeAdapter(__func__, handle, attributes);
}

SD_API HBA_STATUS CPQFC_GetAdapterPortAttributes(HBA_HANDLE handle, HBA_UINT32, CPQFC_PORTATTRIBUTES* attributes) {
    return Handle(__func__, handle, {.after = {{attributes != nullptr}}},
                  [&](const HbaCall& call) { return GetPortAttributes(call, *attributes, kQueryTexts); });
}

// Unlike its SNIA twin, this takes no answer that comes with an overrun or underrun.
SD_API HBA_STATUS CPQFC_GetDiscoveredPortAttributes(HBA_HANDLE handle, HBA_UINT32, HBA_UINT32 discoveredportindex,
                                                    CPQFC_PORTATTRIBUTES* attributes) {
    return Handle(__func__, handle, {.after = {{attributes != nullptr}}}, [&](const HbaCall& call) -> HBA_STATUS {
        cv_disc_port_op_data data{};
        const DriverStatus status = QueryRemotePort(call.port, discoveredportindex, data);
        if (status != kDriverOk) return QueryFailure(call, status, kQueryTexts);
        cvfccapi_copy_discport_attributes(data, *attributes);
        return HBA_STATUS_OK;
    });
}

}  // namespace cvsdm
