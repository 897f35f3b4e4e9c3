// The versions of the components in an adapter's flash.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

/// The multi-boot version that the adapter's firmware carries; `text` stays as it is when there is none.
int RetrieveFirmwareMBImageVersionFromAdapter(SDMDevice* device, std::string& text);

}  // namespace mgapi
