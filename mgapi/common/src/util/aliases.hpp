// The names that users give to adapters and ports, kept in the global alias file and a local copy of it.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

inline constexpr int kAdapterAlias = 0;
inline constexpr int kPortAlias = 1;  // and any other value

/// The alias; empty when there is none, also when no alias file opens. (A result of 1 for that case could not be
/// told from an alias of one character.)
std::string GetAdapterAlias(const SDMDevice& device, int type);
/// Returns 0, kAdapterNotFound, kAdapterAliasNotUpdated or kPortAliasNotUpdated. An alias with a line end or '=' is
/// refused.
int SetAdapterAlias(const SDMDevice* device, const std::string& alias, int type);
/// Returns 0 or kAdapterNotFound.
int DisplayAdapterAlias(SDMDevice* device, int type);

}  // namespace mgapi
