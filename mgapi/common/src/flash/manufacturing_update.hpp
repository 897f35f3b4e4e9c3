// Manufacturing-style updates of whole adapters. `updateType` is one of fwconfig/update_type.hpp, and a `subsystemId`
// of 0xFFFF takes every board.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

// The ordinary update of one port, without a reset. A port or type of another family gives kIscsiUpdateFailed, or
// kUpdateFailed from the Tundra routine, which also serves Anvil and Vesper.
int XMFGUpdateFlashFromFileToK4KHBAPort(SDMDevice* device, const char* path, uint32_t updateType);
int XMFGUpdateFlashFromFileToTundraHBAPort(SDMDevice* device, const char* path, uint32_t updateType);
int XMFGUpdateFlashFromFileToSteppeHBAPort(SDMDevice* device, const char* path, uint32_t updateType);
int XMFGUpdateFlashFromFileToFCHBAPort(SDMDevice* device, const char* path, uint32_t updateType);
/// By type; kFlashUnsupported for null, a virtual port or an unknown type.
int XMFGUpdateFlashFromFileToHBAPort(SDMDevice* device, const char* path, uint32_t updateType);

// Every adapter of a family: kUpdateFailed when one failed, else the last result, or 0 when there was none.
int XMFGUpdateFlashFromFileToAllK4KHBAs(const char* path, uint32_t updateType, uint32_t subsystemId);
int XMFGUpdateFlashFromFileToAllTundraHBAs(const char* path, uint32_t updateType, uint32_t subsystemId);
int XMFGUpdateFlashFromFileToAllSteppeHBAs(const char* path, uint32_t updateType, uint32_t subsystemId);
int XMFGUpdateFlashFromFileToAllFCHBAs(const char* path, uint32_t updateType, uint32_t subsystemId);
/// By type; kFlashUnsupported for an unknown one.
int XMFGUpdateFlashFromFileToAllHBAs(const char* path, uint32_t updateType, uint32_t subsystemId);

/// Brings the configuration areas up to the board's payload files, then flashes the image unless it is null. Returns
/// 0, kRebootRequired, kUpdateFailed or kAdapterNotFound.
int DoConfigUpdatesSingleHBA(SDMDevice* device, const char* image, uint32_t updateType);

/// The same for every port. kUpdateSkipped when nothing had to be done; after both successes and failures, the last
/// status if that is a failure.
int DoConfigUpdatesAllHBAs(const char* image, bool allPorts, uint32_t updateType);

}  // namespace mgapi
