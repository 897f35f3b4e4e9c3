#include "mgapi/core/fabric.hpp"

#include <algorithm>

#include "formats/ct.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using formats::CtRequestHeader;
using formats::kFabricConfigurationServer;
using formats::MSCOMMAND;
using formats::RESPONSEPAYLOAD;
using support::be16;
using support::be32;
using support::Wwn;

constexpr uint16_t kGetElementList = 0x0101;       // GIEL
constexpr uint16_t kGetElementListRetry = 0x0100;  // for switches that do not know the first
constexpr uint16_t kGetDomainId = 0x0112;          // GDID
constexpr uint16_t kGetFabricPortName = 0x011C;    // GFPN_ID
constexpr uint16_t kGetPortName = 0x0112;          // GPN_ID

constexpr uint8_t kElsReadDiagnosticParameters = 0x18;
constexpr uint8_t kElsLinkCableBeacon = 0x81;
constexpr size_t kRdpResponseSize = 508;
constexpr size_t kLcbResponseSize = 8;
constexpr DESTINATIONADDRESS kFabricPort{.AddressType = SD_ADDRESS_PORT_ID,
                                         .AddressUsing = {.PortID = {0xFF, 0xFF, 0xFE}}};

struct ElementListReply {
    RESPONSEPAYLOAD Header;
    be32 Count;
    std::array<_MS_IED, 255> Elements;
    uint8_t Rest[8];
};
static_assert(sizeof(ElementListReply) == 3088);

/// The GDID request, and below it the reply.
struct SNS_CMD_GPNID {
    MSCOMMAND Header;
    std::array<uint8_t, 8> Name;
};
static_assert(sizeof(SNS_CMD_GPNID) == 24);

struct _SNS_GPNID_RESP {
    RESPONSEPAYLOAD Header;
    uint8_t Reserved, DomainID, Reserved2[2];
};
static_assert(sizeof(_SNS_GPNID_RESP) == 20);

/// The request of GFPN_ID and GPN_ID.
struct SNS_CMD_GFPN {
    MSCOMMAND Header;
    uint8_t Reserved;
    PortId Pid;
};
static_assert(sizeof(SNS_CMD_GFPN) == 20);

struct PortNameReply {
    RESPONSEPAYLOAD Header;
    uint8_t Name[8];
    uint8_t Rest[56];
};
static_assert(sizeof(PortNameReply) == 80);

struct _RDP_REQUEST {
    be32 DescriptorListLen = 12;
    be32 DescriptorTag = 3;  // N_Port ID
    be32 DescriptorLen = 4;
    uint8_t Reserved = 0;
    PortId Pid;
};
static_assert(sizeof(_RDP_REQUEST) == 16);

struct LcbPayload {
    uint8_t SubCommand, Reserved[2], Capability, Status, Frequency;
    be16 Duration;
};
static_assert(sizeof(LcbPayload) == 8);

template <typename Request, typename Reply>
SD_UINT32 SendCt(const SDMDevice& device, const Request& request, Reply& reply) {
    return SDSendCTPassThru(device.DeviceHandle, &request, sizeof request, &reply, sizeof reply);
}

bool IsAccepted(const RESPONSEPAYLOAD& header) {
    if (header.wResponseCode == formats::kCtAccept) return true;
    CoreDebug("CT request not accepted: response 0x%x, reason 0x%x, explanation 0x%x", header.wResponseCode.value(),
              header.cReasonCode, header.cExplanationCode);
    return false;
}

struct ElementList {
    int status = kSuccess;
    bool accepted = false;
    std::vector<Wwn> names;  ///< sorted
};

ElementList FetchElementList(const SDMDevice& device) {
    ElementListReply reply{};
    const SD_UINT32 status = SendCt(device, CtRequestHeader(kFabricConfigurationServer, kGetElementList), reply);
    if (status == SD_ERR_GS_NOT_SUPPORTED) {
        if (SendCt(device, CtRequestHeader(kFabricConfigurationServer, kGetElementListRetry), reply) != SD_OK) {
            return {.status = kCoreFailure};
        }
    } else if (status != SD_OK) {
        return {.status = static_cast<int>(status)};
    }
    if (!IsAccepted(reply.Header)) return {};

    const std::span elements(reply.Elements.data(), std::min<size_t>(reply.Count, reply.Elements.size()));
    std::ranges::sort(elements, [](const _MS_IED& a, const _MS_IED& b) { return CoreCompareIEPortName(a, b) < 0; });
    ElementList list{.accepted = true};
    for (const _MS_IED& element : elements) list.names.push_back(Wwn::fromBytes(element.cIEWWN));
    return list;
}

/// Empty when the switch does not tell. Such a switch is passed over: carrying the domain of the switch asked before
/// it, or 0 for the first, would make it the principal or the attached switch by mistake.
std::optional<uint8_t> DomainOf(const SDMDevice& device, const Wwn& element) {
    std::optional<uint8_t> domain;
    CoreGetSwitchDomainID(device, element, domain);
    return domain;
}

int AskNameServer(const SDMDevice* device, uint16_t command, Wwn& name) {
    if (device == nullptr) return kCoreFailure;
    const SNS_CMD_GFPN request{.Header = CtRequestHeader(formats::kNameServer, command), .Pid = device->portId()};
    PortNameReply reply{};
    if (SendCt(*device, request, reply) != SD_OK) return kCoreFailure;
    if (IsAccepted(reply.Header)) name = reply.Name;
    return kSuccess;
}

