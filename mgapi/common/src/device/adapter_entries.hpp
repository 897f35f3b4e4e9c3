// The facts about a port that the rest of the library shows or keys on: its entry, serial number, model and state.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

// ---- Entries

/// Fills a new entry from the device, disabled, and renews the device's status bits. Returns 0; 8 for a null device.
int CreateAdapterEntryFromSDMDevice(SDMDevice* device, AdapterEntry* entry);

/// The entry that stands for a port while the local list is built.
AdapterEntry CreateLookupEntry(SDMDevice& device, const std::string& serialNumber, bool isVMwareDriver);

/// Appends an entry for each port, enabled and described by the adapter-properties file; returns 0.
int BuildAdapterEntryList(SDMDeviceList& ports);

/// The description from the adapter-properties file: "N/A" for null, empty for a port without entry.
std::string GetAdapterDescription(const SDMDevice* device);

/// The most bytes that a description field receives, its terminator included.
inline constexpr size_t kLongestDescriptionField = 128;

/// Writes the description into `description`, cut to its size and to kLongestDescriptionField bytes: "N/A" for
/// null, the entry's own when the port has one; for a port without entry the buffer is left as it is. Returns 0, or
/// -1 for a null buffer.
int GetAdapterDescription(const SDMDevice* device, std::span<char> description);

/// The entry's OSNumber; 255 for null or a port without entry.
uint16_t GetAdapterOSInstance(const SDMDevice* device);

/// The entry's beacon state; SD_BEACON_OFF for null or a port without entry.
uint32_t GetAdapterBeaconState(const SDMDevice* device);

/// Stores it. Returns 0; 242 for null or a port without entry.
int UpdateAdapterBeaconState(const SDMDevice* device, uint32_t beaconStatus);

// ---- Identity

/// Reads the adapter's serial number from its VPD, else takes the node property's; empty for null.
std::string GetSerialNo(const SDMDevice* device);

/// The serial number from the port's entry, without a driver call; GetSerialNo's when there is no entry; "N/A" for
/// null.
std::string GetAdapterSerialNo(const SDMDevice* device);

/// The node property's serial number; "N/A" for null.
std::string GetAdapterSerialNoFromAPIs(const SDMDevice* device);

/// `model` with "-S" appended when the adapter is Sun-branded and the text does not have it yet.
std::string WithSunSuffix(const SDMDevice& device, std::string model);

/// The ENode MAC address of a converged port, from its NVRAM. Returns 0; 8 for null.
int GetDeviceMacAddress(const SDMDevice* device, MacAddressBytes& address);

/// An entry's NVRAMType: 1 on the 2 Gb chips, else 2.
uint16_t NvramTypeOf(const SDMDevice& device);

uint16_t GetVirtualPortID(const SDMDevice& device);

// ---- State

/// Reads the port property afresh; the SD status. A failure is logged.
SD_UINT32 ReadPortProperty(const SDMDevice& device, DEVICEPORTPROPERTY& property);

/// Whether the chip has forward error correction and the port property shows it at work.
bool RunsWithFec(const SDMDevice& device, const DEVICEPORTPROPERTY& port);

/// Renews the device's status bits from the driver. Returns the port state; 2 when it cannot be read.
int GetHBADevicePortStatus(SDMDevice& device);

/// The state text ("Online", "Link Down", "SFP not present" and so on) and a status word that is 0 while the link
/// is up. Null or an unreadable port gives an empty text and 1.
int GetAdapterStatus(const SDMDevice* device, std::string& text);

/// The driver's speed code in Gb: 0x16 is 16.
uint32_t ConvertPortSpeedToDecimal(uint32_t speedCode);

}  // namespace mgapi
