// Rewriting the iSCSI flash areas of converged adapters from data files, for one port or for every matching port.
// Each reports how it went, as a console line or an XML status document. The adapter types of the entry points are
// those of fwconfig/update_type.hpp: K4K, Tundra and Steppe.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

// The region procedures. Each returns 0, kRebootRequired (K4K only: written, the reset skipped for boot from SAN),
// or a failure of the common checks (kAdapterNotFound, kVirtualPortRefused, kAdapterUnsupported, kFeatureUnsupported,
// a file or board-configuration status) or of its own steps.
int UpdateAdapterIscsiParametersFromDatFile(SDMDevice* device, const char* fileName);
int UpdateTundraAdapterIscsiParametersFromDatFile(SDMDevice* device, const char* fileName);
int UpdateAdapterIscsiFactoryDefaultsFromDatFile(SDMDevice* device, const char* fileName);
int UpdateTundraAdapterIscsiFactoryDefaultsFromDatFile(SDMDevice* device, const char* fileName);
/// Rebuilds the firmware control block from the factory-defaults region.
int PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults(SDMDevice* device);
/// Erases the region that the driver keeps for itself.
int EraseiSCSIDriverUseRegion(SDMDevice* device);

// Per port and family: kIscsiParametersWriteFailed, kIscsiDefaultsWriteFailed or kIscsiControlBlockWriteFailed for a
// missing device, a virtual port, or a type or chip of another family.
int XMFGUpdateiSCSIParametersFromFileToK4KHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
int XMFGUpdateiSCSIParametersFromFileToTundraHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
int XMFGUpdateiSCSIParametersFromFileToSteppeHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
int XMFGUpdateiSCSIFactoryDefaultsFromFileToK4KHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
int XMFGUpdateiSCSIFactoryDefaultsFromFileToTundraHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
int XMFGUpdateiSCSIFactoryDefaultsFromFileToSteppeHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
int XMFGUpdatePopuldateiSCSIFCBFromiSCSIFactoryDefaultRegion(SDMDevice* device, uint32_t hbaType);
int XMFGEraseiSCSIDriverRegionK4KHBAPort(SDMDevice* device, uint32_t hbaType);

// Per port, by adapter type; an unknown type gives the file check's 0.
int XMFGUpdateiSCSIParametersFromFileToHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
int XMFGUpdateiSCSIFactoryDefaultsFromFileToHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
int XMFGEraseiSCSIDriverRegionHBAPort(SDMDevice* device, uint32_t hbaType);

// Every physical port of the family whose subsystem device id matches (0xFFFF: any) and that may be updated.
// kIscsiUpdateFailed (kIscsiEraseFailed) when a port failed, else the last port's result, else the file check's 0
// (kAdapterNotFound for the erase).
int XMFGUpdateiSCSIParametersFromFileToAllK4KHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);
int XMFGUpdateiSCSIParametersFromFileToAllTundraHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);
int XMFGUpdateiSCSIParametersFromFileToAllSteppeHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);
int XMFGUpdateiSCSIFactoryDefaultsFromFileToAllK4KHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);
int XMFGUpdateiSCSIFactoryDefaultsFromFileToAllTundraHBAs(const char* fileName, uint32_t hbaType,
                                                          uint32_t subSysDeviceId);
int XMFGUpdateiSCSIFactoryDefaultsFromFileToAllSteppeHBAs(const char* fileName, uint32_t hbaType,
                                                          uint32_t subSysDeviceId);
int XMFGEraseiSCSIDriverRegionAllK4KHBAs(uint32_t hbaType, uint32_t subSysDeviceId);
int XMFGUpdateiSCSIParametersFromFileToAllHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);
int XMFGUpdateiSCSIFactoryDefaultsFromFileToAllHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);
int XMFGEraseiSCSIDriverRegionAllHBAs(uint32_t hbaType, uint32_t subSysDeviceId);

}  // namespace mgapi
