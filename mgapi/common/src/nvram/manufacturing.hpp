// What a manufacturing station does: it writes and saves a port's NVRAM region directly, past the device library's
// NVRAM calls. `hbaType` is an adapter_type code, and `nvramType` kFcoeNvramType or another value for the FC NVRAM.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

/// Goes to the family's updater; kAdapterNotFound for null, a virtual port or an unknown type.
int XMFGUpdateNVRAMFromFileToHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                     uint32_t hbaType);

// The converged updaters return 0, kRegionUnreadable without a layout, kOutOfMemory, or kNvramWriteFailed. A port that
// is not theirs gives kAdapterNotFound, but kNvramWriteFailed from the first.
int XMFGUpdateNVRAMFromFileToK4KHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                        uint32_t hbaType);
int XMFGUpdateNVRAMFromFileToTundraHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                           uint32_t hbaType);
int XMFGUpdateNVRAMFromFileToSteppeHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                           uint32_t hbaType);

/// UpdateAdapterNVRAMFromFile, for `nvramType` 0 and the type of the port's chip; else kAdapterNotFound.
int XMFGUpdateNVRAMFromFileToFCHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                       uint32_t hbaType);

/// The `subsystemId` that lets every adapter of a family through.
inline constexpr uint32_t kAnySubsystem = 0xFFFF;

/// Goes to the family's loop. Type 1 has nothing to update; the 64 Gb type and unknown ones give kAdapterNotFound.
int XMFGUpdateNVRAMFromFileToAllHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                     uint32_t subsystemId);

// The loops return 0, a status of getFileSize, or kNvramWriteFailed when a port failed.
int XMFGUpdateNVRAMFromFileToAllK4KHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                        uint32_t subsystemId);
int XMFGUpdateNVRAMFromFileToAllTundraHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                           uint32_t subsystemId);
int XMFGUpdateNVRAMFromFileToAllSteppeHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                           uint32_t subsystemId);
int XMFGUpdateNVRAMFromFileToAllFCHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                       uint32_t subsystemId);

/// Carries the port's names and the areas of its chip family into a new image. Returns 0.
int XMFGPreserveNvramData(const SDMDevice& port, NvramImage& image, const NvramImage& current);

bool XMFGIsNvramENodeMACAddressZero(const NvramImage& image);
int XMFGUpdateNvramENodeMACAddressFromBoardCfgMACAdress(NvramImage& image, const MacAddressBytes& address);

/// Saves the region through a default template. Returns 0, kAdapterNotFound (also for a virtual port or another
/// type), kRegionUnreadable, kOutOfMemory or a status of DumpNVRAMtoFile.
int XMFGSaveAdapterNVRAMToFile(const SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                               uint32_t hbaType);

/// Saves each Tundra port as "<model>_<instance>_<fileName>". Returns 0, kAdapterNotFound when there is none, or
/// kNvramWriteFailed when one failed.
int XMFGSaveAllAdapterNVRAMToFiles(const std::string& fileName, uint32_t nvramType, uint32_t hbaType);

}  // namespace mgapi
