// The congestion counters of a port and its targets, in both generations of the driver's interface.
#pragma once

#include <mgapi/congestion.h>

#include <cstdint>

#include "support/clock.hpp"

namespace mgapi {

struct SDMDevice;

using SANCONGMGMTV2 = MGAPI_SANCONGMGMTV2;

/// The same in the first generation.
struct SANCONGMGMT {
    uint8_t NodeWWN[MGAPI_WWN_SIZE];
    uint8_t PortWWN[MGAPI_WWN_SIZE];
    uint32_t LoopID;
    uint8_t PortID[MGAPI_PORT_ID_SIZE];
    uint8_t Version;
    uint32_t DeviceIdx;
    char DeviceType[16];
    STATISTICS Statistics;
    int32_t Result;
    char Message[256];
    char TimeStamp[16];
    uint32_t Reserved[32];
    SANCONGMGMT* next;
};

/// The LoopID of the port's own entry.
inline constexpr uint32_t kInitiatorLoopId = 128;

inline constexpr char kNoCongestionManagementText[] = "Congestion Management not available on connected fabric";

/// Ends a congestion monitor. The readers withdraw it on entry, and raise it when another read would be of no use.
extern support::StopSignal g_bStopGetSanCongMgmtStat;

/// These append an entry for the port, then one for each target; an entry's Result tells whether it was read. A fabric
/// without congestion management gives the port's entry alone. They return 0, kFeatureUnsupported for null,
/// kOutOfMemory, or kCongestionUnreadable when the list is left empty.
int GetSCMRStatistics(SDMDevice* device, SANCONGMGMTV2*& list);
int GetSCMStatistics(SDMDevice* device, SANCONGMGMT*& list);

/// These accept null.
void FreeScmrStatsList(SANCONGMGMTV2* list);
void FreeScmStatsList(SANCONGMGMT* list);

// Two library-wide lists, which take over the entries that are added. Adding returns 0, or -1 for null. An entry that
// starts a list loses its `next`; one added behind others keeps the chain that it brings.
inline SANCONGMGMTV2* g_pSanCongMgmtV2 = nullptr;
inline SANCONGMGMT* g_pSanCongMgmt = nullptr;
int AddEntryToScmrStatisticsList(SANCONGMGMTV2* entry);
int AddEntryToScmStatisticsList(SANCONGMGMT* entry);

/// Clears the port's counters and reports it. Returns 0, kFeatureUnsupported, kDriverUnsupported,
/// kCongestionUnavailable or kCongestionResetFailed (also for null).
int SANCongMgmtResetStatistics(SDMDevice* device);

// Refusals that the congestion operations share. Each returns 0, or reports the lack and returns its status.

/// kFeatureUnsupported.
int RequireCongestionFeature(SDMDevice& device);
/// kCongestionUnavailable, when no fabric connection flag is set.
int RequireCongestionFabric(const SDMDevice& device);
/// kDriverUnsupported.
int RequireDriverSupport(bool supported);

}  // namespace mgapi
