// What the first byte of a LUN's inquiry data says, and which LUNs can have a persistent name.
#pragma once

#include <string>

#include "mgapi/core/device.hpp"

namespace mgapi {

constexpr uint8_t getDeviceType(uint8_t peripheral) { return peripheral & 0x1F; }
constexpr uint8_t getPerQualType(uint8_t peripheral) { return peripheral >> 5; }

const char* getLUNTypeString(uint8_t type);

/// False for null and for a storage array controller.
bool IsSupportedUDevLunType(const SDMLun* lun);

/// 0 also when the LUN has no name; else kAdapterNotFound or the SD status.
int GetUdevLunName(const SDMDevice* device, uint32_t targetId, uint32_t lunId, std::string& name);

}  // namespace mgapi
