// Queries and checks of one port, or of all ports of the local device list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <mgapi/nvram.h>

#include "mgapi/core/device.hpp"

namespace mgapi {

using HBAParameters = MGAPI_HBAParameters;
using HBAParamsStructErrorFlags = MGAPI_HBAParamsStructErrorFlags;

// ---- NVRAM (device_parameters.cpp)

/// How much of an NVRAM image the port's chip uses: 256 bytes on the 2 Gb chips, else 512.
uint32_t NvramSize(const SDMDevice& device);

/// Reads the port's NVRAM into one of its cached images. Returns the SD status.
SD_UINT32 ReadNvramImage(SDMDevice& device, NVRAMUPDATETYPE mode);

/// A cached image stays blank when its read fails at start-up. This reads such images again; false when one still
/// fails.
bool ReadMissingNvramImages(SDMDevice& device);

/// The port's current NVRAM image: the cached one, or one read afresh when the cache stayed blank. Empty when that
/// read fails.
std::optional<NvramImage> CurrentNvramImage(const SDMDevice& device);

/// Reads the NVRAM afresh and fills the fields that the chip has; `errorFlags` is never written. Returns 0,
/// kAdapterNotFound, kChipUnsupported or the SD status of the read.
int GetHBAParamsInfo(SDMDevice* device, HBAParameters& parameters, HBAParamsStructErrorFlags* errorFlags,
                     NVRAMUPDATETYPE mode);

/// The minimum-speed parameter; 0 when the NVRAM is unreadable or invalid.
int GetAdapterMinSupportedSpeed(SDMDevice* device);

// ---- Capabilities

enum class Feature : uint32_t {
    PersonalityChange = 0,
    DPort = 1,
    FcPing = 2,
    Rdp = 3,
    Fec = 4,
    CreditRecovery = 5,
    CongestionManagement = 6,
    Encryption = 7,
};

bool CheckFeatureSupport(SDMDevice* device, Feature feature);

/// Whether some port has the feature. Unlike above, a personality change also needs a board that allows it, and
/// every 32 Gb port counts for congestion management.
bool CheckAdapterSupportedFeature(Feature feature);

/// In Gb; 0 for null.
uint8_t GetAdapterMaxSupportedSpeed(const SDMDevice* device);

/// One bit of the port's supported-speed mask: 0 to 7 stand for 1, 2, 10, 4, 8, 16, 32 and 64 Gb.
bool GetSupportedDataRateSetting(const SDMDevice* device, uint32_t bit);

// Whether some port is of that generation; the 16 Gb test takes in the later ones.
bool Detect2GbHBA();
bool Detect4GbHBA();
bool Detect8GbHBA();
bool Detect16GbHBA();
bool DetectQoSSupportedDevice();

// ---- Drivers and version texts (driver_kinds.cpp)

bool DetectLinuxIOCTLModuleDriver();
bool DetectLinuxSysFSDriver();

// These have no meaning on this platform; the first two return -1, the third 0.
int DetectMiniPortDriverType();
int DetectMiniPortDriverTypeForSingleAdapter(const SDMDevice* device);
int ResyncAllAdaptersFlashVersion();

// 1 or 0; -1 for null.
int isVMwareSpecificInboxDriver(const char* driverVersion);
int isWindowsServer2k8InboxDriver(const char* driverVersion);

/// Whether the first number is above 5 and the second above 2.
bool isFlashFixedLinuxVersion(const char* driverVersion);

/// Whether the text has three parts or more.
bool isFcodeVersion(const char* flashVersion);

// ---- Port queries

/// Reads the versions afresh after a flash update and gives them to the adapter's local records. Returns 0,
/// kAdapterNotFound, kUnknownAdapter when they cannot be read, or the result of UpdateOtherPortDeviceNodeProperty.
int UpdateHBADeviceNodeProperty(const SDMDevice* device);

/// The field of the port property, read afresh; an SD status for null or when the read fails.
SD_UINT32 GetAdapterPortState(const SDMDevice* device);
SD_UINT32 GetAdapterConnectionMode(const SDMDevice* device);

/// The version of the firmware in flash, or "N/A". Returns 0, kAdapterNotFound, or kInvalidArgument when the node
/// property cannot be read.
int GetAdapterFlashFirmwareVersion(const SDMDevice* device, std::string& version);

// ---- Texts (adapter_texts.cpp)

std::string GetPCIWidthString(int width);
const char* GetPCISpeedString(int speed);
const char* GetLinkState2String(int linkState2);

/// The revision with the name of its stepping, as in "0x2(A1)".
std::string GetFCChipVersionMappingStr(uint32_t chipRevision, int hcpType);

// ---- Operations of the older front end, which report their outcome (port_commands.cpp)

/// Stores a port's alias, or the adapter's for each of its ports. Returns the number of failures; kAdapterNotFound
/// for null.
int UpdateAdapterAlias(const SDMDevice* device, const std::string& alias, int type);

// This driver has no SmartSAN setting: all four fail with kSmartSanQueryFailed or kSmartSanUnsupported.
int GetSmartSANStatusFC(const SDMDevice* device, bool withMainHeader, bool withHbaHeader);
int GetSmartSANStatusFCAllAdapters();
int ConfigureSmartSANFC(const SDMDevice* device, uint32_t value);
int ConfigureSmartSANFCAllAdapters(uint32_t value);

/// Saves the FC event trace. Returns 0, kEventTraceUnreadable, a result of WriteBufferToFile, or kAdapterNotFound for
/// a null argument.
int GetAdapterFCTrace(const SDMDevice* device, const char* fileName);

/// What a port's link states say about its transceiver.
struct SfpVerdict {
    const char* text;  ///< null for a state that has no name
    int result;
};
SfpVerdict JudgeSfpModule(const DEVICEPORTPROPERTY& port);

/// The transceiver check of a port, as both reports show it.
struct TransceiverState {
    DEVICEPORTPROPERTY port;  ///< as read for the check
    SfpVerdict verdict;
    const char* link;  ///< "Online (FEC)", "Online" or "Link Down"
};
/// Reads the port's property and judges its transceiver and link; empty when the property cannot be read.
std::optional<TransceiverState> CheckTransceiver(const SDMDevice& device);

/// Reports on the port's transceiver. Returns 0, one of the kSfp codes, or kAdapterNotFound for null, an unreadable
/// port or an unknown state.
int CheckAdapterSFPModule(SDMDevice* device, bool withMainHeader, bool withHbaHeader);

/// The same for every port that is not virtual; returns the last failure.
int CheckAllAdaptersSFPModule(bool withMainHeader, bool withHbaHeader);

}  // namespace mgapi
