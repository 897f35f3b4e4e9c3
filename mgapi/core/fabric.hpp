// What a port can learn from the fabric it is attached to, by CT queries and ELS requests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

/// An entry of the fabric's interconnect element list.
struct _MS_IED {
    std::array<uint8_t, 8> cIEWWN;
    std::array<uint8_t, 3> cReserved;
    uint8_t cIEType;
};
static_assert(sizeof(_MS_IED) == 12);

/// Orders elements by name: negative, 0 or positive.
int CoreCompareIEPortName(const _MS_IED& a, const _MS_IED& b);

// A query that the fabric rejects is no error: it returns 0 and leaves its output as it was.

/// The domain ID of a switch. Returns the pass-through status, or -1 when the command is not supported.
int CoreGetSwitchDomainID(const SDMDevice& device, const support::Wwn& elementName, std::optional<uint8_t>& domainId);

/// The name of the switch with the lowest domain ID, and of the switch that the port is attached to (zero when
/// there is none). Both return the pass-through status; -1 for null or when the repeated request fails too.
int CoreGetPrincipalFabricWWN(const SDMDevice* device, support::Wwn& wwn);
int CoreGetAttachedSwitchFabricWWN(const SDMDevice* device, support::Wwn& wwn);

/// The name of the switch port at the other end of the link, and the name that the fabric has registered for the
/// port itself. Both return 0; -1 for null or a failed request.
int CoreGetAdjacentFabricWWN(const SDMDevice* device, support::Wwn& wwn);
int CoreGetAdjacentAdapterPortName(const SDMDevice* device, support::Wwn& wwn);

/// Stores the principal and adjacent WWNs in every record of the core database. Returns the result of the last
/// adjacent query.
int CoreUpdateFabricWWN();

inline constexpr int kDestinationTargetDevice = 2;
inline constexpr int kDestinationFabricController = 3;

/// The well-known address of the fabric controller.
inline constexpr DESTINATIONADDRESS kFabricController{.AddressType = SD_ADDRESS_PORT_ID,
                                                      .AddressUsing = {.PortID = {0xFF, 0xFF, 0xFD}}};

/// Tells a switch (and a null device) from everything else.
int CoreGetDestinationAddressType(const SDMDevice* device, const support::Wwn& wwn);

/// A link cable beacon request; `Duration` is in host byte order.
struct _LCB_REQUEST {
    uint8_t SubCommand = 0;
    uint8_t Reserved1 = 0;
    uint8_t Reserved2 = 0;
    uint8_t Capability = 0;
    uint8_t Status = 0;
    uint8_t Frequency = 0;
    uint16_t Duration = 0;
};

/// Asks `destination` for the diagnostic parameters of the port with the given ID. Returns the SD status; on
/// success `response` is the reply, as long as the driver reported.
SD_UINT32 SendRdpRequest(const SDMDevice& device, const DESTINATIONADDRESS& destination, const PortId& portId,
                         std::vector<uint8_t>& response);

/// The same to the attached switch port, into the caller's buffer; `size` is its room, then the reply's length.
SD_UINT32 SendRdpToSwitch(int handle, const PortId& portId, uint8_t* response, uint32_t* size);

/// Send RDP (for the port itself) and LCB to the attached switch port; results as above, 0x20000075 for null.
SD_UINT32 CoreELSendRDP(const SDMDevice* device, std::vector<uint8_t>& response);
SD_UINT32 CoreELSendLCB(const SDMDevice* device, const _LCB_REQUEST& request, std::vector<uint8_t>& response);

}  // namespace mgapi
