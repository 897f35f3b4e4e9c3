#include "mgapi/linux/fsw/ct_queries.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "formats/ct.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/terminal.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/osd/os.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using formats::kFabricConfigurationServer;
using formats::kNameServer;
using support::be16;
using support::be32;
using support::BytesOf;
using support::ByteView;
using support::MutableBytesOf;
using support::MutableByteView;
using support::Wwn;

struct Command {
    formats::CtService service;
    uint16_t code;
};

constexpr Command kGftId{kNameServer, 0x0117};
constexpr Command kGffId{kNameServer, 0x011F};
constexpr Command kGidPn{kNameServer, 0x0121};
constexpr Command kGpnFt{kNameServer, 0x0172};
constexpr Command kGnnFt{kNameServer, 0x0173};
constexpr Command kGiel{kFabricConfigurationServer, 0x0101};
constexpr Command kGiet{kFabricConfigurationServer, 0x0111};
constexpr Command kGdid{kFabricConfigurationServer, 0x0112};
constexpr Command kGmid{kFabricConfigurationServer, 0x0113};
constexpr Command kGfn{kFabricConfigurationServer, 0x0114};
constexpr Command kGmal{kFabricConfigurationServer, 0x0116};
constexpr Command kGpl{kFabricConfigurationServer, 0x0118};
constexpr Command kGppn{kFabricConfigurationServer, 0x0122};
constexpr Command kGapnl{kFabricConfigurationServer, 0x0124};
constexpr Command kGps{kFabricConfigurationServer, 0x0126};
constexpr Command kGpsc{kFabricConfigurationServer, 0x0127};
constexpr Command kTraceRoute{kFabricConfigurationServer, 0x0400};
constexpr Command kPing{kFabricConfigurationServer, 0x0401};

constexpr uint32_t kSniaVersion1 = 1;
constexpr uint32_t kSniaVersion2 = 2;

/// Names a port by tag, length and value.
struct PortDescriptor {
    be16 tag = 2;
    be16 length = Wwn::kSize;
    Wwn portName;
};

struct TraceRouteRequest {
    be32 Revision = 1;
    PortDescriptor source, destination;
    be32 Token;
    std::array<char, 8> T10_Vendor_id{'C', 'o', 'r', 'v', 'a', 'n', ' ', ' '};
    std::array<uint8_t, 8> Vendor_Spec{};
    be32 Max_Hop = 50;
};
static_assert(sizeof(CT_IU) + sizeof(TraceRouteRequest) == 68);

struct PingRequest {
    be32 Revision = 1;
    PortDescriptor destination;
    be32 Token;
};
static_assert(sizeof(CT_IU) + sizeof(PingRequest) == 36);

struct Fc4TypesResponse {
    CT_IU sCtHeader;
    uint8_t types[32];
};

struct NameListResponse {
    struct Entry {
        uint8_t Control, PortId[3], Reserved[4], Name[8];
    };
    CT_IU sCtHeader;
    Entry entries[64];
};
static_assert(sizeof(NameListResponse) == 1040);

bool IsAccept(const CT_IU& response) { return response.Command == formats::kCtAccept; }

void LogResponse(const char* name, const CT_IU& response) {
    CoreDebug("%s Command Response 0x%x - Reason Code %x", name, response.Command.value(), response.Reason_Code);
}

HBA_STATUS ReadOwnPort(const char* name, HBA_HANDLE adapter, HBA_PORTATTRIBUTES& port) {
    const HBA_STATUS status = HBA_GetAdapterPortAttributes(adapter, 0, &port);
    if (status != HBA_STATUS_OK) CoreDebug("%s: HBA_GetAdapterPortAttributes - Status  %x", name, status);
    return status;
}

/// The payload that names a port by its address.
be32 PortIdOf(const HBA_PORTATTRIBUTES& port) {
    constexpr uint32_t kAddressMask = 0xFFFFFF;
    return port.PortFcId & kAddressMask;
}

