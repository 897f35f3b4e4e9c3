// Single operations on a port, or on an image that is bound for it. Results are core codes unless said otherwise.
#pragma once

#include <cvsdm/sd_api.h>
#include <mgapi/congestion.h>

#include <cstdint>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

using SCMRProfile = MGAPI_SCMRProfile;

// ---- Images

/// Carries the adapter's own settings (SFP temperature polling, credit recovery, error correction) and subsystem ids
/// into a new FC board configuration, and seals it. -1, with nothing changed, for a chip before Anvil or a bad image.
int CorePreserveFCBrdCfgData(const SDMDevice* port, support::ByteView adapterImage, support::MutableByteView newImage);

/// Only the carrying of the settings. Both images must reach formats::kBoardSettingsEnd.
void CarryBoardSettings(support::ByteView from, support::MutableByteView to);

/// Carries the adapter's BIOS defaults and subsystem vendor id into each x86 image of a new option ROM. 0 or -1.
int CorePreserveHCPDefaults(const SDMDevice* port, support::ByteView adapterImage, support::MutableByteView newImage);

/// Whether the bytes are a DMTF PLDM firmware package, and the size of its header (0 when they are not).
bool CoreIsPLDMFwImage(support::ByteView buffer);
uint16_t CoreGetPLDMFwImageHeaderSize(support::ByteView buffer);

// ---- Lockdown and congestion

/// 0 with the record filled, -1 for null, kCoreDriverWithoutLockdown or kCoreFirmwareWithoutLockdown.
int CoreGetAdapterLockDownState(const SDMDevice* port, SYSTEM_LOCKDOWN_INFO* info);

/// 0, -1, kCoreNoCongestionProfile or kCoreNvramUnreadable. Both read DeviceCurrentNVRAM afresh.
int CoreGetSCMRProfile(SDMDevice* port, SCMRProfile* profile);
int CoreSetSCMRProfile(SDMDevice* port, const SCMRProfile* profile);

// ---- The rest return a device-library status

/// After a write of the first VPD region, records the flash version on the adapter's I2C bus and tells the
/// management controller. Does nothing for other regions or an empty version.
SD_UINT32 CoreUpdateVersionInI2cVpdOverAll(int handle, uint16_t portNumber, std::string_view flashVersion,
                                           std::string_view date, uint32_t region);
SD_UINT32 CoreHandleVersionInI2cVpdOverAll(int handle, uint32_t region, std::string_view flashVersion,
                                           std::string_view date);

/// Asks for the dump and stores its size; -1 as the size when the adapter is not ready, and as the result for any
/// other failure. With SD_ERR_FW_DUMP_FILE the buffer names the file, or its copy in the current directory.
int CoreGetDumpDataSize(const SDMDevice* port, support::MutableByteView nameBuffer, int32_t& size);

/// Types from this one on cannot be read.
inline constexpr uint32_t kDumpTypeMpi = 3;
SD_UINT32 CoreGetFirmwareDumpData(const SDMDevice* port, support::MutableByteView buffer, uint32_t dumpType);

/// This driver has no dump of the management processor: -1 and SD_ERR_NOT_SUPPORTED.
int CoreGetMpiFwDump(const SDMDevice* port, std::string_view name);
SD_UINT32 CoreGetMpiFwDumpSize(const SDMDevice* port, support::MutableByteView buffer, int32_t& size);

/// An ELS ECHO as a pass-through, and by the device library's own call. `responseSize` receives the answer's size.
SD_UINT32 CoreSendElsEcho(int handle, uint16_t portNumber, const DESTINATIONADDRESS& destination,
                          support::ByteView request, support::MutableByteView response, uint32_t& responseSize);
SD_UINT32 CoreGetElsEchoPath(int handle, uint16_t portNumber, const DESTINATIONADDRESS& destination,
                             support::ByteView request, support::MutableByteView response, uint32_t& responseSize);

/// A LUN's size in whole megabytes, cut to 32 bits.
uint32_t CoreCalcLunSize(uint64_t maxLogicalBlockAddress, uint32_t bytesPerBlock);

}  // namespace mgapi
