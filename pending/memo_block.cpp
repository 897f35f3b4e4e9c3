#include "mgapi/common/src/flash/memo_block.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int GetAdapterFlashMemoBlock(SDMDevice*, SFlashMemoBlock*) { return kFeatureUnsupported; }

}  // namespace mgapi
