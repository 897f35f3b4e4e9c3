// Quality of service for NPIV virtual ports. The driver reads the records; only their headers are checked here.
#include <cvsdm/cpqfc.h>

#include "cvsdm/driver/qos.hpp"
#include "cvsdm/snia/frame.hpp"

namespace cvsdm {
namespace {

static_assert(sizeof(HP_NPIV_QOS_PROP) == 22 && sizeof(HP_NPIV_QOS_CAP) == 54 && sizeof(HP_NPIV_QOS_VP) == 32);
static_assert(sizeof(HP_NPIV_QOS_PARAM) == sizeof(EXT_HOST_SIDE_QOS_PARAM));
static_assert(sizeof(HP_NPIV_QOS_PERF) == sizeof(EXT_HOST_SIDE_QOS_PERF));

constexpr HBA_UINT16 kComponentAdapter = 1;
constexpr HBA_UINT16 kCapabilityPriority = 1;
constexpr const char* kNullBuffer = "): NULL buffer.";

/// Handle for a request that the older chips take on a port of `interfaceType`.
template <typename Body>
HBA_STATUS HandleNpiv(const char* function, HBA_HANDLE handle, uint16_t interfaceType, const HbaRules& rules,
                      Body&& body) {
    return Handle(function, handle, rules, [&](const HbaCall& call) -> HBA_STATUS {
        if (!call.port.isIn(kOlderChips)) return call.fail(HBA_STATUS_ERROR_NOT_SUPPORTED, "): HBA not supported.");
        if (call.port.interface_type == interfaceType) return body(call);
        if (call.port.isPhysical()) return call.fail(HBA_STATUS_ERROR_ARG, "): Not supported for physical port.");
        return call.fail(HBA_STATUS_ERROR_ARG, "): Not supported for virtual port.");
    });
}

template <typename Record>
Check CheckHeader(const Record* record) {
    if (!record) return {false, kNullBuffer};
    if (!BytesOf(record->Signature).matches(0, HP_NPIV_QOS_SIGNATURE)) return {false, ": Invalid Signature."};
    return {record->Version == HP_QOS_VERSION, ": Invalid header version."};
}

/// Stores `answer` with the header that every record has.
template <typename Record>
HBA_STATUS Answer(Record& record, const Record& answer) {
    record = answer;
    CopyBytes(MutableBytesOf(record.Signature), support::TextBytes(HP_NPIV_QOS_SIGNATURE));
    record.Version = HP_QOS_VERSION;
    return HBA_STATUS_OK;
}

/// Serves a request, through the physical port, about the virtual port that `record` names.
template <typename Record, typename Body>
HBA_STATUS HandleForVirtualPort(const char* function, HBA_HANDLE handle, const Record* record, Body&& body) {
    return HandleNpiv(function, handle, kInterfacePhysical, {.before = {CheckHeader(record)}},
                      [&](const HbaCall& call) {
                          if (cvfcapi_get_vport_from_wwn(call.port, record->WWNN, record->WWPN)) return body(call);
                          return call.fail(HBA_STATUS_ERROR_ARG, "): Invalid vport WWNN/WWPN.");
                      });
}

HBA_STATUS SetServiceLevel(const char* function, HBA_HANDLE handle, const HP_NPIV_QOS_PARAM* parameters) {
    return HandleForVirtualPort(function, handle, parameters, [&](const HbaCall& call) {
        return call.translate(cvfcapi_set_npiv_qos_config(call.port, BytesOf(*parameters)),
                              "): set driver cache failed. status=");
    });
}

HBA_STATUS SwitchQos(const char* function, HBA_HANDLE handle, bool enable, const char* text) {
    return HandleNpiv(function, handle, kInterfacePhysical, {}, [&](const HbaCall& call) {
        return call.translate(cvfcapi_enable_disable_npiv_qos(call.port, enable ? 1 : 0), text);
    });
}

}  // namespace

SD_API HBA_STATUS CPQFC_NpivQosCompRegister(HBA_HANDLE handle, HP_NPIV_QOS_PROP* properties) {
    const HbaRules rules{.after = {{properties != nullptr, kNullBuffer}}};
    return HandleNpiv(__func__, handle, kInterfaceVirtual, rules, [&](const HbaCall& call) {
        const cv_hw_info& adapter = call.port.adapter();
        return Answer(*properties,
                      {.CompType = kComponentAdapter, .VendorId = adapter.vendor_id, .DeviceId = adapter.device_id});
    });
}

SD_API HBA_STATUS CPQFC_NpivQosGetCap(HBA_HANDLE handle, HP_NPIV_QOS_CAP* capabilities) {
    const HbaRules rules{.after = {{capabilities != nullptr, kNullBuffer}}};
    return HandleNpiv(__func__, handle, kInterfaceVirtual, rules, [&](const HbaCall&) {
        return Answer(*capabilities, {.NumOfCap = 1, .Cap = {kCapabilityPriority}});
    });
}

SD_API HBA_STATUS CPQFC_NpivSetQos(HBA_HANDLE handle, HP_NPIV_QOS_PARAM* parameters) {
    return SetServiceLevel(__func__, handle, parameters);
}

SD_API HBA_STATUS CPQFC_NpivQosTuneSlo(HBA_HANDLE handle, HP_NPIV_QOS_PARAM* parameters) {
    return SetServiceLevel(__func__, handle, parameters);
}

SD_API HBA_STATUS CPQFC_NpivGetQos(HBA_HANDLE handle, HP_NPIV_QOS_PARAM* parameters) {
    return HandleForVirtualPort(__func__, handle, parameters, [&](const HbaCall& call) {
        return call.translateComplete(cvfcapi_get_npiv_qos_config(call.port, MutableBytesOf(*parameters)),
                                      "): get driver cache failed. status=");
    });
}

SD_API HBA_STATUS CPQFC_NpivQosGetPerf(HBA_HANDLE handle, HP_NPIV_QOS_PERF* performance) {
    return HandleForVirtualPort(__func__, handle, performance, [&](const HbaCall& call) {
        return call.translateComplete(cvfcapi_get_npiv_qos_perf(call.port, MutableBytesOf(*performance)),
                                      "): get npiv qos perf failed. status=");
    });
}

SD_API HBA_STATUS CPQFC_NpivEnableQos(HBA_HANDLE handle) {
    return SwitchQos(__func__, handle, true, "): enable npiv qos failed. status=");
}

SD_API HBA_STATUS CPQFC_NpivDisableQos(HBA_HANDLE handle) {
    return SwitchQos(__func__, handle, false, "): disable npiv qos failed. status=");
}

SD_API HBA_STATUS CPQFC_NpivQosGetList(HBA_HANDLE handle, HP_NPIV_QOS_LIST* list) {
    const HbaRules rules{
        .before = {CheckHeader(list), {list && list->NumOfEntries != 0, ": Invalid number of entries."}}};
    return HandleNpiv(__func__, handle, kInterfacePhysical, rules, [&](const HbaCall& call) {
        const size_t size = offsetof(HP_NPIV_QOS_LIST, Vp) + list->NumOfEntries * sizeof(HP_NPIV_QOS_VP);
        return call.translateComplete(cvfcapi_get_npiv_qos_list(call.port, Out(list, size)),
                                      "): get npiv qos list failed. status=");
    });
}

}  // namespace cvsdm
