// Common-transport requests to the fabric, and extended link services to a remote port.
#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/sd/frame.hpp"
#include "support/memory.hpp"

namespace cvsdm {
namespace {

constexpr uint8_t kElsEcho = 0x10;
// What an echo says when its reply has no room: it names no buffer.
constexpr char kNoMemoryText[] = "): mem alloc failed.";

constexpr size_t kElsCommandWordSize = 4;
constexpr size_t kElsRejectSize = 8;
constexpr size_t kElsReasonOffset = 5;
constexpr SD_UINT32 kMaxElsRequestData = 252;
// The driver's record counts in 16 bits.
constexpr SD_UINT32 kMaxElsReplyData = UINT16_MAX - kElsCommandWordSize;

// EXT_ELS_PT_REQ::ValidMask
constexpr uint16_t kValidPortName = 1;
constexpr uint16_t kValidNodeName = 2;
constexpr uint16_t kValidPortId = 4;

enum class PortIdOrder : uint8_t { kDomainFirst, kDomainLast };

EXT_ELS_PT_REQ ElsDestination(const DESTINATIONADDRESS& address, PortIdOrder order) {
    const auto& name = address.AddressUsing;
    if (address.AddressType == SD_ADDRESS_NODE_WWN) {
        return {.WWNN = std::to_array(name.NodeWWN), .ValidMask = kValidNodeName};
    }
    if (address.AddressType == SD_ADDRESS_PORT_WWN) {
        return {.WWPN = std::to_array(name.PortWWN), .ValidMask = kValidPortName};
    }
    EXT_ELS_PT_REQ destination{.Id = {name.PortID[0], name.PortID[1], name.PortID[2]}, .ValidMask = kValidPortId};
    if (order == PortIdOrder::kDomainLast) std::swap(destination.Id[0], destination.Id[2]);
    return destination;
}

Bytes ElsRequest(const EXT_ELS_PT_REQ& destination, uint8_t command, ByteView payload) {
    Bytes request(sizeof(destination) + kElsCommandWordSize + payload.size());
    const MutableByteView view(request);
    view.write(0, destination);
    view.write(sizeof(destination), command);
    view.writeBytes(sizeof(destination) + kElsCommandWordSize, payload);
    return request;
}

enum class ElsKind : uint8_t { kEcho, kPassThru };

/// `size` is the room at `data`; a reject cuts it to its own length. Neither reply is written past that room, not
/// even the four bytes that an accepted pass-through would count for a smaller buffer.
SD_UINT32 ExchangeEls(const SdCall& call, ElsKind kind, ByteView request, void* data, SD_UINT32& size) {
    const MutableByteView response = Out(data, size);
    Bytes reply;
    if (!support::TryResize(reply, std::max(response.size() + kElsCommandWordSize, kElsRejectSize))) {
        return call.fail(SD_ERR_NO_MEMORY, kind == ElsKind::kPassThru ? "): Resp buf malloc failed." : kNoMemoryText);
    }
    // An echo clears the caller's buffer only once it is sure to be sent: a call that fails for memory leaves it.
    if (kind == ElsKind::kEcho) Clear(response);
    if (const SD_UINT32 failure = call.translate(cvfcapi_send_els_passthru(call.port, request, reply))) return failure;

    if (reply[0] == kElsAccept) {
        if (kind == ElsKind::kPassThru) call.info("): got LS_ACC.");
        CopyBytes(response, ByteView(reply).clamp(kElsCommandWordSize));
        return SD_OK;
    }
    if (reply[0] != kElsReject) return call.fail(SD_ERR_UNKNOWN, "): unexpected reply code=", Hex{reply[0]});

    size = std::min<SD_UINT32>(size, kElsRejectSize);
    response.write(0, kElsReject);
    CopyBytes(response.clamp(kElsReasonOffset), ByteView(reply).clamp(0, kElsRejectSize).clamp(kElsReasonOffset));
    call.error("): got LS_RJT.");
    if (kind == ElsKind::kEcho) return SD_ERR_ELS_REJECTED;
    return call.fail(SD_ERR_ELS_REJECTED, "): Reject reson_code=", Hex{reply[kElsReasonOffset]});
}

}  // namespace

SD_API SD_UINT32 SDSendCTPassThru(int Device, const void* pReqBuffer, SD_UINT32 ReqBufferSize, SD_PVOID pRespBuffer,
                                  SD_UINT32 RespBufferSize) {
    return Serve(__func__, Device, {.after = {{pReqBuffer && pRespBuffer}}}, [&](const SdCall& call) {
        uint32_t length = 0;
        return call.translateAnswer(cvfcapi_send_ct_passthru(call.port, In(pReqBuffer, ReqBufferSize),
                                                             Out(pRespBuffer, RespBufferSize), length));
    });
}

SD_API SD_UINT32 SDSendElsEcho(int Device, SD_UINT16, const DESTINATIONADDRESS* pTargetAddr, const void* pReqData,
                               SD_UINT32 ReqDataSize, SD_PVOID pRespData, SD_PUINT32 pRespDataSize) {
    const bool sizesAgree = pRespDataSize && *pRespDataSize == ReqDataSize && ReqDataSize <= kMaxElsReplyData;
    const SdRules rules{
        .before = {AddressedBy(pTargetAddr, {SD_ADDRESS_NODE_WWN, SD_ADDRESS_PORT_WWN, SD_ADDRESS_PORT_ID}),
                   {sizesAgree && (ReqDataSize == 0 || (pReqData && pRespData)), "): Invalid parameter"}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        Bytes request;
        if (!support::TryAllocate([&] {
                request = ElsRequest(ElsDestination(*pTargetAddr, PortIdOrder::kDomainFirst), kElsEcho,
                                     In(pReqData, ReqDataSize));
            })) {
            return call.fail(SD_ERR_NO_MEMORY, kNoMemoryText);
        }
        return ExchangeEls(call, ElsKind::kEcho, request, pRespData, *pRespDataSize);
    });
}

SD_API SD_UINT32 SDSendElsPassThru(int Device, SD_UINT16, const DESTINATIONADDRESS* pTargetAddr, const void* pReqData,
                                   SD_UINT32 ReqDataSize, SD_PVOID pRespData, SD_PUINT32 pRespDataSize,
                                   SD_UINT8 Opcode) {
    const bool hasRoom = pRespDataSize && *pRespDataSize <= kMaxElsReplyData && (pRespData || *pRespDataSize == 0);
    const SdRules rules{.after = {AddressedBy(pTargetAddr, {SD_ADDRESS_PORT_WWN, SD_ADDRESS_PORT_ID}),
                                  {ReqDataSize != 0 && ReqDataSize <= kMaxElsRequestData, "): invalid parameter."},
                                  {pReqData != nullptr, "): invalid request parameter."},
                                  {hasRoom, "): invalid response parameter."}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        Bytes request;
        if (!support::TryAllocate([&] {
                request = ElsRequest(ElsDestination(*pTargetAddr, PortIdOrder::kDomainLast), Opcode,
                                     In(pReqData, ReqDataSize));
            })) {
            return call.fail(SD_ERR_NO_MEMORY, "): Req buf malloc failed.");
        }
        return ExchangeEls(call, ElsKind::kPassThru, request, pRespData, *pRespDataSize);
    });
}

}  // namespace cvsdm
