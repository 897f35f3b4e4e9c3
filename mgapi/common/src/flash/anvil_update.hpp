// The two updates of an Anvil adapter, and the combining of its image (see image_combining.hpp).
#pragma once

#include <string>

#include "mgapi/common/src/flash/image_combining.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

/// Writes and verifies the idle set, switches to it and, unless `disableReset`, starts its firmware. The MPI and PEP
/// firmware exist once and are written in place. Returns 0, kRebootRequired or the status of the step that failed.
int AnvilOnlineFlashUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset);

/// For a host without online updates: writes set 1, which starts at the next reset. Returns 0 or the status of the
/// step that failed.
int AnvilFlashUpdate(SDMDevice* device, const std::string& path, uint16_t disableReset);

CombineTally CombineAnvilImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                                 int16_t cardType, const sHbaIdentifiers& adapter, uint16_t chipRev);
/// One row. Returns 0 or the code of its component.
uint8_t CombineAnvilImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                          const sHbaIdentifiers& adapter);

}  // namespace mgapi
