// The FCoE parameters of the Cobalt management processor.
#pragma once

#include <cstdint>
#include <string_view>

namespace mgapi {

/// Reads a list of priorities, whose mask getBitMask then gives. Returns 0, or another number for a bad list.
int GetCobaltPauseBitMask(std::string_view priorities);
uint32_t getBitMask();

}  // namespace mgapi
