// The flash memo block: which image was last written, when and by which tool.
#pragma once

#include <mgapi/port.h>

namespace mgapi {

struct SDMDevice;

using SFlashMemoBlock = MG_SFlashMemoBlock;

/// Reads and checks the block. Returns 0 or a status of the front end.
int GetAdapterFlashMemoBlock(SDMDevice* device, SFlashMemoBlock* block);

}  // namespace mgapi
