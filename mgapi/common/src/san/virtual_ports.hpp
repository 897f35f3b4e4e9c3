// Creating, deleting and listing NPIV virtual ports. The operations act on the options of vport_options.hpp, report
// their outcome, and return 0 or a status of the front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mgapi/common/src/san/vport_options.hpp"

namespace mgapi {

struct AdapterEntry;

struct sHBAVirtualPortInfo {
    int32_t iAdapterNumber = 0;
    int32_t iVirtualPort = 0;
    support::Wwn acNodeName;
    support::Wwn acPortName;
    int32_t iOptions = 0;
    int32_t iAvailableVPorts = 0;
    int32_t iUsedVPorts = 0;
};

struct sHBAVirtualPortNumber {
    int32_t iVirtualPort = 0;
    int32_t iAvailableVPorts = 0;
    int32_t iUsedVPorts = 0;
    int32_t iStatus = 0;  ///< 0, the SD status, or kVportNotFound when the driver does not report the new port
};

/// Names a virtual port, a virtual SAN or both.
struct sHBAVSANVPort {
    int32_t iAdapterNumber = 0;
    int32_t iVirtualSAN = 0;
    int32_t iVirtualPort = 0;
};

// ---- How many a physical port may have

inline constexpr int kMostVportsOfDriver = 63;

int GetMaxVports();
int GetMaxSupportedNoVports();
void SetMaxSupportedNoVports(int maximum);
/// Sets it to kMostVportsOfDriver, whatever the driver.
void SetMaxSupportedVPortsByDriver(const SDMDevice* device, std::string_view driverVersion);

/// How many more the physical port can take.
int GetNumberOfAvailableVports(SDMDevice* device);

// ---- Creating

/// Asks the driver, and stores the new port's id in the request. Nothing when there is no such adapter.
std::optional<sHBAVirtualPortNumber> CreateVirtualPortAdapter(sHBAVirtualPortInfo& request);
/// Gives the new port an adapter entry and its slot.
int AddNewvPortToAdapterList(const SDMDevice& device, const sHBAVirtualPortInfo& request);
int CreateVirtualPortHBA(SDMDevice* device);
/// Tries as many as were asked for and are available; returns the first failure.
int CmdLineCreateVirtualPortsHBA(SDMDevice* device);

// ---- Deleting. "All" means those whose entries are selected; the command-line form selects them first.

/// Asks the driver. Returns 0 or kVportDeleteFailed.
int DeleteVirtualPort(const sHBAVSANVPort& request);
int DeleteVirtualPortHBA(SDMDevice* device);
int CmdLineDeleteVirtualPortHBA(SDMDevice* device);
/// Goes by the adapter entries alone: all virtual ports of a physical port's entry, or a virtual port's own.
int DeletevPortInAdapterList(const AdapterEntry* entry);

// ---- Listing (vport_reports.cpp)

int PrintVirtualPortInfo(const AdapterEntry* entry);
int ListVirtualPortsHBA(SDMDevice* device);
/// The same from the driver's slots, in the form of an adapter's general information.
int ListVirtualPortsHBA_1(SDMDevice* device);
int CmdLineListVirtualPortsHBA(SDMDevice* device);

// ---- Virtual fabrics

/// The fabric that the port is bound to; -1 for none and for null.
int GetvPortBindingState(const AdapterEntry* entry);
/// Stores it in the listed entry of the same names. Returns 0, or -1 when there is none.
int UpdatevPortBoundvSANId(const AdapterEntry* entry, int16_t fabric);

// ---- Steps that deleting and listing share

/// Refuses a chip without virtual ports, and a call before any options were parsed.
int CheckVirtualPortRequest(const SDMDevice& device);
/// Selects the entries that the options name; `missing` is the status when the one named has none.
int SelectVirtualPorts(const SDMDevice* device, int missing);
/// "Specified vPort ... does not exist"; returns `status`.
int ReportNoSuchVirtualPort(int status, uint32_t instance);

}  // namespace mgapi
