#include "mgapi/common/src/device/adapter_reports.hpp"

namespace mgapi {

void PrintHBAHeader(const SDMDevice*) {}

}  // namespace mgapi
