// The name server and the fabric configuration server, as FC-GS describes them.
#include "platform/sim/driver/fabric.hpp"

#include <algorithm>

namespace cvsim {
namespace {

using cvsdm::Octets;
using support::be16;
using support::be32;

// Stands at the front of requests and replies and is read and written as raw bytes, hence the
// big-endian fields.
struct CtHeader {
    uint8_t revision;
    Octets<3> initiator;
    be16 service;  ///< type and subtype
    be16 options;
    be16 command;
    be16 words;  ///< the most that the requester takes, or how many did not fit
    uint8_t fragment;
    uint8_t reason;
    uint8_t explanation;
    uint8_t vendorUnique;
};
// Padding would shift the fields, and the payload that starts right after them.
static_assert(sizeof(CtHeader) == 16);

constexpr uint16_t kNameServer = 0xFC02;
constexpr uint16_t kConfigurationServer = 0xFA01;
constexpr uint16_t kReject = 0x8001;
constexpr uint16_t kAccept = 0x8002;

constexpr uint8_t kInvalidVersion = 0x02;
constexpr uint8_t kInvalidSize = 0x04;
constexpr uint8_t kUnableToPerform = 0x09;
constexpr uint8_t kNotSupported = 0x0B;

constexpr uint8_t kFcp = 0x08;
constexpr uint8_t kNvme = 0x28;
constexpr uint8_t kTypeSwitch = 1;
constexpr uint8_t kNPort = 0x01;
constexpr uint8_t kFPort = 0x81;
constexpr uint8_t kEPort = 0x84;

// The ports that link a switch to its neighbours in the chain, and the speed of those and of the targets.
constexpr uint8_t kPortToPrevious = 0x2E;
constexpr uint8_t kPortToNext = 0x2F;
// In gigabits, the unit that FabricSpeedBit() takes.
constexpr uint32_t kFabricSpeed = 32;

/// Empty when the request names something that the fabric does not know.
using Answer = std::optional<Payload>;

// A port of a switch that has something attached, with the names of all that is attached to it.
// The port's own name serves as its key.
struct SwitchPort {
    Wwn name;
    size_t switchIndex;
    uint8_t number;
    uint8_t type;
    uint32_t speed;
    std::vector<Wwn> attached;
};

// What a command's answer is worked out from, built anew for each request. The payload's length
// has been matched against kCommands by then, which is why the reads here go unchecked. Pointers
// returned by the lookups point into `attachments` and last as long as the query.
struct Query {
    const std::vector<Switch>& switches;
    std::vector<Attachment> attachments;
    ByteView payload;

    template <typename Predicate>
    const Attachment* findDevice(Predicate predicate) const {
        const auto found =
            std::ranges::find_if(attachments, [&](const Attachment& at) { return predicate(*at.device); });
        return found == attachments.end() ? nullptr : &*found;
    }

    Wwn nameAt(size_t offset) const { return Wwn::fromBytes(payload.clamp(offset)); }

    const Attachment* deviceById() const {
        // The whole 32-bit word is compared, not just the 24 bits of an address.
        return findDevice([&](const NPort& port) { return port.portId == *payload.read<be32>(); });
    }

    const Attachment* deviceByName(size_t offset) const {
        return findDevice([&](const NPort& port) { return port.wwpn == nameAt(offset); });
    }

    /// The port that a trace route or a ping names by tag, length and value.
    const Attachment* deviceByDescriptor(size_t offset) const {
        constexpr uint32_t kPortNameOf8Bytes = 0x00020008;
        // Tag and length are matched as one word, so a descriptor of another kind counts as an
        // unknown device. For the one at offset 4 the name is read at 8.
        return *payload.read<be32>(offset) == kPortNameOf8Bytes ? deviceByName(offset + sizeof(be32)) : nullptr;
    }

