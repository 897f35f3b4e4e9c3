#include "mgapi/common/src/san/virtual_ports.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetNumberOfAvailableVports(SDMDevice*) { return 0; }
void initVPortWWNArray() {}
int populateVPortWWNArray(const support::Wwn&, int, int, int) { return kFailure; }
std::span<const int32_t> GetVPortWWNArray() { return {}; }
int ParseVportParameters(int, std::string_view) { return kFeatureUnsupported; }
int CreateVirtualPortHBA(SDMDevice*) { return kFeatureUnsupported; }
int DeleteVirtualPortHBA(SDMDevice*) { return kFeatureUnsupported; }

void SetMaxSupportedVPortsByDriver(const SDMDevice*, std::string_view) {}
void FreeUserVportOptions() {}

int ParseVportParametersEx(int, std::string_view, std::string_view) { return kFailure; }

}  // namespace mgapi
