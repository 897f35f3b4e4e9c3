#include "mgapi/common/src/device/adapter_reports.hpp"

namespace mgapi {

void PrintHBAHeader(const SDMDevice*) {}
int DisplayAdapterHostInfo(const SDMDevice*, FILE*) { return -1; }

}  // namespace mgapi