    std::vector<SwitchPort> switchPorts() const {
        std::vector<SwitchPort> ports;
        // Devices that share a switch port share its entry: the first one creates it with its type
        // and speed, the others just add their names.
        const auto add = [&](size_t index, uint8_t number, uint8_t type, uint32_t speed, const Wwn& attached) {
            const Wwn name = SwitchPortName(switches[index], number);
            auto port = std::ranges::find(ports, name, &SwitchPort::name);
            // insert() may move the array, so the iterator has to be taken from its result.
            if (port == ports.end()) port = ports.insert(port, {name, index, number, type, speed});
            port->attached.push_back(attached);
        };
        for (const Attachment& at : attachments) add(at.switchIndex, at.switchPort, kFPort, at.speed, at.device->wwpn);
        // Starts at 1 because a link joins a switch to the one before it, and adds both ends. Of
        // three switches, the middle one gets both link ports and the outer ones get one each; a
        // single switch gets none.
        for (size_t next = 1; next < switches.size(); ++next) {
            add(next - 1, kPortToNext, kEPort, kFabricSpeed, SwitchPortName(switches[next], kPortToPrevious));
            add(next, kPortToPrevious, kEPort, kFabricSpeed, SwitchPortName(switches[next - 1], kPortToNext));
        }
        return ports;
    }
};

be32 Count(size_t count) { return static_cast<uint32_t>(count); }

// The name server

template <Payload (*Describe)(const Query&, const Attachment&)>
Answer AboutPortId(const Query& query) {
    // Without a match Describe is not called, and the empty answer becomes a reject in
    // AnswerCtRequest().
    const Attachment* at = query.deviceById();
    return at != nullptr ? Answer(Describe(query, *at)) : std::nullopt;
}

Payload PortName(const Query& /*query*/, const Attachment& at) { return Payload().add(at.device->wwpn); }

// Names the switch port that the device is plugged into, not the device.
Payload FabricPortName(const Query& query, const Attachment& at) {
    return Payload().add(SwitchPortName(query.switches[at.switchIndex], at.switchPort));
}

Payload Fc4Types(const Query& /*query*/, const Attachment& at) {
    const uint8_t type = at.nvme ? kNvme : kFcp;
    std::array<be32, 8> bits{};
    // A map of 256 bits, one per type, in words of 32. FCP (0x08) is bit 8 of word 0 and NVMe
    // (0x28, or 40) is bit 8 of word 1, so both words read 0x00000100.
    bits[type / 32] = 1U << type % 32;
    return Payload().add(bits);
}

Payload Fc4Features(const Query& /*query*/, const Attachment& at) {
    constexpr uint32_t kTarget = 0x1;
    constexpr uint32_t kInitiator = 0x2;
    const uint8_t type = at.nvme ? kNvme : kFcp;
    std::array<be32, 32> nibbles{};
    // Each type has four bits here, eight types to a word. FCP lands in the lowest four bits of
    // word 1 and NVMe in the lowest four of word 5.
    nibbles[type / 8] = (at.isTarget ? kTarget : kInitiator) << type % 8 * 4;
    return Payload().add(nibbles);
}

Answer PortIdOfName(const Query& query) {
    const Attachment* at = query.deviceByName(0);
    return at != nullptr ? Answer(Payload().add(be32(at->device->portId))) : std::nullopt;
}

// Lists the devices of the type in the payload's last byte; `Name` chooses between port and node
// names. Host ports are attached without the NVMe mark, so they are listed under FCP.
template <Wwn NPort::*Name>
Answer NamesOfType(const Query& query) {
    constexpr uint32_t kLastEntry = 0x80000000;
    std::vector<Attachment> listed = query.attachments;
    std::erase_if(listed, [&](const Attachment& at) { return query.payload[3] != (at.nvme ? kNvme : kFcp); });
    // An empty list is a reject, not an accept without entries. It also has to leave before back()
    // is called below.
    if (listed.empty()) return std::nullopt;
    Payload list;
    for (const Attachment& at : listed) {
        // The top bit marks the last entry: address 0x010200 is sent as 0x80010200 there. It is
        // found by its place in `listed`, so the list must not change during the loop.
        list.add(be32(at.device->portId | (&at == &listed.back() ? kLastEntry : 0)), be32(0), at.device->*Name);
    }
    return list;
}

// The fabric configuration server

Answer ElementList(const Query& query) {
    Payload list;
    // Without switches this is an accepted answer with a count of 0, unlike the name lists, which
    // are rejected when empty.
    list.add(Count(query.switches.size()));
    for (const Switch& element : query.switches) list.add(element.name, be32(kTypeSwitch));
    return list;
}

template <Payload (*Describe)(const Query&, const Switch&)>
Answer AboutSwitch(const Query& query) {
    const auto element = std::ranges::find(query.switches, query.nameAt(0), &Switch::name);
    return element != query.switches.end() ? Answer(Describe(query, *element)) : std::nullopt;
}

Payload ElementType(const Query& /*query*/, const Switch& /*element*/) { return Payload().add(be32(kTypeSwitch)); }

// The domain goes into the second byte, where it stands in a port address: domain 5 gives 00 05 00
// 00.
Payload DomainId(const Query& /*query*/, const Switch& element) { return Payload().add(Octets<4>{0, element.domain}); }

Payload ManagementId(const Query& /*query*/, const Switch& element) {
    // The well-known address of a switch's domain controller, FFFC and the domain: FFFC05 for
    // domain 5.
    return Payload().add(Octets<4>{0, 0xFF, 0xFC, element.domain});
}

// Whichever switch is asked about, the fabric goes by the name of the first one.
Payload FabricName(const Query& query, const Switch& /*element*/) { return Payload().add(query.switches.front().name); }

Payload ManagementAddresses(const Query& /*query*/, const Switch& element) {
    Octets<255> address{};
    const size_t length = support::CopyBytes(address, support::TextBytes(element.address));
    // One entry has a fixed 256 bytes: the length, then the text with zeros up to 255.
    return Payload().add(Count(1), static_cast<uint8_t>(length), address);
}

Payload PortList(const Query& query, const Switch& element) {
    constexpr uint8_t kSfpWithSerialId = 8;
    constexpr uint8_t kShortWaveLaser = 3;
    std::vector<SwitchPort> ports = query.switchPorts();
    // Switches are told apart by their place in memory, so `element` must refer into
    // `query.switches`, as AboutSwitch() arranges. A copy would get an empty list.
    std::erase_if(ports, [&](const SwitchPort& port) { return &query.switches[port.switchIndex] != &element; });
    Payload list;
    list.add(Count(ports.size()));
    for (const SwitchPort& port : ports)
        list.add(port.name, Octets<4>{0, kSfpWithSerialId, kShortWaveLaser, port.type});
    return list;
}

template <Payload (*Describe)(const SwitchPort&)>
Answer AboutSwitchPort(const Query& query) {
    // The ports are derived again for each request, and only those with something attached are
    // found. An idle port's name is therefore rejected as unknown.
    const std::vector<SwitchPort> ports = query.switchPorts();
    const auto port = std::ranges::find(ports, query.nameAt(0), &SwitchPort::name);
    return port != ports.end() ? Answer(Describe(*port)) : std::nullopt;
}

Payload PhysicalNumber(const SwitchPort& port) { return Payload().add(be32(port.number)); }

Payload AttachedPorts(const SwitchPort& port) {
    Payload list;
    list.add(Count(port.attached.size()));
    // A device port faces a device, and a link port faces the link port of a neighbour.
    for (const Wwn& name : port.attached) list.add(name, be32(port.type == kFPort ? kNPort : kEPort));
    return list;
}

Payload SwitchPortState(const SwitchPort& port) {
    constexpr uint8_t kOnline = 1;
    // The state needs no lookup: switchPorts() is built from devices that are online and from the
    // links of the chain.
    return Payload().add(be32(port.type), be32(kOnline));
}

Payload SwitchPortSpeed(const SwitchPort& port) {
    return Payload().add(be16(FabricSpeedCapabilities(port.speed)), be16(FabricSpeedBit(port.speed)));
}

// Walks the chain of switches from the source's to the destination's and lists each with the ports
// where the route enters and leaves. Both descriptors must name attached devices.
Answer TraceRoute(const Query& query) {
    constexpr size_t kSource = 4;
    constexpr size_t kDestination = 16;
    constexpr size_t kToken = 28;
    constexpr size_t kTokenAndVendorSize = 20;
    const Attachment* from = query.deviceByDescriptor(kSource);
    const Attachment* to = query.deviceByDescriptor(kDestination);
    if (from == nullptr || to == nullptr) return std::nullopt;

    const bool forwards = from->switchIndex <= to->switchIndex;
    // From switch 2 to switch 0 there are three hops, through 2, 1 and 0. Two devices on one
    // switch make a single hop, which enters at the first one's port and leaves at the other's.
    const size_t hops = 1 + (forwards ? to->switchIndex - from->switchIndex : from->switchIndex - to->switchIndex);
    Payload route;
    // The first word, the token and the vendor's data are returned as they came.
    route.add(*query.payload.read<be32>()).addBytes(query.payload.clamp(kToken, kTokenAndVendorSize));
    route.add(be32(0), Count(hops));
    for (size_t hop = 0; hop < hops; ++hop) {
        const Switch& element = query.switches[forwards ? from->switchIndex + hop : from->switchIndex - hop];
        // The outermost ports belong to the devices. Between switches, a route towards higher
        // positions enters from the previous switch and leaves to the next, and the other
        // direction swaps the two.
        const uint8_t ingress = hop == 0 ? from->switchPort : forwards ? kPortToPrevious : kPortToNext;
        const uint8_t egress = hop == hops - 1 ? to->switchPort : forwards ? kPortToNext : kPortToPrevious;
        route.add(element.name, be32(element.domain), SwitchPortName(element, ingress), be32(ingress),
                  SwitchPortName(element, egress), be32(egress));
    }
    return route;
}

Answer Ping(const Query& query) {
    constexpr size_t kDestination = 4;
    constexpr size_t kToken = 16;
    // Being attached is enough for a ping to succeed; the reply is just the caller's token.
    if (query.deviceByDescriptor(kDestination) == nullptr) return std::nullopt;
    return Payload().add(*query.payload.read<be32>(kToken));
}

struct CtCommand {
    uint16_t service;
    uint16_t code;
    size_t payloadSize;
    Answer (*answer)(const Query&);
};

// Service and code form the key together: 0x0112 is in the table once for each server. The size is
// the exact payload length and guards the unchecked reads of the answer functions, so it must
// cover the furthest offset they read.
constexpr auto kCommands = std::to_array<CtCommand>({
    {kNameServer, 0x0112, 4, AboutPortId<PortName>},                      // GPN_ID
    {kNameServer, 0x0117, 4, AboutPortId<Fc4Types>},                      // GFT_ID
    {kNameServer, 0x011C, 4, AboutPortId<FabricPortName>},                // GFPN_ID
    {kNameServer, 0x011F, 4, AboutPortId<Fc4Features>},                   // GFF_ID
    {kNameServer, 0x0121, 8, PortIdOfName},                               // GID_PN
    {kNameServer, 0x0172, 4, NamesOfType<&NPort::wwpn>},                  // GPN_FT
    {kNameServer, 0x0173, 4, NamesOfType<&NPort::wwnn>},                  // GNN_FT
    {kConfigurationServer, 0x0100, 0, ElementList},                       // GIEL, as older switches number it
    {kConfigurationServer, 0x0101, 0, ElementList},                       // GIEL
    {kConfigurationServer, 0x0111, 8, AboutSwitch<ElementType>},          // GIET
    {kConfigurationServer, 0x0112, 8, AboutSwitch<DomainId>},             // GDID
    {kConfigurationServer, 0x0113, 8, AboutSwitch<ManagementId>},         // GMID
    {kConfigurationServer, 0x0114, 8, AboutSwitch<FabricName>},           // GFN
    {kConfigurationServer, 0x0116, 8, AboutSwitch<ManagementAddresses>},  // GMAL
    {kConfigurationServer, 0x0118, 8, AboutSwitch<PortList>},             // GPL
    {kConfigurationServer, 0x0122, 8, AboutSwitchPort<PhysicalNumber>},   // GPPN
    {kConfigurationServer, 0x0124, 8, AboutSwitchPort<AttachedPorts>},    // GAPNL
    {kConfigurationServer, 0x0126, 8, AboutSwitchPort<SwitchPortState>},  // GPS
    {kConfigurationServer, 0x0127, 8, AboutSwitchPort<SwitchPortSpeed>},  // GPSC
    {kConfigurationServer, 0x0400, 52, TraceRoute},
    {kConfigurationServer, 0x0401, 20, Ping},
});

}  // namespace

// Lists host ports that are on the fabric, then targets that are online. The result reflects the
// link states at the time of the call, and its device pointers refer to the host's description,
// which has to outlive it.
std::vector<Attachment> Attachments(Host& host) {
    const Description& description = host.description();
    const std::vector<Switch>& switches = description.fabric.switches;
    std::vector<Attachment> attachments;
    const auto attach = [&](const NPort& port, uint32_t speed, bool isTarget, bool nvme) {
        const Octets<4> address = AddressBytes(port.portId);
        // The address decides the place: 0x020300 is port 3 of the switch with domain 2. A device
        // whose domain no switch has is left out, so the fabric does not know it.
        const auto element = std::ranges::find(switches, address[1], &Switch::domain);
        if (element == switches.end()) return;
        attachments.push_back(
            {&port, static_cast<size_t>(element - switches.begin()), address[2], speed, isTarget, nvme});
    };
    for (size_t i = 0; i < description.ports.size(); ++i) {
        if (Call{host, i}.isOnFabric()) attach(description.ports[i], description.ports[i].speed, false, false);
    }
    for (const Target& target : description.targets) {
        if (target.online) attach(target, kFabricSpeed, true, target.nvme);
    }
    return attachments;
}

// The port's name is the switch's with its first two bytes replaced, by the format and the port
// number. Switch names must therefore differ in the other six bytes, or ports of two switches
// would share names.
Wwn SwitchPortName(const Switch& element, uint8_t port) {
    constexpr uint8_t kExtendedNameFormat = 0x20;
    Wwn name = element.name;
    name.bytes[0] = kExtendedNameFormat;
    name.bytes[1] = port;
    return name;
}

uint16_t FabricSpeedBit(uint32_t gigabits) {
    // The position gives the bit, counted down from 0x8000, so the order matters: 10 stands before
    // 8, which makes 10 0x1000, 8 0x0800 and 32 0x0200. An unlisted speed gives 0.
    constexpr std::array<uint32_t, 8> kFromTopBit{1, 2, 4, 10, 8, 16, 32, 64};
    const auto speed = std::ranges::find(kFromTopBit, gigabits);
    return speed == kFromTopBit.end() ? 0 : static_cast<uint16_t>(0x8000 >> (speed - kFromTopBit.begin()));
}

// A port is taken to manage its speed, half of it and a quarter: 32 gives 0x0200 | 0x0400 | 0x0800
// = 0x0E00. Where halving leaves the table, that part adds nothing.
uint16_t FabricSpeedCapabilities(uint32_t gigabits) {
    return FabricSpeedBit(gigabits) | FabricSpeedBit(gigabits / 2) | FabricSpeedBit(gigabits / 4);
}

Payload AnswerCtRequest(const Call& call, ByteView request) {
    const std::optional<CtHeader> header = request.read<CtHeader>();
    // Starts out as a reject, so the early exits only add a reason. A request too short for a
    // header has no service to repeat and gets 0.
    CtHeader reply{.revision = 1, .service = header ? header->service : be16(0), .command = kReject};
    const auto reject = [&](uint8_t reason) {
        reply.reason = reason;
        return Payload().add(reply);
    };
    if (!header) return reject(kInvalidSize);
    if (header->revision != reply.revision) return reject(kInvalidVersion);
    const auto command = std::ranges::find_if(kCommands, [&](const CtCommand& candidate) {
        return candidate.service == header->service && candidate.code == header->command;
    });
    if (command == kCommands.end()) return reject(kNotSupported);
    const ByteView payload = request.clamp(sizeof(CtHeader));
    // Longer payloads are refused as well as shorter ones.
    if (payload.size() != command->payloadSize) return reject(kInvalidSize);

    const Answer answer = command->answer({call.description().fabric.switches, Attachments(call.host), payload});
    if (!answer) return reject(kUnableToPerform);
    // A limit of 0 words means no limit.
    const ByteView sent = answer->view().clamp(0, header->words == 0 ? SIZE_MAX : header->words * sizeof(be32));
    reply.command = kAccept;
    // Tells the requester how much was cut off: with 32 bytes of answer and a limit of 4 words, 16
    // bytes are sent and this is 4.
    reply.words = static_cast<uint16_t>((answer->size() - sent.size()) / sizeof(be32));
    return Payload().add(reply).addBytes(sent);
}

}  // namespace cvsim
