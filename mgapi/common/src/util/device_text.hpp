// How messages and reports name a port.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

/// The model text through StripEndWhiteSpace.
std::string StrippedModel(const SDMDevice& device);
/// The stripped model text, with "-S" added for a Sun adapter whose model lacks it.
std::string DisplayModel(const SDMDevice& device);

// The port's names as WwnText writes them.
std::string WwpnText(const SDMDevice& device);
std::string WwnnText(const SDMDevice& device);

}  // namespace mgapi
