// The messages besides "Success" that a target's entry of a diagnostic test carries. The management library writes
// them into the result records that it hands out, and the plug-in reads them back to tell a skipped target from one
// that failed.
#pragma once

namespace formats {

/// The target refused the buffer commands; it is not asked again, and has not failed.
inline constexpr char kBufferCommandsUnsupported[] = "R/W Buffer not supported";
/// The target was offline and was skipped.
inline constexpr char kTargetNotPresent[] = "Unknown/Device not present";

}  // namespace formats
