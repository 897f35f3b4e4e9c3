// After an update, the configuration files that are installed for the board are applied if they are newer.
#pragma once

#include <cstdint>
#include <string_view>

namespace mgapi {

struct SDMDevice;

inline constexpr int kPepPayloadFailed = 211;
inline constexpr int kPreloadPayloadFailed = 350;
inline constexpr int kBoardPayloadFailed = 360;

// Each returns 0, also when there is nothing to do for the port; a failure of getFileSize; or its own failure above,
// also without a file.
int FC_UpdateFWPreloadTableToHBA(const SDMDevice* port);
int FC_UpdatePEPBoardConfigFromFileToHBA(const SDMDevice& port, std::string_view name, uint32_t uHBAType);
int FC_UpdateFCBoardConfigFromFileToHBA(const SDMDevice& port, std::string_view name, uint32_t uHBAType);

/// Runs all three and logs their results.
void ApplyInstalledPayloads(const SDMDevice& port);

}  // namespace mgapi
