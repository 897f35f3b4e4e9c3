#pragma once

#include <atomic>

namespace cvsdm {

/// True while this process updates flash online: protected regions then need a token, and writes reset nothing.
extern std::atomic<bool> ofu_enabled;

}  // namespace cvsdm
