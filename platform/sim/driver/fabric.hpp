// The fabric: who is plugged into which switch port, and the services that answer from that.
#pragma once

#include "platform/sim/driver/call.hpp"

namespace cvsim {

/// A switch port with an N_Port logged in. A port id names both: its domain the switch, its area the port.
struct Attachment {
    const NPort* device;
    size_t switchIndex;
    uint8_t switchPort;
    uint32_t speed;  ///< Gb/s
    bool isTarget;
    bool nvme;
};

/// Every N_Port that is logged in to the fabric.
std::vector<Attachment> Attachments(Host& host);

Wwn SwitchPortName(const Switch& element, uint8_t port);

/// A speed's bit in the fabric's port-speed words.
uint16_t FabricSpeedBit(uint32_t gigabits);

/// That bit, with those of half and a quarter of the speed.
uint16_t FabricSpeedCapabilities(uint32_t gigabits);

/// The accept or reject of a Common Transport request.
Payload AnswerCtRequest(const Call& call, ByteView request);

}  // namespace cvsim
