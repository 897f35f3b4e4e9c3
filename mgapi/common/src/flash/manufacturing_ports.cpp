#include "mgapi/common/src/flash/manufacturing_ports.hpp"

#include "formats/image_layout.hpp"
#include "mgapi/common/src/flash/port_walk.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {

std::vector<SDMDevice*> PortsOfBoard(uint32_t subsystemId, const std::function<bool(const SDMDevice&)>& takes,
                                     const char* routine) {
    return SelectPorts(PortWalk::EveryPort, [&](const SDMDevice& port) {
        if (takes && !takes(port)) return false;
        if (subsystemId == formats::kAnySubsystemId || subsystemId == port.DeviceChipProperty.SubSystemID) return true;
        const uint32_t vendor = port.DeviceChipProperty.SubVendorID;
        if (routine) {
            TcliDebug("%s: Skipping HBA 0x%4X 0x%4X", routine, vendor, subsystemId);
        } else {
            TcliDebug("Skipping HBA 0x%4X 0x%4X", vendor, subsystemId);
        }
        return false;
    });
}

bool IsDone(int result) { return result == kSuccess || result == kRebootRequired; }

PortResults RunOnPorts(std::span<SDMDevice* const> ports, const std::function<int(SDMDevice*)>& operation) {
    PortResults results;
    for (SDMDevice* port : ports) {
        results.last = operation(port);
        if (!IsDone(*results.last)) results.lastFailure = results.last;
    }
    return results;
}

int CheckInputFile(const char* path) {
    if (!path) return ReportCannotOpenFile("");
    int32_t size = 0;
    const int status = getFileSize(path, size);
    if (status == kFileOpenFailed) return ReportCannotOpenFile(path);
    return status == kSuccess ? status : ReportFailure(status, kCorruptedFileText, path);
}

}  // namespace mgapi
