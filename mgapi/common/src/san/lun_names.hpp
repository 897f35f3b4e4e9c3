// Persistent (udev) names of LUNs. The VMware driver has none, so there every operation ends with its refusal.
// The operations report their outcome and return 0 or a status of the front end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

struct UdevNameEntry {
    uint32_t targetid = 0;
    uint32_t lunid = 0;
    std::string name;
};

/// Reports and returns kDriverUnsupported or kUdevKernelUnsupported; else 0.
int CheckUdevOSSupport();

// ---- The LUNs that the command line names, each with the name that it asks for

/// A LUN that is there already gets the new name. Returns 0, or kOutOfMemory with the list as it was.
int CreateUDevTargetLunList(uint16_t targetId, uint16_t lunId, std::string_view name);
void FreeUdevTargetLunItemList();

// ---- The names that LUNs have

/// Appends each name of such a text. Returns 0, kUdevNameNotFound for an empty one, or kOutOfMemory with the list as
/// it was.
int BuildUDevNameList(uint32_t targetId, uint32_t lunId, std::string_view names);
/// Returns kUdevNameInvalid for no name, kUdevNameDuplicate for one that is listed in any case, else 0.
int CheckDuplicateExistingUdevNames(std::string_view name);
const std::vector<UdevNameEntry>& GetUdevNameList();
void PrintUdevNameList();
void FreeUdevNameList();

// ---- Operations

int DisplayPersistentNamesForSpecificLun(const SDMDevice* device, const SDMTarget* target, const SDMLun* lun);
/// A table of all the port's LUNs; returns the SD status of the last query.
int DisplayLinuxUDevLunNamePerHBA(SDMDevice* device);
int SetLinuxLunUDevNamePerHBA(SDMDevice* device, uint32_t targetId, uint32_t lunId, const std::string& name);

// These consume the requests; the deletion looks at the first alone.
int DisplayUDevPersistentLunName(SDMDevice* device);
int SetUDevPersistentLunName(SDMDevice* device);
int DeleteUDevPersistentLunName(SDMDevice* device, const std::string& name);

}  // namespace mgapi
