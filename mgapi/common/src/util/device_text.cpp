#include "mgapi/common/src/util/device_text.hpp"

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

std::string StrippedModel(const SDMDevice& device) { return StripEndWhiteSpace(device.model()); }

std::string DisplayModel(const SDMDevice& device) { return WithSunSuffix(device, StrippedModel(device)); }

std::string WwpnText(const SDMDevice& device) { return device.portWwn().text(); }

std::string WwnnText(const SDMDevice& device) { return device.nodeWwn().text(); }

}  // namespace mgapi
