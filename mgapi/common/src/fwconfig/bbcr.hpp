// Buffer-to-buffer credit recovery: its setting in the FC board configuration and its state on the link.
#pragma once

#include <cstdint>

#include "formats/config_area.hpp"

namespace mgapi {

struct SDMDevice;

struct PortBBCr {
    struct Port {
        uint8_t Enable, State, Configured_SCN, Negotiated_SCN, OfflineReasonCode;
        uint8_t TransmittedCreditLoss, ReceivedCreditLoss;
    };

    uint32_t InstanceNumber;
    uint16_t ChipType, NumberOfPorts;
    uint8_t WWN[8];
    char Serial[32], Model[32];
    uint8_t PortNumber;  ///< from 1
    uint8_t Operation;
    Port BBCR_Port[formats::kBoardPorts];
    uint8_t Reserved[52];
};

/// Fills in every port's setting, and the state of the port that the request names. Returns 0; kBbcrOffline when
/// there is a reason code in place of a state; kFeatureUnsupported for old firmware, kDriverUnsupported,
/// kBbcrStateUnreadable or a failure of area.hpp.
int GetAdapterBBCRInfo(const SDMDevice* device, PortBBCr& data);

/// Stores the port's setting; kInvalidSetting for a BB_SC_N above 15.
int ConfigureAdapterBBCRSCN(const SDMDevice* device, bool enable, uint8_t scn);

const char* GetBBCreditOfflineReasonCodeString(uint8_t code);

}  // namespace mgapi