/// Sends one request, and offers the whole of `response` for the answer.
HBA_STATUS Exchange(const char* name, HBA_HANDLE adapter, Command command, ByteView payload, MutableByteView response,
                    uint32_t version = gHbaApiVersion) {
    formats::MSCOMMAND header = formats::CtRequestHeader(command.service, command.code);
    header.MaxRspSize = static_cast<uint16_t>((response.size() - sizeof(CT_IU)) / sizeof(be32));
    support::Bytes request(sizeof header + payload.size());
    MutableByteView(request).write(0, header);
    MutableByteView(request).writeBytes(sizeof header, payload);

    const auto requestSize = static_cast<HBA_UINT32>(request.size());
    auto responseSize = static_cast<HBA_UINT32>(response.size());
    HBA_STATUS status = HBA_STATUS_ERROR;
    if (version == kSniaVersion2) {
        HBA_PORTATTRIBUTES port{};
        if (const HBA_STATUS failure = ReadOwnPort(name, adapter, port)) return failure;
        status =
            HBA_SendCTPassThruV2(adapter, port.PortWWN, request.data(), requestSize, response.data(), &responseSize);
    } else if (version == kSniaVersion1) {
        status = HBA_SendCTPassThru(adapter, request.data(), requestSize, response.data(), responseSize);
    }
    if (status != HBA_STATUS_OK) CoreDebug("%s - Status  %x", name, status);
    return status;
}

/// The response, be it an accept or a reject.
template <typename Response>
std::optional<Response> Ask(const char* name, HBA_HANDLE adapter, Command command, ByteView payload) {
    Response response{};
    if (Exchange(name, adapter, command, payload, MutableBytesOf(response)) != HBA_STATUS_OK) return std::nullopt;
    return response;
}

template <typename Response>
std::optional<Response> Accepted(HBA_HANDLE adapter, Command command, ByteView payload,
                                 const char* name = __builtin_FUNCTION()) {
    std::optional<Response> response = Ask<Response>(name, adapter, command, payload);
    if (!response || IsAccept(response->sCtHeader)) return response;
    LogResponse(name, response->sCtHeader);
    return std::nullopt;
}

HBA_STATUS AskAboutOwnPort(const char* name, HBA_HANDLE adapter, Command command, MutableByteView response) {
    HBA_PORTATTRIBUTES port{};
    if (const HBA_STATUS failure = ReadOwnPort(name, adapter, port)) return failure;
    return Exchange(name, adapter, command, BytesOf(PortIdOf(port)), response, kSniaVersion2);
}

int CountEntries(const NameListResponse& list) {
    constexpr uint8_t kLastEntry = 0x80;
    int count = 0;
    for (const NameListResponse::Entry& entry : list.entries) {
        ++count;
        if ((entry.Control & kLastEntry) != 0) break;
    }
    return count;
}

int ReadSelection() {
    char line[32];
    const int selection = std::fgets(line, sizeof line, stdin) ? LeadingInteger(line) : 0;
    DiscardInput();
    return selection;
}

HBA_STATUS ChooseName(const char* name, HBA_HANDLE adapter, Command command, const char* prompt, Wwn* chosen) {
    constexpr std::array<uint8_t, 4> kFcpPortsOfEveryDomain{0, 0, 0, 8};
    NameListResponse list{};
    if (const HBA_STATUS failure = Exchange(name, adapter, command, kFcpPortsOfEveryDomain, MutableBytesOf(list))) {
        return failure;
    }
    // A reject carries no list, so there is nothing to offer for a choice.
    if (!IsAccept(list.sCtHeader)) {
        LogResponse(name, list.sCtHeader);
        return HBA_STATUS_ERROR;
    }
    if (!chosen) return HBA_STATUS_OK;

    CoreDebug("%s", prompt);
    const int selection = ReadSelection();
    if (selection >= 1 && selection <= CountEntries(list)) {
        *chosen = list.entries[selection - 1].Name;
    } else {
        CoreDebug("Invalid Selection ");
    }
    return HBA_STATUS_OK;
}

void LogExplainedReject(const char* name, const CT_IU& response) {
    CoreDebug("%s Command Response 0x%x - Reason Code %x - Explanation %x", name, response.Command.value(),
              response.Reason_Code, response.Explanation);
}

