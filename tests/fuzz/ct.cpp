// The fabric's answers to Common Transport requests, through the pass-through calls of the HBA API, which this
// program answers with the input.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "mgapi/linux/fsw/ct_queries.hpp"  // with hbaapi.h
#include "mgapi/osd/os.hpp"
#include "tests/fuzz/input.hpp"

namespace {

support::ByteView gAnswer;

// A busy fabric is asked again after a second, so the answers give another reason in its place.
constexpr size_t kReasonCode = offsetof(mgapi::CT_IU, Reason_Code);
constexpr uint8_t kBusyReasons[] = {3, 5};
constexpr uint8_t kOtherReason = 9;

HBA_STATUS Answer(void* response, HBA_UINT32 size) {
    auto* const bytes = static_cast<uint8_t*>(response);
    std::memset(bytes, 0, size);
    std::memcpy(bytes, gAnswer.data(), std::min<size_t>(size, gAnswer.size()));
    if (size > kReasonCode && std::ranges::count(kBusyReasons, bytes[kReasonCode]) != 0)
        bytes[kReasonCode] = kOtherReason;
    return HBA_STATUS_OK;
}

}  // namespace

extern "C" HBA_STATUS HBA_GetAdapterPortAttributes(HBA_HANDLE, HBA_UINT32, HBA_PORTATTRIBUTES* port) {
    *port = {};
    return HBA_STATUS_OK;
}

extern "C" HBA_STATUS HBA_SendCTPassThru(HBA_HANDLE, void*, HBA_UINT32, void* response, HBA_UINT32 size) {
    return Answer(response, size);
}

extern "C" HBA_STATUS HBA_SendCTPassThruV2(HBA_HANDLE, HBA_WWN, void*, HBA_UINT32, void* response, HBA_UINT32* size) {
    return Answer(response, *size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    mgapi::gHbaApiVersion = 1 + (input.byte() & 1);
    gAnswer = input.bytes();
    constexpr HBA_HANDLE kAdapter = 1;
    const support::Wwn name{};
    mgapi::GetFC_4_Types(kAdapter);
    mgapi::GetFC_4_Feautures(kAdapter);
    mgapi::GetPortIDFromPortName(kAdapter, name);
    mgapi::GetInterconnectElementList(kAdapter);
    mgapi::GetInterconnectElementType(kAdapter, name);
    mgapi::GetInterconnectElementDomainID(kAdapter, name);
    mgapi::GetInterconnectElementManagementAddressList(kAdapter, name);
    mgapi::GetInterconnectElementPortType(kAdapter, name);
    mgapi::GetInterconnectElementPhyscalPortNumber(kAdapter, name);
    mgapi::GetInterconnectElementPortState(kAdapter, name);
    mgapi::GetInterconnectElementAttachedPorts(kAdapter, name);
    mgapi::GetInterconnectElementFabricName(kAdapter, name);
    mgapi::GetInterconnectElementPortSpeedCap(kAdapter, name);
    std::optional<mgapi::CORE_CT_RESP_FTR> route;
    mgapi::CTGetTraceRoutePath(kAdapter, name, route);
    std::optional<mgapi::CORE_CT_RESP_FCP> reply;
    mgapi::CTDoFCPing(kAdapter, name, reply);
    return 0;
}
