#include "mgapi/common/src/nvram/boot_devices.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

bool IsEfiHost() { return false; }
int GetBootDeviceInfo(SDMDevice*, HBAParameters&, NVRAMUPDATETYPE) { return kFeatureUnsupported; }
int SetBootDeviceInfo(SDMDevice*, const HBAParameters&) { return kFeatureUnsupported; }
bool IsConfigureToBootFromSAN(SDMDevice*) { return false; }
bool GetFCBootConfigInfo(SDMDevice*) { return false; }

}  // namespace mgapi
