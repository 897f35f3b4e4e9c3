#include "mgapi/common/src/cna/cobalt_diagnostics.hpp"

namespace mgapi {

void InitializeUserConfigTable() {}
int ParseCobaltDiagnosticsUserInputs(std::string_view, std::string_view) { return -1; }
void AddUserConfig(std::string_view, uint32_t) {}

}  // namespace mgapi
