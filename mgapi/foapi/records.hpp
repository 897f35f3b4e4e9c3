// The records that callers of the failover API pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include <cvsdm/sd_records.h>

namespace mgapi {

inline constexpr size_t kFoMaxAdapters = 32;
inline constexpr size_t kFoMaxTargets = 256;
inline constexpr size_t kFoMaxPaths = 256;
inline constexpr size_t kFoMaxLuns = 4096;

/// DESTINATIONADDRESS::AddressType for a bus and a target, which only this API takes.
inline constexpr uint16_t kFoAddressBusTarget = 4;

// Which configuration a request concerns.
inline constexpr uint16_t kFoModeLive = 0;
inline constexpr uint16_t kFoModePersistent = 1;

// An adapter's failover capability.
inline constexpr uint32_t kFoCapabilityNone = 0x30000002;
inline constexpr uint32_t kFoCapabilityTarget = 0x30000003;
inline constexpr uint32_t kFoCapabilityLun = 0x30000004;

/// The adapter whose persistent entries a request concerns.
struct FOHBADATA {
    uint8_t NodeName[8], PortName[8];
    char Model[32];
    uint32_t Reserved0[20];
};

/// The failover driver's settings for the whole host.
struct FOPARAMS {
    uint32_t InspectionInterval;
    uint8_t MaxPathsPerDevice, MaxRetriesPerPath, MaxRetriesPerIo, Reserved1;
    uint32_t Flags;
    uint8_t DeviceErrorThreshold, DeviceTimeoutThreshold, FrameErrorThreshold, LinkErrorThreshold;
    uint32_t Reserved2[4];
    uint8_t RollingAverageIntervals, MaxDevicesToMigrate, BalanceMethod, Reserved3;
    uint16_t LoadShareMinPercentage, LoadShareMaxPercentage;
    uint8_t FailoverNotifyType, FailoverNotifyCdbLength;
    uint16_t Reserved4;
    uint8_t FailoverNotifyCdb[16];
    uint32_t Reserved5;
};
static_assert(sizeof(FOPARAMS) == 64);

struct FOGETPATHS {
    uint8_t HbaInstance;
    DESTINATIONADDRESS HbaAddr;
    uint32_t Reserved[5];
};

struct FOPATHENTRY {
    uint8_t Reserved1, Visible, Priority, Reserved2, HbaInstance;
    uint8_t PortName[8];
    uint16_t Reserved3;
    uint32_t Reserved[3];
};
static_assert(sizeof(FOPATHENTRY) == 28);

struct FOPATHSINFO {
    uint8_t HbaInstance;
    DESTINATIONADDRESS HbaAddr;
    uint32_t Reserved[5];
    uint8_t PathCount, Reserved3, VisiblePathIndex, Reserved4;
    uint8_t CurrentPathIndex[kFoMaxLuns];  ///< by LUN
    FOPATHENTRY PathEntry[kFoMaxPaths];
    uint32_t Reserved5[4];
};

struct FOCURRENTPATH {
    uint8_t HbaInstance;
    DESTINATIONADDRESS HbaAddr;
    uint8_t NewCurrentPathIndex, FailoverType;
    uint32_t Reserved[3];
};

struct FOHBASTATENTRY {
    uint8_t HbaInstance, Reserved1[3];
    uint32_t Reserved2;
    uint64_t IosRequested, BytesRequested, IosExecuted, BytesExecuted;
    uint32_t Reserved3[22];
};

struct FOHBASTATINFO {
    uint8_t HbaInstance, HbaCount, Reserved1[2];
    uint32_t Reserved2[7];
    FOHBASTATENTRY StatEntry[kFoMaxAdapters];
};
static_assert(sizeof(FOHBASTATINFO) == 4128);

struct FOEXTERNALLUNDATAENTRY {
    uint8_t NodeName[8], PortName[8];
    uint16_t Reserved2;
    uint8_t Dev_No, TargetId;
    uint32_t Reserved3, Reserved4, Reserved5;
    uint8_t Data[kFoMaxLuns];  ///< the configuration byte of each LUN
};

struct FOLUNDATALIST {
    uint16_t Version, EntryCount;
    uint32_t Reserved[7];
    FOEXTERNALLUNDATAENTRY DataEntry[kFoMaxTargets];
};
static_assert(sizeof(FOLUNDATALIST) == 1'056'800);

struct FOPORTSUMMARYENTRY {
    uint16_t LoopId;
    uint8_t PathId, TargetId;
    uint32_t DeviceFlags;
    uint8_t MultipathControl, Reserved1;
    uint16_t BaseLunNumber;
    uint8_t PortId[4];  ///< three are used
    uint8_t NodeName[8], PortName[8];
};
static_assert(sizeof(FOPORTSUMMARYENTRY) == 32);

struct FOPORTSUMMARYLISTBUFFER {
    uint16_t Reserved0, EntryCount;
    uint32_t Reserved[7];
    FOPORTSUMMARYENTRY Entry[kFoMaxTargets];
};

struct FODRIVERVERSION {
    uint8_t Version, Revision, Subrevision, Reserved0;
    char VersionStr[32];
    uint32_t Reserved[16];
};
static_assert(sizeof(FODRIVERVERSION) == 100);

struct FOTGTLBENTRY {
    uint8_t NodeName[8];
    uint32_t LBPolicy;
    uint8_t Reserved[12];
};

/// The load-balancing policy of each target.
struct FOTGTLBDATALIST {
    uint16_t Reserved0, EntryCount;
    uint32_t Reserved[7];
    FOTGTLBENTRY Entry[kFoMaxTargets];
};
static_assert(sizeof(FOTGTLBDATALIST) == 6176);

// The adapters and the targets that have persistent entries. An all-zero name ends the used part of a list.
struct FOPERSISTENTDEVICEENTRY {
    uint8_t PortName[8];
};
struct FOPERSISTENTDEVICEENTRYLIST {
    FOPERSISTENTDEVICEENTRY DeviceList[kFoMaxAdapters];
};
struct FOPERSISTENTTARGETENTRY {
    uint8_t NodeName[8];
};
struct FOPERSISTENTTARGETENTRYLIST {
    FOPERSISTENTTARGETENTRY TargetList[kFoMaxTargets];
};

}  // namespace mgapi
