// Extended link services (FC-LS), and the callback that carries them and CT requests.
#include <algorithm>

#include "platform/sim/driver/fabric.hpp"
#include "platform/sim/driver/transceiver.hpp"

namespace cvsim {
namespace {

using namespace cvsdm;
using support::be16;
using support::be32;

constexpr uint8_t kEcho = 0x10;
constexpr uint8_t kReadDiagnosticParameters = 0x18;
constexpr uint8_t kLinkCableBeacon = 0x81;

constexpr uint8_t kLogicalError = 0x03;
constexpr uint8_t kUnableToPerform = 0x09;
constexpr uint8_t kNotSupported = 0x0B;

constexpr uint32_t kFabricPortAddress = 0xFFFFFE;
constexpr uint32_t kFabricControllerAddress = 0xFFFFFD;

enum class Responder { Nobody, Switch, Device };

Payload Accept() { return Payload().add(Octets<4>{0x02}); }

Payload Reject(uint8_t reason) { return Payload().add(Octets<8>{0x01, 0, 0, 0, 0, reason}); }

/// Callers give a port id in either byte order, so both are tried.
bool Addresses(const EXT_ELS_PT_REQ& to, const Wwn& wwnn, const Wwn& wwpn, uint32_t portId) {
    constexpr uint16_t kByPortName = 1;
    constexpr uint16_t kByNodeName = 2;
    constexpr uint16_t kByPortId = 4;
    const Octets<4> id = AddressBytes(portId);
    switch (to.ValidMask) {
        case kByPortName: return to.WWPN == wwpn.bytes;
        case kByNodeName: return to.WWNN == wwnn.bytes;
        case kByPortId: return to.Id == Octets<4>{id[3], id[2], id[1]} || to.Id == Octets<4>{id[1], id[2], id[3]};
        default: return false;
    }
}

Responder FindResponder(const Call& call, const EXT_ELS_PT_REQ& to) {
    const auto isAddressed = [&](const NPort& port) { return Addresses(to, port.wwnn, port.wwpn, port.portId); };
    if (call.findLoginIf([&](const Login& login) { return isAddressed(login.target); })) return Responder::Device;
    if (!call.isOnFabric()) return Responder::Nobody;
    const uint8_t area = AddressBytes(call.port().portId)[2];
    for (const Switch& element : call.description().fabric.switches) {
        if (Addresses(to, element.name, element.name, kFabricControllerAddress) ||
            Addresses(to, element.name, SwitchPortName(element, area), kFabricPortAddress)) {
            return Responder::Switch;
        }
    }
    const bool loggedIn =
        std::ranges::any_of(Attachments(call.host), [&](const Attachment& at) { return isAddressed(*at.device); });
    return loggedIn ? Responder::Device : Responder::Nobody;
}

/// The switch's view of the link to an adapter's port. Its transceiver is the twin of the port's.
Payload DiagnosticDescriptors(const Call& call, const Attachment& at) {
    constexpr uint32_t kRequestInformation = 0x00000001;
    constexpr uint32_t kSfpDiagnostics = 0x00010000;
    constexpr uint32_t kPortSpeed = 0x00010001;
    constexpr uint32_t kLinkErrors = 0x00010002;
    constexpr uint32_t kPortNames = 0x00010003;
    constexpr uint32_t kFecStatus = 0x00010005;
    constexpr uint32_t kBufferCredits = 0x00010006;
    constexpr uint32_t kOpticalElement = 0x00010007;
    constexpr uint32_t kOpticalProduct = 0x00010008;
    constexpr uint16_t kShortWaveOpticalSfpPlus = 0x0051;
    constexpr uint32_t kFibreChannelPhy = 0x40000000;
    constexpr std::array<be32, 3> kCreditsAndRoundTrip{20, 12, 240};
    constexpr int kElementTypeShift = 28;

    Transceiver twin = call.port().transceiver;
    twin.pages.clear();
    const TransceiverPages memory = PagesOf(call.adapter(), twin);
    const ByteView pages(memory);
    const Switch& element = call.description().fabric.switches[at.switchIndex];
    const auto count = [&](Counter counter) { return be32(static_cast<uint32_t>(at.device->counters[counter])); };
    Payload list;
    const auto add = [&](uint32_t tag, const Payload& value) {
        list.add(be32(tag), be32(static_cast<uint32_t>(value.size()))).addBytes(value.view());
    };

    using enum Counter;
    add(kRequestInformation, Payload().add(Octets<4>{kReadDiagnosticParameters}));
    add(kSfpDiagnostics, Payload()
                             .addBytes(pages.clamp(sff::kReadings, sff::kSensorCount * sizeof(be16)))
                             .add(be16(kShortWaveOpticalSfpPlus)));
    add(kPortSpeed,
        Payload().add(be16(FabricSpeedCapabilities(call.adapter().maxSpeed)), be16(FabricSpeedBit(at.speed))));
    add(kLinkErrors, Payload().add(count(LinkFailures), count(LossOfSync), count(LossOfSignal), count(ProtocolErrors),
                                   count(InvalidWords), count(InvalidCrc), be32(kFibreChannelPhy)));
    add(kPortNames, Payload().add(element.name, SwitchPortName(element, at.switchPort)));
    add(kPortNames, Payload().add(at.device->wwnn, at.device->wwpn));
    add(kFecStatus, Payload().add(count(FecCorrected), count(FecUncorrected)));
    add(kBufferCredits, Payload().add(kCreditsAndRoundTrip));
    for (uint32_t sensor = 0; sensor < sff::kSensorCount; ++sensor) {
        const ByteView thresholds =
            pages.clamp(sff::kThresholds + sensor * sff::kThresholdsPerSensor, sff::kThresholdsPerSensor);
        add(kOpticalElement, Payload().addBytes(thresholds).add(be32((sensor + 1) << kElementTypeShift)));
    }
    add(kOpticalProduct, Payload()
                             .addBytes(pages.clamp(sff::kVendorName, sff::kTextWidth))
                             .addBytes(pages.clamp(sff::kPartNumber, sff::kTextWidth))
                             .addBytes(pages.clamp(sff::kSerialNumber, sff::kTextWidth))
                             .addBytes(pages.clamp(sff::kRevision, sff::kRevisionWidth))
                             .addBytes(pages.clamp(sff::kDateCode, sff::kDateWidth)));
    return list;
}

Payload ReadDiagnosticParameters(const Call& call, ByteView payload) {
    struct Request {
        be32 listLength, tag, length, portId;
    };
    constexpr uint32_t kPortIdTag = 3;
    const std::optional<Request> request = payload.read<Request>();
    if (!request || request->listLength != sizeof(Request) - sizeof(be32) || request->tag != kPortIdTag ||
        request->length != sizeof(be32)) {
        return Reject(kLogicalError);
    }
    for (const Attachment& at : Attachments(call.host)) {
        if (at.device->portId != request->portId) continue;
        const Payload list = DiagnosticDescriptors(call, at);
        return Accept().add(be32(static_cast<uint32_t>(list.size()))).addBytes(list.view());
    }
    return Reject(kUnableToPerform);
}

Payload AnswerElsRequest(const Call& call, Responder responder, ByteView frame) {
    constexpr size_t kCommandWord = 4;
    constexpr size_t kBeaconRequestSize = 8;
    if (frame.size() < kCommandWord) return Reject(kLogicalError);
    const ByteView payload = frame.clamp(kCommandWord);
    if (frame[0] == kEcho) return Accept().addBytes(payload);
    if (responder != Responder::Switch) return Reject(kNotSupported);
    switch (frame[0]) {
        case kReadDiagnosticParameters: return ReadDiagnosticParameters(call, payload);
        case kLinkCableBeacon:
            return payload.size() == kBeaconRequestSize ? Accept().addBytes(payload) : Reject(kLogicalError);
        default: return Reject(kNotSupported);
    }
}

}  // namespace

Status ServeMsiocbPassthru(const Call& call, cv_msiocb_passthru_cb& request) {
    cv_msiocb_passthru_data& data = request.data;
    const MutableByteView buffer(data.data_buffer);
    Payload answer;
    if (request.sub_code == kPassthruCt) {
        if (!call.isOnFabric()) return Status::NoManagementServer;
        answer = AnswerCtRequest(call, buffer.first(data.request_length));
    } else if (request.sub_code == kPassthruEls) {
        if (data.request_length < sizeof data.els_pt_req) return Status::InvalidParameter;
        const Responder responder = FindResponder(call, data.els_pt_req);
        if (responder == Responder::Nobody) return Status::DeviceNotFound;
        answer = AnswerElsRequest(call, responder, buffer.first(data.request_length - sizeof data.els_pt_req));
    } else {
        return Status::InvalidSubCode;
    }
    const MutableByteView room = buffer.first(data.response_length);
    std::ranges::fill(room, 0);
    data.response_length = static_cast<uint16_t>(support::CopyBytes(room, answer.view()));
    return Status::Ok;
}

Status ServeSendRnid(const Call& call, cv_send_els_rnid_cb& request) {
    constexpr uint16_t kByNodeName = 1;
    constexpr uint16_t kByPortName = 2;
    constexpr uint8_t kTopologyDiscovery = 0xDF;
    constexpr uint32_t kStorageSubsystem = 0x0B;
    const EXT_FC_ADDR& to = request.rnid_req.Addr;
    if ((to.Type != kByNodeName && to.Type != kByPortName) || request.rnid_req.DataFormat != kTopologyDiscovery) {
        return Status::InvalidParameter;
    }
    const std::optional<Login> login = call.findLoginIf([&](const Login& candidate) {
        return (to.Type == kByNodeName ? candidate.target.wwnn : candidate.target.wwpn).bytes == to.FcAddr;
    });
    if (!login) return Status::DeviceNotFound;
    const Target& target = login->target;
    Payload answer;
    answer.add(Octets<4>{kTopologyDiscovery, 2 * Wwn::kSize, 0, sizeof(EXT_RNID_DATA)}, target.wwpn, target.wwnn);
    answer.add(target.wwnn).addZeros(Wwn::kSize).add(be32(kStorageSubsystem));
    support::CopyBytes(request.response_buffer, answer.view());
    return Status::Ok;
}

Status ServeSetRnidParams(const Call& call, cv_set_rnid_params_cb& request) {
    call.state().identification = request.set_rnid_req;
    return Status::Ok;
}

Status ServeGetRnidParams(const Call& call, cv_get_rnid_params_cb& request) {
    constexpr uint32_t kHostBusAdapter = 0x07;
    const EXT_SET_RNID_REQ& stored = call.state().identification;
    request.rnid_data = {.UnitType = kHostBusAdapter,
                         .PortId = AddressBytes(call.port().portId),
                         .IPVersion = stored.IPVersion,
                         .UDPPortNumber = stored.UDPPortNumber,
                         .IPAddress = stored.IPAddress};
    support::CopyBytes(request.rnid_data.WWN, call.port().wwnn.bytes);
    return Status::Ok;
}

}  // namespace cvsim
