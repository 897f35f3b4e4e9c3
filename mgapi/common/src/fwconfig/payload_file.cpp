#include "mgapi/common/src/fwconfig/payload_file.hpp"

#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "support/text.hpp"

namespace mgapi {

std::optional<std::string> FindMatchingPayloadFile(std::string_view name, uint16_t subsystemDeviceId,
                                                   uint16_t subsystemVendorId) {
    const std::string tail = support::Format("x%04Xx%04X/", subsystemVendorId, subsystemDeviceId).append(name);
    for (std::string path : {TCLIGetInstallationDir(), TCLIGetCurrentDir()}) {
        if (!path.empty() && !path.ends_with('/')) path += '/';
        path += tail;
        if (IsFileExist(path)) return path;
    }
    return std::nullopt;
}

}  // namespace mgapi
