// The headers of Fibre Channel Common Transport (CT) requests to the fabric's services, and of their replies.
#pragma once

#include <cstdint>

#include "support/endian.hpp"

namespace formats {

inline constexpr uint8_t kCtRevision = 0x01;
inline constexpr uint16_t kCtReject = 0x8001;
inline constexpr uint16_t kCtAccept = 0x8002;

/// A service by its GS type and subtype.
struct CtService {
    uint8_t type;
    uint8_t subtype;
};
inline constexpr CtService kFabricConfigurationServer{0xFA, 0x01};
inline constexpr CtService kNameServer{0xFC, 0x02};

struct COMMANDPAYLOAD {
    uint8_t cFCCTRevision;
    uint8_t cInId[3];
    uint8_t cFCSType;
    uint8_t cFCSSubtype;
    uint8_t cSingleExchange;
    uint8_t cReserved;
};

struct MSCOMMAND {
    COMMANDPAYLOAD commandPayload;
    support::be16 wCommand;
    support::be16 MaxRspSize;
    uint8_t FragmentID, ReasonCode, Explanation, VendorSpecific;
};
static_assert(sizeof(MSCOMMAND) == 16);

struct RESPONSEPAYLOAD {
    uint8_t cFCCTRevision;
    uint8_t cInId[3];
    uint8_t cFCSType, cFCSSubtype, cSingleExchange, cReserved1;
    support::be16 wResponseCode;
    support::be16 wResidualSize;
    uint8_t cReserved2, cReasonCode, cExplanationCode, cVendorUnique;
};
static_assert(sizeof(RESPONSEPAYLOAD) == 16);

constexpr MSCOMMAND CtRequestHeader(CtService service, uint16_t command) {
    return {.commandPayload = {.cFCCTRevision = kCtRevision, .cFCSType = service.type, .cFCSSubtype = service.subtype},
            .wCommand = command};
}

}  // namespace formats
