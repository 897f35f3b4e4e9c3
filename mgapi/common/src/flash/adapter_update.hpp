// Decides whether and how an adapter's flash is updated.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/core/device.hpp"

namespace mgapi {

/// The procedure that updates an adapter.
enum class UpdateClass {
    Regions = 1,  ///< 4 Gb and 8 Gb chips
    Bios23xx = 2,
    Bios63xx = 3,
    Bios2200 = 4,
    ItaniumHost = 5,
    UnknownAdapter = 6,
    Unsupported = 7,
    Regions2322 = 8,
    Pewter = 9,
    K4K = 10,
    Tundra = 11,
    Steppe = 12,
    Anvil = 13,
    Vesper = 14,
    InboxDriver = 120,
};

UpdateClass doHCPCheckForOptionROM(const SDMDevice* device);

/// Updates the adapter's flash from the file if this is the port through which that is done, for the pending request
/// or else for the whole image. Returns the result of the family's procedure (0 and kRebootRequired are success) or a
/// refusal. A port that is not the updating one leaves `portsUpdated` 0, and on some chips answers 0 all the same.
int updateOptionROMSingleHBA(SDMDevice* device, const std::string& path, uint16_t& portsUpdated, bool allPorts,
                             uint16_t disableReset);

/// The same for every adapter. Returns 0, kAdapterNotFound, or kUpdateFailed when something failed and nothing was
/// updated.
int updateOptionROMAllHBAs(const std::string& path, bool allPorts, uint16_t disableReset);

/// The port through which the flash that this port shares is written; the port itself when there is no other.
SDMDevice* FindSDMDeviceToUpdateFlash(SDMDevice* device);

struct PciLocation {
    uint8_t bus, device, function;
};
PciLocation GetPCIBusDevFuncNumbers(const SDMDevice& device);

/// 0 when the candidate is a function of the same PCI device, and not a later one; else -1.
int IsReallyTheSameDevice(const SDMDevice& candidate, const SDMDevice& device);

/// Runs DoStdBiosUpdate on the other ports of an adapter with one option ROM for each. Returns its last result,
/// kNothingToUpdate, kAdapterNotFound, kFileOpenFailed for no file, or 0 for a newer chip.
int UpdateFlashtoAdapterOtherPorts(const SDMDevice* device, const char* path);

/// Returns 0 when the port can be updated online, else kOnlineUpdateUnsupported or kAdapterNotFound.
int CheckFlashUpdateCapabilities(const SDMDevice* device, uint64_t& capabilities);

/// Reads an image-status region, and stores 1 and the generation if its record is marked. Returns 0,
/// kAdapterNotFound, kRegionUnreadable for any other region, -1 when it cannot be read, or kSignatureInvalid.
int GetAdapterFlashActiveRegionInfo(const SDMDevice* device, uint32_t region, uint8_t& mask, uint16_t& generation);

/// The port's update class with all ports enabled; kFlashUnsupported for no adapter or one that is not enabled.
int disableOptionROMCmdOnHBA(const SDMDevice* device);

}  // namespace mgapi
