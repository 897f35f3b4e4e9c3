// Reading and changing the Cobalt management processor's memory.
#pragma once

#include <cstdint>
#include <string_view>

namespace mgapi {

/// Puts the four options back to their defaults.
void InitializeUserConfigTable();
/// Returns 0, -1 for an unknown name or an empty text, or the status of the value check.
int ParseCobaltDiagnosticsUserInputs(std::string_view name, std::string_view value);
void AddUserConfig(std::string_view name, uint32_t value);

}  // namespace mgapi
