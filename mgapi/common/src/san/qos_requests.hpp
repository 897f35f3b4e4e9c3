// The older front end's requests to change the QoS of virtual ports and virtual fabrics. The rules are those of
// qos_list.hpp. Results are 0 or a status of the front end; a type, lock or enable may be kQoSNotGiven.
#pragma once

#include <cstdint>
#include <vector>

#include "support/wwn.hpp"

namespace mgapi {

struct AdapterEntry;
struct SDMDevice;

// ---- What the command line asks for

struct sUserQoSvPortOptions {
    static constexpr int16_t kNotGiven = -1;
    static constexpr int16_t kPriority = 0, kBandwidth = 1;  // QoSType
    static constexpr int16_t kPercentage = 1, kSpeed = 2;    // QoSSubType
    static constexpr int16_t kGbps = 0, kMbps = 1;           // QoSValType

    uint16_t vPortId = 0;
    support::Wwn WWPN;
    int16_t QoSSettingLock = kNotGiven;
    int16_t QoSSettingEnable = kNotGiven;
    int16_t QoSType = kNotGiven;
    int16_t QoSSubType = kNotGiven;
    float QoSVal = 0;  ///< the priority (1, 3 or 5), the percentage or the speed
    int16_t QoSValType = kGbps;
};
/// In the order of the command line.
extern std::vector<sUserQoSvPortOptions> g_ParsingQoSvPortList;

void BuildUservPortQoSParameters(const sUserQoSvPortOptions& item);
std::vector<sUserQoSvPortOptions>& GetUserQoSvPortList();
void FreeParsingvPortList();

// These carry out, report and forget what the command line asked for, and return the first failure.
int UpdateVirtualPorts(SDMDevice* device);
int UpdateVirtualFabrics(const SDMDevice* device);

/// Turns a speed into a percentage and puts the type and value through the rules.
int ValidateQoSvPortUpdateOptions(const SDMDevice* device, sUserQoSvPortOptions& option, bool& needUpdate);

/// Stores the states and gives the port's entry the type and value. -1 without an entry, and when no lock is given and
/// nothing else changes.
int SetvPortQoS(const SDMDevice* port, int16_t type, int16_t lock, int16_t enable, int16_t value);

/// Puts a new value for the port through the rules.
int AutoAdjustAndUpdateQoS(const AdapterEntry* entry, int16_t type, int16_t value, bool& needUpdate);
/// Gives the port the type and value, and every port that type. Returns the last thing that was found wrong.
int ValidateAndAdjustQoSList(const AdapterEntry* entry, int16_t type, int16_t value);
/// The largest share that the port can have; 0 for another type.
int16_t GetMaxQoSBandWidthValue(const support::Wwn& wwpn, int16_t type);

/// The interactive menu of one port of the master list. Returns 1 after a menu about its states, else 0, or
/// kQosListInvalid (10) for an index outside the list.
int SelectAndSetBandwidth(size_t listIndex, size_t portIndex);

// ---- Towards the adapter, which is told nothing: these return 0.

struct SDMQoS {
    uint32_t iAdapterNumber = 0;
    uint32_t iType = 0;
    uint32_t iTypeValue = 0;  ///< the virtual port's index
    uint32_t iQoSType = 0;
    uint32_t iQoSValue = 0;
};

int UpdatevPortQoSTypeAndValue(const SDMDevice& port, int16_t type, int16_t value);
int UpdateAdapterQoS(const SDMDevice* device, const SDMQoS& record);
int UpdateQoSForVPortsPerHBA(const SDMDevice* device, int16_t type);
/// Moves a port whose virtual ports differ in type to bandwidth; the second does so for all.
int DetectAndAdjustQoSInconsistenciesPerHBA(const SDMDevice* device);
int DetectAndReAdjustQoSSettings();

}  // namespace mgapi
