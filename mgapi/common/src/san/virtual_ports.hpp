// NPIV virtual ports.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;

// Command types of ParseVportParameters.
inline constexpr int kVportCommandCreate = 1;
inline constexpr int kVportCommandDelete = 2;

/// The option of populateVPortWWNArray that counts up rather than drawing at random.
inline constexpr int kVportNamesInSequence = 0;

/// How many more virtual ports the physical port can take.
int GetNumberOfAvailableVports(SDMDevice* device);

/// The table of second bytes for new virtual ports' names: emptied, filled (0 or -1) and read.
void initVPortWWNArray();
int populateVPortWWNArray(const support::Wwn& physicalWwpn, int wanted, int maximum, int option);
std::span<const int32_t> GetVPortWWNArray();

/// Stores what the next creation or deletion is to act on. Like those two it returns 0 or a status of the front end.
int ParseVportParameters(int commandType, std::string_view text);
int CreateVirtualPortHBA(SDMDevice* device);
int DeleteVirtualPortHBA(SDMDevice* device);

/// Sets the most virtual ports that a physical port may have to 63.
void SetMaxSupportedVPortsByDriver(const SDMDevice* device, std::string_view driverVersion);

/// Forgets what ParseVportParameters stored.
void FreeUserVportOptions();

int ParseVportParametersEx(int commandType, std::string_view first, std::string_view second);

}  // namespace mgapi
