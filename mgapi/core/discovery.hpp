// Discovery of a port's targets and LUNs. It runs once, while the port's record is built; no failure stops it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

// ---- Targets (discovery.cpp)

/// Runs every step below in its order.
void DiscoverTargets(SDMDevice& device);

/// Starts the target list afresh from the driver's discovered targets, and probes each. Returns 0; -1 for null.
int RetrieveTargetSummaryForDevice(SDMDevice* device);

/// Completes the list from the driver's port database. Returns 0, or the result of the last step that failed.
int RetrievePortSummaryForDevice(SDMDevice& device);

/// Adds, unprobed, the targets that only the persistent configuration knows. Returns 0; -1 for null.
int RetrieveTargetPersistForDevice(SDMDevice* device);

/// Asks whether targets are bound by port name or by port ID. Returns the SD status; `bindByWwpn` is written only
/// when the driver reports the feature.
SD_UINT32 isBindByPortName(const SDMDevice* device, bool& bindByWwpn);
/// The same answer, with a failed query counting as binding by port name.
bool BindsByPortName(const SDMDevice& device);

/// The first target with these names or, when targets are bound by port ID, with this port ID; or null.
SDMTarget* FindTargetByWWNNAndWWPNOrPortIdInTargetList(SDMDevice& device, const support::Wwn& wwnn,
                                                       const support::Wwn& wwpn, const PortId& portId);

/// Take the LUN configuration bytes, the target configuration and the current paths from the failover driver.
/// Each returns 0, or -1 when a query failed or an entry matched no target.
int RetrieveLunDataForTargets(SDMDevice& device);
int RetrieveTargetDataForTargets(SDMDevice& device);
int RetrievePathInfoForTargets(SDMDevice& device);

/// Gives each target its secure-port record. Returns 0; -1 on failure and on chips without in-flight encryption.
int RetrieveSecureInfoForTargets(SDMDevice& device);

/// Reads the port's secure-port records. Returns 0 or -1.
int CoreGetSecurePortInfo(const SDMDevice& device, std::vector<EDIFPORTENTRY>& entries);
void CorePrintSecurePortInfo(std::span<const EDIFPORTENTRY> entries);

/// Makes the LED of every beaconing target blink, by sending it commands. Returns the status of the last one.
SD_UINT32 CoreHandleTargetBeacon();

// ---- SCSI probing (lun_scan.cpp)

/// TEST UNIT READY with the retries that busy devices need. Both return 0 for ready, -1 for not.
int CheckTargetReady(const SDMDevice& device, const SDMTarget& target);
int CheckLunReady(const SDMDevice& device, const SDMTarget& target, uint16_t lun, bool& onPassivePath);

/// The standard INQUIRY data of a LUN.
struct SCSI_INQUIRY_DATA_INFO {
    std::array<uint8_t, 8> cInquiryHeader;
    std::array<uint8_t, 8> cVendorID;
    std::array<uint8_t, 16> cProductID;
    std::array<uint8_t, 4> cRevision;
};
static_assert(sizeof(SCSI_INQUIRY_DATA_INFO) == 36);

/// Sends a standard INQUIRY and returns the SD status.
SD_UINT32 SendStandardInquiry(const SDMDevice& device, const SDMTarget& target, uint16_t lun,
                              SCSI_INQUIRY_DATA_INFO& data);

/// Builds the target's LUN list. Returns 0, or -1 when the target reports no LUNs.
int RetrieveLunsForTarget(const SDMDevice& device, SDMTarget& target);

/// Read the unit serial number into the target and the first designator into the LUN. Both return 0.
int RetrieveSerialNumberForTarget(const SDMDevice& device, SDMTarget& target, const SDMLun& lun);
int RetrieveWWULunNumberForLun(const SDMDevice& device, SDMTarget& target, SDMLun& lun);

/// Decides whether the target may be asked for its device-identification page. Returns 0.
int UpdateTargetWithOEMParameters(const SDMDevice& device, SDMTarget& target);

/// The OS device name of a LUN. Returns the SD status, or -1 for a name that is too short to be one; `name` is
/// empty unless the result is 0.
int GetSingleTargetsOSMapping(const SDMDevice& device, const SDMTarget& target, uint16_t lunId, std::string& name);

/// The name of a peripheral device type (INQUIRY byte 0).
const char* GetSCSIPeripheralType(uint8_t type);

/// READ CAPACITY (16). Returns the SD status.
SD_UINT32 SDSendScsiReadCapacityLargeCmdFC(int handle, DESTINATIONADDRESS destination, std::span<uint8_t> response,
                                           std::span<uint8_t> sense);

}  // namespace mgapi