SD_UINT32 SendEls(const SDMDevice& device, const DESTINATIONADDRESS& destination, uint8_t opcode,
                  support::ByteView payload, size_t responseSize, std::vector<uint8_t>& response) {
    std::vector<uint8_t> reply(responseSize);
    SD_UINT32 size = reply.size();
    const SD_UINT32 status = SDSendElsPassThru(device.DeviceHandle, kOnlyPort, &destination, payload.data(),
                                               payload.size(), reply.data(), &size, opcode);
    if (status != SD_OK) return status;
    reply.resize(std::min<size_t>(size, reply.size()));
    CoreHexDump(reply);
    response = std::move(reply);
    return SD_OK;
}

}  // namespace

int CoreCompareIEPortName(const _MS_IED& a, const _MS_IED& b) {
    return std::memcmp(a.cIEWWN.data(), b.cIEWWN.data(), a.cIEWWN.size());
}

int CoreGetSwitchDomainID(const SDMDevice& device, const Wwn& elementName, std::optional<uint8_t>& domainId) {
    const SNS_CMD_GPNID request{CtRequestHeader(kFabricConfigurationServer, kGetDomainId), elementName.bytes};
    _SNS_GPNID_RESP reply{};
    const SD_UINT32 status = SendCt(device, request, reply);
    if (status == SD_OK && IsAccepted(reply.Header)) domainId = reply.DomainID;
    return status == SD_ERR_GS_NOT_SUPPORTED ? kCoreFailure : static_cast<int>(status);
}

int CoreGetPrincipalFabricWWN(const SDMDevice* device, Wwn& wwn) {
    if (device == nullptr) return kCoreFailure;
    const ElementList elements = FetchElementList(*device);
    if (!elements.accepted) return elements.status;

    wwn = elements.names.empty() ? Wwn() : elements.names.front();
    std::optional<uint8_t> lowest;
    for (const Wwn& name : elements.names) {
        const auto domain = DomainOf(*device, name);
        if (domain && (!lowest || *domain < *lowest)) {
            lowest = domain;
            wwn = name;
        }
    }
    return kSuccess;
}

int CoreGetAttachedSwitchFabricWWN(const SDMDevice* device, Wwn& wwn) {
    if (device == nullptr) return kCoreFailure;
    const ElementList elements = FetchElementList(*device);
    if (!elements.accepted) return elements.status;

    wwn = Wwn();
    for (const Wwn& name : elements.names) {
        if (DomainOf(*device, name) == device->portId().front()) wwn = name;
    }
    return kSuccess;
}

int CoreGetAdjacentFabricWWN(const SDMDevice* device, Wwn& wwn) {
    return AskNameServer(device, kGetFabricPortName, wwn);
}

int CoreGetAdjacentAdapterPortName(const SDMDevice* device, Wwn& wwn) {
    return AskNameServer(device, kGetPortName, wwn);
}

int CoreUpdateFabricWWN() {
    int result = kSuccess;
    for (SDMDevice& device : GetDeviceList()) {
        DEVICEPORTPROPERTY& port = device.DevicePortProperty;
        Wwn principal;
        if (CoreGetPrincipalFabricWWN(&device, principal) == kSuccess) principal.copyTo(port.PrincipalFabricWWN);
        Wwn adjacent;
        result = CoreGetAdjacentFabricWWN(&device, adjacent);
        if (result == kSuccess) adjacent.copyTo(port.AdjacentFabricWWN);
    }
    return result;
}

int CoreGetDestinationAddressType(const SDMDevice* device, const Wwn& wwn) {
    const bool isSwitch = device == nullptr || std::ranges::binary_search(FetchElementList(*device).names, wwn);
    return isSwitch ? kDestinationFabricController : kDestinationTargetDevice;
}

SD_UINT32 SendRdpRequest(const SDMDevice& device, const DESTINATIONADDRESS& destination, const PortId& portId,
                         std::vector<uint8_t>& response) {
    const _RDP_REQUEST request{.Pid = portId};
    return SendEls(device, destination, kElsReadDiagnosticParameters, support::BytesOf(request), kRdpResponseSize,
                   response);
}

SD_UINT32 SendRdpToSwitch(int handle, const PortId& portId, uint8_t* response, uint32_t* size) {
    const _RDP_REQUEST request{.Pid = portId};
    return SDSendElsPassThru(handle, kOnlyPort, &kFabricPort, &request, sizeof request, response, size,
                             kElsReadDiagnosticParameters);
}

SD_UINT32 CoreELSendRDP(const SDMDevice* device, std::vector<uint8_t>& response) {
    if (device == nullptr) return SD_ERR_UNKNOWN;
    DEVICEPORTPROPERTY port{};
    if (const SD_UINT32 status = SDGetHbaDevicePortProperty(device->DeviceHandle, kOnlyPort, &port)) return status;
    return SendRdpRequest(*device, kFabricPort, std::to_array(port.PortID), response);
}

SD_UINT32 CoreELSendLCB(const SDMDevice* device, const _LCB_REQUEST& request, std::vector<uint8_t>& response) {
    if (device == nullptr) return SD_ERR_UNKNOWN;
    const LcbPayload payload{.SubCommand = request.SubCommand,
                             .Capability = request.Capability,
                             .Status = request.Status,
                             .Frequency = request.Frequency,
                             .Duration = request.Duration};
    return SendEls(*device, kFabricPort, kElsLinkCableBeacon, support::BytesOf(payload), kLcbResponseSize, response);
}

}  // namespace mgapi