/// Sends with one token until the fabric gives an answer that is worth keeping, or the retries are used up.
template <typename Send>
auto SendWithRetries(const char* name, Send send) {
    constexpr uint8_t kLogicalError = 3;
    constexpr uint8_t kLogicalBusy = 5;
    constexpr int kRetries = 5;
    constexpr uint32_t kTokens = 65536;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const uint32_t token = static_cast<uint32_t>(std::rand()) % kTokens;

    for (int retries = 0;; ++retries) {
        auto response = send(token);
        if (!response) return response;
        const uint8_t reason = response->sCtHeader.Reason_Code;
        // A trace route's answer also tells how many paths it holds, rejected or not.
        constexpr bool kHasPaths = requires { response->Number_Path_Entries; };
        if constexpr (kHasPaths) {
            CoreDebug("%s Command Response 0x%x - Reason Code %x - Paths %u", name, response->sCtHeader.Command.value(),
                      reason, response->Number_Path_Entries.value());
        } else {
            LogResponse(name, response->sCtHeader);
        }
        if (reason != kLogicalError && reason != kLogicalBusy) {
            CoreDebug("%s Got data:  iStatus:  %x.", name, response->sCtHeader.Command.value());
            CoreDebug("%s Got data:  token:  %x.", name, response->Token.value());
            if constexpr (kHasPaths)
                CoreDebug("%s Got data:  paths:  %u.", name, response->Number_Path_Entries.value());
            return response;
        }
        if (retries == kRetries) return response;
        OSSSleep(1);
    }
}

}  // namespace

std::optional<CT_GID_PN_RESP> GetPortIDFromPortName(HBA_HANDLE adapter, const Wwn& wwpn) {
    return Accepted<CT_GID_PN_RESP>(adapter, kGidPn, wwpn.bytes);
}

std::optional<CT_FC4_RESP> GetPortFC_4_Feautures(HBA_HANDLE adapter, const HBA_PORTATTRIBUTES& discoveredPort) {
    return Accepted<CT_FC4_RESP>(adapter, kGffId, BytesOf(PortIdOf(discoveredPort)));
}

HBA_STATUS GetFC_4_Types(HBA_HANDLE adapter) {
    Fc4TypesResponse response{};
    return AskAboutOwnPort(__func__, adapter, kGftId, MutableBytesOf(response));
}

HBA_STATUS GetFC_4_Feautures(HBA_HANDLE adapter) {
    CT_FC4_RESP response{};
    const HBA_STATUS status = AskAboutOwnPort(__func__, adapter, kGffId, MutableBytesOf(response));
    if (status == HBA_STATUS_OK) LogResponse(__func__, response.sCtHeader);
    return status;
}

HBA_STATUS GetNodeNames(HBA_HANDLE adapter, Wwn* chosen) {
    return ChooseName(__func__, adapter, kGnnFt, "Select the Node Name ", chosen);
}

HBA_STATUS GetPortNames(HBA_HANDLE adapter, Wwn* chosen) {
    return ChooseName(__func__, adapter, kGpnFt, "Select the Port Name ", chosen);
}

std::optional<CT_GIEL_RESP> GetInterconnectElementList(HBA_HANDLE adapter) {
    return Accepted<CT_GIEL_RESP>(adapter, kGiel, {});
}

std::optional<CT_GIET_RESP> GetInterconnectElementType(HBA_HANDLE adapter, const Wwn& name) {
    return Accepted<CT_GIET_RESP>(adapter, kGiet, name.bytes);
}

std::optional<CT_GDID_RESP> GetInterconnectElementDomainID(HBA_HANDLE adapter, const Wwn& name) {
    return Accepted<CT_GDID_RESP>(adapter, kGdid, name.bytes);
}

std::optional<CT_GMID_RESP> GetInterconnectElementManagementAddress(HBA_HANDLE adapter, const Wwn& name) {
    return Accepted<CT_GMID_RESP>(adapter, kGmid, name.bytes);
}

std::optional<CT_GFN_RESP> GetInterconnectElementFabricName(HBA_HANDLE adapter, const Wwn& name) {
    return Accepted<CT_GFN_RESP>(adapter, kGfn, name.bytes);
}

std::optional<CT_GMAL_RESP> GetInterconnectElementManagementAddressList(HBA_HANDLE adapter, const Wwn& name) {
    return Accepted<CT_GMAL_RESP>(adapter, kGmal, name.bytes);
}

