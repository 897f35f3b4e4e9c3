// The payloads of the failover driver's requests, where they differ from the API's records. Some end in an array
// whose length depends on the driver's LUN space; those declare what comes before it.
#pragma once

#include <cstddef>

#include "support/endian.hpp"

namespace mgapi {

/// The lengths that depend on the driver's LUN space.
struct LunSpace {
    size_t currentPaths;
    size_t lunDataBytes;
    size_t lunMaskBytes;
};
inline constexpr LunSpace kLargeLunSpace{4096, 4096, 512};
inline constexpr LunSpace kSmallLunSpace{256, 2048, 32};

/// EXT_DEST_ADDR::DestType of a bus and a target. The other types have the API's numbers.
inline constexpr uint16_t kDestinationBusTarget = 5;

struct EXT_DEST_ADDR {
    uint8_t DestAddr[8];
    support::le16 DestType, Lun, Padding[2];
};

/// How the path requests and the paths reply start.
struct FO_DEVICE_SELECTOR {
    uint8_t HbaInstance, pad;
    EXT_DEST_ADDR HbaAddr;
};

struct FO_GET_PATHS {
    FO_DEVICE_SELECTOR device;
    uint8_t Reserved[22];
};
static_assert(sizeof(FO_GET_PATHS) == 40);

struct FO_SET_CURRENT_PATH {
    FO_DEVICE_SELECTOR device;
    uint8_t NewCurrentPathIndex, FailoverType, Reserved[12];
};
static_assert(sizeof(FO_SET_CURRENT_PATH) == 32);

/// Followed by the current path of each LUN, the path entries and kPathsInfoTrailer reserved bytes.
struct FO_PATHS_INFO {
    FO_GET_PATHS request;
    uint8_t PathCount, Reserved3, VisiblePathIndex, Reserved4;
};
static_assert(sizeof(FO_PATHS_INFO) == 44);
inline constexpr size_t kPathsInfoTrailer = 16;

struct FO_HBA_STAT_INPUT {
    uint8_t HbaInstance, Reserved[31];
};
using FO_LUN_DATA_INPUT = FO_HBA_STAT_INPUT;
using FO_TARGET_DATA_INPUT = FO_HBA_STAT_INPUT;

/// Followed by the entries.
struct FO_LUN_DATA_LIST {
    support::le16 Version, EntryCount;
    uint8_t Reserved[28];
};
static_assert(sizeof(FO_LUN_DATA_LIST) == 32);

/// Followed by the byte of each LUN.
struct FO_EXTERNAL_LUN_DATA_ENTRY {
    uint8_t NodeName[8], PortName[8];
    support::le16 LunCount;
    uint8_t TargetId, Dev_No, Reserved[12];
};
static_assert(sizeof(FO_EXTERNAL_LUN_DATA_ENTRY) == 32);

/// Followed by the LUN mask.
struct FO_DEVICE_DATA {
    support::le32 DeviceFlags;
    support::le16 LoopId, BaseLunNumber;
    uint8_t WorldWideName[8], PortId[3], MultipathControl;
    support::le16 DeviceState, LoginRetryCount;
    uint8_t PortName[8];
    support::le16 TimeoutCount;
    uint8_t TargetId, Dev_No;
};
static_assert(sizeof(FO_DEVICE_DATA) == 36 && offsetof(FO_DEVICE_DATA, PortName) == 24);

}  // namespace mgapi
