// The SAN as each adapter sees it: switches, their ports, and what is attached to those. The picture is built only
// while fabric scanning is on. It has no lock; its users take the core critical section or are the only thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/wwn.hpp"

namespace mgapi {

/// The Type of the element that stands for an adapter without a fabric, and of a port that was not identified.
inline constexpr uint8_t kTopologyTypeOther = 99;

// Values of BeaconControlFlags.
inline constexpr uint32_t kTopologyBeaconOff = 0;
inline constexpr uint32_t kTopologyBeaconOn = 1;
inline constexpr uint32_t kTopologyBeaconUnknown = 100;

struct CT_ATTACHED_PORT_DESCRIPTOR {
    support::Wwn PortName;
    support::Wwn NodeName;
    std::array<uint8_t, 3> PortID{};    ///< not filled
    uint8_t Type = kTopologyTypeOther;  ///< else the SCSI device type; 0 for a known target that did not answer
    uint8_t TypeQual = 0;
    uint8_t TypeMod = 0;
    std::string Vendor;
    std::string Product;
    std::string Version;
    std::string Serial;  ///< of a local adapter
    uint32_t BeaconControlFlags = 0;
};

struct CT_PORT_DESCRIPTOR {
    support::Wwn NodeName;  ///< only in an adapter's element
    support::Wwn PortName;
    uint8_t PortModuleType = 0;
    uint8_t PortTXType = 0;
    uint8_t PortType = 0;
    uint8_t PortState = 0;
    uint32_t PhyscalPortNumber = 0;
    uint32_t BeaconControlFlags = 0;  ///< not filled
    std::vector<CT_ATTACHED_PORT_DESCRIPTOR> AttachedPorts;
};

struct CT_INTERCONNECT_ELEMENT_MANAGEMENT_ADDRESS {
    uint8_t Length = 0;
    std::string Name;  ///< usually a URL
};

/// A switch, or the adapter itself.
struct CT_INTERCONNECT_ELEMENT {
    support::Wwn Name;
    uint8_t Type = 0;
    uint8_t DomainID = 0;
    uint8_t ManagementID = 0;  ///< not filled
    support::Wwn FabricName;   ///< not filled
    uint32_t NumberPorts = 0;  ///< as reported, which can be more than `Ports` holds
    std::string Serial;        ///< only in an adapter's element
    uint32_t BeaconControlFlags = 0;
    std::vector<CT_INTERCONNECT_ELEMENT_MANAGEMENT_ADDRESS> ManagementAddressNames;
    std::vector<CT_PORT_DESCRIPTOR> Ports;
};

struct CT_INTERCONNECT_ELEMENT_LIST {
    std::vector<CT_INTERCONNECT_ELEMENT> Elements;
};

/// By SNIA adapter index; null for a virtual port and for an adapter that does not open.
extern std::array<std::unique_ptr<CT_INTERCONNECT_ELEMENT_LIST>, 256> g_topoArray;

/// Empties the table and, when fabric scanning is on, rebuilds it. Returns 0.
int OSSUpdateCoreDevices();
/// Fills the table. Returns 0, or 1 without adapters or memory.
int OSSUpdateCoreFabricDevices();
/// Empties the table. Returns 0.
int OSSCleanupTopo();

/// Sets the beacon state of every element and attached port of that name. Returns 0.
int OSSUpdateBeaconTopo(const support::Wwn& wwpn, uint32_t beaconFlags);

/// Looks at the first element of each slot up to the first empty slot. Returns 0 when one has that name, with its
/// address in `switchIp` if it has any, else 1.
int FindVSWAPISwitchIPByWWN(const support::Wwn& wwn, std::string& switchIp);

/// What follows the "//" of a management address. Returns 0, or 1 for null.
int GetSwitchIPFromMA(const CT_INTERCONNECT_ELEMENT_MANAGEMENT_ADDRESS* address, std::string& switchIp);

/// Whether the name carries one of the maker's organisation identifiers.
bool IsCorvanOUI(const support::Wwn& name);

}  // namespace mgapi
