// Whether a port boots from SAN, as the management API judges it.
#pragma once

#include <mgapi/mgapi.h>

#include <algorithm>

namespace mgapi {

/// Whether the primary or an alternate boot target has a name. Each element holds one byte of it.
inline bool HasBootTarget(const MGAPI_HBAParameters& parameters) {
    const auto isSet = [](const auto& name) {
        return std::ranges::any_of(name, [](MG_UINT32 element) { return static_cast<MG_UINT8>(element) != 0; });
    };
    return isSet(parameters.BootPortName) || isSet(parameters.Alt1BootPortName) || isSet(parameters.Alt2BootPortName) ||
           isSet(parameters.Alt3BootPortName);
}

/// By the port's own boot targets. The flag is 0 after any failure, among them that of MGAPI_GetBootDeviceInfo.
MGAPI_STATUS FC_IsBootFromSANConfigured(MGAPISDMDevice* device, MG_BOOLEAN* bootsFromSan);

/// By the core's test, which takes in the adapter's other ports.
MGAPI_STATUS FC_IsConfigureToBootFromSAN(MGAPISDMDevice* device, MG_BOOLEAN* bootsFromSan);

}  // namespace mgapi
