// Manufacturing-style operations on single flash regions. `updateType` is one of fwconfig/update_type.hpp, and a
// `subsystemId` of 0xFFFF takes every board. An operation on all ports goes on after a failure, and gives
// kAdapterNotFound when no port was taken.
#pragma once

#include <cstdint>
#include <string>

namespace mgapi {

struct SDMDevice;

// ---- Firmware from a raw file

/// Checks the file and writes it over the start of the FC firmware (either set), soft ROM or FCoE firmware region.
/// Returns 0, kRebootRequired or the failure of the step; kWrongFirmwareImage for a file that is too long and
/// kWrongRegion for any other region.
int XMFGFlashRegionUpdate(SDMDevice* device, const std::string& path, uint32_t region);

// For Tundra only: the first two give kUpdateFailed for any other port, the third kFeatureUnsupported.
int XMFGUpdateFCFirmwareFromFileToHBAPort(SDMDevice* device, const std::string& path, uint32_t updateType);
int XMFGUpdateFCoEFirmwareFromFileToHBAPort(SDMDevice* device, const std::string& path, uint32_t updateType);
int XMFGUpdateSoftROMFirmwareFromFileToHBAPort(SDMDevice* device, const std::string& path, uint32_t updateType);

// When a port fails they give kFirmwareWriteFailed, kFcoeFirmwareWriteFailed and kSoftRomWriteFailed.
int XMFGUpdateFCFirmwareFromFileToAllHBAs(const std::string& path, uint32_t updateType, uint32_t subsystemId);
int XMFGUpdateFCoEFirmwareFromFileToAllHBAs(const std::string& path, uint32_t updateType, uint32_t subsystemId);
int XMFGUpdateSoftROMFirmwareFromFileToAllHBAs(const std::string& path, uint32_t updateType);

// ---- Any region as a binary file. The routines for all adapters return the last failure, else the last result.

int XMFGSaveAdapterFlashRegionToFile(SDMDevice* device, uint32_t region, const char* path);
/// Into "<model>_<serial number>_<name>".
int XMFGSaveAllAdaptersFlashRegionToFile(uint32_t region, const char* name);

/// Writes the file, unchecked, over the start of the region; kWrongFirmwareImage when it is longer.
int XMFGUpdateAdapterFlashRegionFromBinFile(SDMDevice* device, uint32_t region, const char* path);
int XMFGUpdateAllAdaptersFlashRegionFromBinFile(uint32_t region, const char* path, uint32_t updateType);

// ---- Erasing

/// Returns 0, kRebootRequired, kAdapterNotFound, kVirtualPortRefused, kLayoutUnreadable for a missing region,
/// or kRegionEraseFailed.
int XMFGEraseAdapterFlashRegion(SDMDevice* device, uint32_t region);

// For Tundra only; any other port gives the component's own erase failure, as does a failure on one of all ports.
int XMFGEraseCRBInitHBAPort(SDMDevice* device, uint32_t updateType);
int XMFGEraseNicBootCodeHBAPort(SDMDevice* device, uint32_t updateType);
int XMFGEraseISCSIBootCodeHBAPort(SDMDevice* device, uint32_t updateType);
int XMFGEraseFCoEBootCodeHBAPort(SDMDevice* device, uint32_t updateType);
int XMFGEraseCRBInitAllHBAs(uint32_t updateType, uint32_t subsystemId);
int XMFGEraseNicBootCodeAllHBAs(uint32_t updateType, uint32_t subsystemId);
int XMFGEraseISCSIBootCodeAllHBAs(uint32_t updateType, uint32_t subsystemId);
int XMFGEraseFCoEBootCodeAllHBAs(uint32_t updateType, uint32_t subsystemId);

// Any region of any chip; a failed erase gives kRegionEraseFailed.
int XMFGFlashRegionEraseHBAPort(SDMDevice* device, uint32_t region);
int XMFGEraseFlashRegionAllHBAs(uint32_t region, uint32_t subsystemId);

}  // namespace mgapi
