// Questions to the fabric's servers, through an open adapter of the SNIA library.
#pragma once

#include <ctime>
// hbaapi.h needs struct tm.
#include <hbaapi.h>

#include <cstdint>
#include <optional>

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

}  // namespace mgapi