std::optional<CT_GPL_RESP> GetInterconnectElementPortType(HBA_HANDLE adapter, const Wwn& name) {
    return Accepted<CT_GPL_RESP>(adapter, kGpl, name.bytes);
}

std::optional<CT_GPPN_RESP> GetInterconnectElementPhyscalPortNumber(HBA_HANDLE adapter, const Wwn& portName) {
    return Accepted<CT_GPPN_RESP>(adapter, kGppn, portName.bytes);
}

std::optional<CT_GAPNL_RESP> GetInterconnectElementAttachedPorts(HBA_HANDLE adapter, const Wwn& portName) {
    return Accepted<CT_GAPNL_RESP>(adapter, kGapnl, portName.bytes);
}

std::optional<CT_GPS_RESP> GetInterconnectElementPortState(HBA_HANDLE adapter, const Wwn& portName) {
    return Accepted<CT_GPS_RESP>(adapter, kGps, portName.bytes);
}

std::optional<CT_GPSC_RESP> GetInterconnectElementPortSpeedCap(HBA_HANDLE adapter, const Wwn& portName) {
    return Accepted<CT_GPSC_RESP>(adapter, kGpsc, portName.bytes);
}

std::optional<CT_RESP_FTR> GetFTRList(HBA_HANDLE adapter, const Wwn& destination, uint32_t token) {
    HBA_PORTATTRIBUTES port{};
    if (ReadOwnPort(__func__, adapter, port) != HBA_STATUS_OK) return std::nullopt;
    const TraceRouteRequest request{
        .source = {.portName = port.PortWWN.wwn}, .destination = {.portName = destination}, .Token = token + 1};
    const auto response = Ask<CT_RESP_FTR>(__func__, adapter, kTraceRoute, BytesOf(request));
    if (!response) return std::nullopt;

    CoreDebug("GetFTRList - Status  %x", HBA_STATUS_OK);
    if (IsAccept(response->sCtHeader)) {
        CoreDebug("GetFTRList: Got %d Paths.", response->Number_Path_Entries.value());
    } else {
        LogExplainedReject(__func__, response->sCtHeader);
    }
    return response;
}

std::optional<CT_RESP_FCP> SendFCP(HBA_HANDLE adapter, const Wwn& destination, uint32_t token) {
    const PingRequest request{.destination = {.portName = destination}, .Token = token};
    const auto response = Ask<CT_RESP_FCP>(__func__, adapter, kPing, BytesOf(request));
    if (response && !IsAccept(response->sCtHeader)) LogExplainedReject(__func__, response->sCtHeader);
    return response;
}

uint32_t CTGetTraceRoutePath(HBA_HANDLE adapter, const Wwn& destination, std::optional<CORE_CT_RESP_FTR>& route) {
    route.reset();
    const auto response = SendWithRetries("CTGetTraceRoutePath: GetFTRList",
                                          [&](uint32_t token) { return GetFTRList(adapter, destination, token); });
    if (!response || !IsAccept(response->sCtHeader) || response->Number_Path_Entries == 0U) {
        CoreDebug("CTGetTraceRoutePath: Failed. \n");
        return kCtQueryFailed;
    }
    // The count is only the fabric's word.
    const uint32_t count = std::min<uint32_t>(response->Number_Path_Entries, std::size(response->Paths));
    const std::span paths(response->Paths, count);
    if (!support::TryAllocate([&] { route = {.Number_Path_Entries = count, .Paths = {paths.begin(), paths.end()}}; })) {
        route.reset();
        CoreDebug("CTGetTraceRoutePath: malloc Failed. \n");
        return kCtQueryFailed;
    }
    CoreDebug("CTGetTraceRoutePath: END. HBA_STATUS_OK\n");
    return HBA_STATUS_OK;
}

uint32_t CTDoFCPing(HBA_HANDLE adapter, const Wwn& destination, std::optional<CORE_CT_RESP_FCP>& reply) {
    reply =
        SendWithRetries("CTDoFCPing: SendFCP", [&](uint32_t token) { return SendFCP(adapter, destination, token); });
    if (reply && IsAccept(reply->sCtHeader)) return HBA_STATUS_OK;
    reply.reset();
    return kCtQueryFailed;
}

}  // namespace mgapi
