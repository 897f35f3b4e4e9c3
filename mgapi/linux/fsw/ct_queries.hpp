// Questions to the fabric's servers, through an open adapter of the SNIA library.
#pragma once

#include <ctime>
// hbaapi.h needs struct tm.
#include <hbaapi.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "support/endian.hpp"
#include "support/wwn.hpp"

namespace mgapi {

/// The preamble of every request and response.
struct CT_IU {
    uint8_t FcCtRevision, InId[3], FcsType, FcsSubType, Options, Reserved1;
    support::be16 Command, MaxRspSize;
    uint8_t Reserved2, Reason_Code, Explanation, Vendor_Unique;
};
static_assert(sizeof(CT_IU) == 16);

// The responses, each as large as the buffer that is offered for it. A count is the fabric's word, and can be more
// than the array holds.

struct CT_GIEL_RESP {
    struct Entry {
        uint8_t Name[8], Reserve[3], Type;
    };
    CT_IU sCtHeader;
    support::be32 NumberElements;
    Entry BasicElements[33];
};
static_assert(sizeof(CT_GIEL_RESP) == 416);

struct CT_GIET_RESP {
    CT_IU sCtHeader;
    uint8_t Reserved[3], Type;
};

struct CT_GDID_RESP {
    CT_IU sCtHeader;
    uint8_t Reserved, DomainID, Reserved2[2];
};

struct CT_GMAL_RESP {
    struct Entry {
        uint8_t Length, Text[254];
    };
    CT_IU sCtHeader;
    support::be32 NumberElements;
    Entry Addresses[32];
    uint8_t Reserved;
};
static_assert(sizeof(CT_GMAL_RESP) == 8181);

struct CT_GPL_RESP {
    struct Entry {
        uint8_t PortName[8], Reserved, PortModuleType, PortTXType, PortType;
    };
    CT_IU sCtHeader;
    support::be32 NumberElements;
    Entry Port[513];
};
static_assert(sizeof(CT_GPL_RESP) == 6176);

struct CT_GPPN_RESP {
    CT_IU sCtHeader;
    support::be32 PhyscalPortNumber;
};

struct CT_GAPNL_RESP {
    struct Entry {
        uint8_t PortName[12];  ///< the name, then flags
    };
    CT_IU sCtHeader;
    support::be32 NumberAttachedElements;
    Entry AttachedPorts[513];
};
static_assert(sizeof(CT_GAPNL_RESP) == 6176);

struct CT_GPS_RESP {
    CT_IU sCtHeader;
    uint8_t Reserved[3], PortType, Reserved2[3], PortState;
};

struct CT_GMID_RESP {
    CT_IU sCtHeader;
    uint8_t ManagementID[3], Reserved;
};

struct CT_GFN_RESP {
    CT_IU sCtHeader;
    uint8_t Name[8];
};

struct CT_GPSC_RESP {
    CT_IU sCtHeader;
    support::be16 PortSpeedCapabilities, PortOperatingSpeed;
};

struct CT_GID_PN_RESP {
    CT_IU sCtHeader;
    uint8_t Reserved, PortID[3];
};

struct CT_FC4_RESP {
    CT_IU sCtHeader;
    uint8_t data[128];
};

struct CT_RESP_FTR {
    struct Path {
        uint8_t Switch_Name[8], Domain_ID[4], Ingress_Port_Name[8];
        support::be32 Ingress_Physical_Port_Number;
        uint8_t Egress_Port_Name[8];
        support::be32 Egress_Physical_Port_Number;
    };
    CT_IU sCtHeader;
    support::be32 Revision, Token;
    uint8_t T10_Vendor_id[8], Vendor_Spec[8];
    support::be32 STR_RJ_R_C, Number_Path_Entries;
    Path Paths[51];
};
static_assert(sizeof(CT_RESP_FTR) == 1884);

struct CT_RESP_FCP {
    CT_IU sCtHeader;
    support::be32 Token;
};

// The name server.

/// These two give the response when the request was accepted.
std::optional<CT_GID_PN_RESP> GetPortIDFromPortName(HBA_HANDLE adapter, const support::Wwn& wwpn);
std::optional<CT_FC4_RESP> GetPortFC_4_Feautures(HBA_HANDLE adapter, const HBA_PORTATTRIBUTES& discoveredPort);

/// These ask about the adapter's own port and return the status of the exchange, whatever the answer says.
HBA_STATUS GetFC_4_Types(HBA_HANDLE adapter);
HBA_STATUS GetFC_4_Feautures(HBA_HANDLE adapter);

/// These list the FCP ports. With `chosen`, a number from 1 is read from standard input, and the name of that entry
/// stored. They return the status of the exchange; HBA_STATUS_ERROR for a reject.
HBA_STATUS GetNodeNames(HBA_HANDLE adapter, support::Wwn* chosen);
HBA_STATUS GetPortNames(HBA_HANDLE adapter, support::Wwn* chosen);

// The fabric configuration server. Each gives the response when the request was accepted.
std::optional<CT_GIEL_RESP> GetInterconnectElementList(HBA_HANDLE adapter);
std::optional<CT_GIET_RESP> GetInterconnectElementType(HBA_HANDLE adapter, const support::Wwn& name);
std::optional<CT_GDID_RESP> GetInterconnectElementDomainID(HBA_HANDLE adapter, const support::Wwn& name);
std::optional<CT_GMAL_RESP> GetInterconnectElementManagementAddressList(HBA_HANDLE adapter, const support::Wwn& name);
/// The element's list of ports.
std::optional<CT_GPL_RESP> GetInterconnectElementPortType(HBA_HANDLE adapter, const support::Wwn& name);
std::optional<CT_GPPN_RESP> GetInterconnectElementPhyscalPortNumber(HBA_HANDLE adapter, const support::Wwn& portName);
std::optional<CT_GPS_RESP> GetInterconnectElementPortState(HBA_HANDLE adapter, const support::Wwn& portName);
std::optional<CT_GAPNL_RESP> GetInterconnectElementAttachedPorts(HBA_HANDLE adapter, const support::Wwn& portName);

std::optional<CT_GMID_RESP> GetInterconnectElementManagementAddress(HBA_HANDLE adapter, const support::Wwn& name);
std::optional<CT_GFN_RESP> GetInterconnectElementFabricName(HBA_HANDLE adapter, const support::Wwn& name);
std::optional<CT_GPSC_RESP> GetInterconnectElementPortSpeedCap(HBA_HANDLE adapter, const support::Wwn& portName);

// Trace route and FC ping.

/// One request each. They give a reject too, and nothing only when no response came.
std::optional<CT_RESP_FTR> GetFTRList(HBA_HANDLE adapter, const support::Wwn& destination, uint32_t token);
std::optional<CT_RESP_FCP> SendFCP(HBA_HANDLE adapter, const support::Wwn& destination, uint32_t token);

using CORE_CT_RESP_FCP = CT_RESP_FCP;

struct CORE_CT_RESP_FTR {
    uint32_t Number_Path_Entries = 0;
    std::vector<CT_RESP_FTR::Path> Paths;  ///< from the source to the destination
};

inline constexpr uint32_t kCtQueryFailed = 0xFFFFFFFF;

/// These ask again while the fabric is busy, six times in all. They return 0 with the result, or kCtQueryFailed
/// without one.
uint32_t CTGetTraceRoutePath(HBA_HANDLE adapter, const support::Wwn& destination,
                             std::optional<CORE_CT_RESP_FTR>& route);
uint32_t CTDoFCPing(HBA_HANDLE adapter, const support::Wwn& destination, std::optional<CORE_CT_RESP_FCP>& reply);

}  // namespace mgapi
