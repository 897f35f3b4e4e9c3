// The calls that count, create and delete a port's virtual ports.
#include <algorithm>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/san/virtual_ports.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr Refusals kRefusals{.noDevice = MGAPI_DEVICE_NOT_FOUND};

constexpr unsigned kCreate = 1;
constexpr unsigned kDelete = 2;
constexpr StatusRow kVportStatuses[] = {
    {kFeatureUnsupported, MGAPI_UNSUPPORTED_FEATURE},    {kOutOfMemory, MGAPI_OUT_OF_MEMORY},
    {kDriverUnsupported, MGAPI_UNSUPPORTED_DRIVER},      {kVportCreateFailed, MGAPI_VPORT_CREATE_FAILED, kCreate},
    {kAdapterNotFound, MGAPI_DEVICE_NOT_FOUND, kDelete}, {kVportDeleteFailed, MGAPI_VPORT_DELETE_FAILED, kDelete},
    {kVportNotFound, MGAPI_VPORT_NOT_FOUND, kDelete},    {kVportNotListed, MGAPI_VPORT_NOT_LISTED, kDelete},
};

MG_UINT32 AvailableVports(SDMDevice& port) {
    return static_cast<MG_UINT32>(std::max(0, GetNumberOfAvailableVports(&port)));
}

// A virtual port's name is its physical port's with another second byte.
int CreateVport(SDMDevice& port, int32_t secondByte) {
    const int result = ParseVportParameters(kVportCommandCreate, support::Format("%02X", secondByte));
    return result != kSuccess ? result : CreateVirtualPortHBA(&port);
}

MGAPI_STATUS CreateVports(SDMDevice& port, MG_UINT32 wanted) {
    initVPortWWNArray();
    if (wanted == 0) return MGAPI_SUCCESS;
    const MG_UINT32 available = AvailableVports(port);
    // A port that can take no more virtual ports creates none of those asked for: 0 would tell the caller that they
    // exist.
    if (available == 0) return MGAPI_VPORT_CREATE_FAILED;

    const MG_UINT32 count = std::min(wanted, available);
    MGAPI_LOG_DEBUG("FC_CreateVirtualPort() : Number of Virtual Ports to be created = %u", count);
    const int generated = populateVPortWWNArray(port.portWwn(), static_cast<int>(count), static_cast<int>(available),
                                                kVportNamesInSequence);
    const std::span<const int32_t> names = GetVPortWWNArray();
    // Without a name for each of them nothing is created, which is no success either.
    if (generated != kSuccess || names.size() < count) return MGAPI_FAILURE;

    for (const int32_t secondByte : names.first(count)) {
        if (const int result = CreateVport(port, secondByte); result != kSuccess) {
            MGAPI_LOG_ERROR("FC_CreateVirtualPort(): failure = %u", result);
            return MapStatus(result, kVportStatuses, MGAPI_FAILURE, kCreate);
        }
    }
    return MGAPI_SUCCESS;
}

MGAPI_STATUS FC_GetNumberofVirtualPortsSupported(MGAPISDMDevice* device, MG_UINT32* NoOfVPortsAvailable) {
    return WithPort(device, kRefusals, Cleared(NoOfVPortsAvailable), [&](SDMDevice& port) {
        *NoOfVPortsAvailable = AvailableVports(port);
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_CreateVirtualPort(MGAPISDMDevice* device, MG_UINT32 NoOfVPorts) {
    return WithPort(device, kRefusals, [&](SDMDevice& port) { return CreateVports(port, NoOfVPorts); });
}

MGAPI_STATUS FC_DeleteVirtualPort(MGAPISDMDevice* device, const MG_INT8* WWPN) {
    return WithPort(device, kRefusals, [&](SDMDevice& port) {
        int result = WWPN ? ParseVportParameters(kVportCommandDelete, WWPN) : kVportInvalidArgument;
        if (result == kSuccess) result = DeleteVirtualPortHBA(&port);
        if (result != kSuccess) MGAPI_LOG_ERROR("FC_DeleteVirtualPort(): failure = %u", result);
        return MapStatus(result, kVportStatuses, MGAPI_FAILURE, kDelete);
    });
}

}  // namespace
}  // namespace mgapi

using namespace mgapi;

MGAPI_STATUS MGAPI_CreateVirtualPort(MGAPISDMDevice* device, MG_UINT32 NoOfVPorts) {
    return Export([&] {
        const MGAPI_STATUS status = FC_CreateVirtualPort(device, NoOfVPorts);
        MGAPI_LOG_DEBUG("MGAPI_CreateVirtualPort(): After calling FC_CreateVirtualPort(), ret = %u", status);
        return status;
    });
}

MGAPI_STATUS MGAPI_GetNumberofVirtualPortsSupported(MGAPISDMDevice* device, MG_UINT32* NoOfVPortsAvailable) {
    return Export([&] { return FC_GetNumberofVirtualPortsSupported(device, NoOfVPortsAvailable); });
}

MGAPI_STATUS MGAPI_DeleteVirtualPort(MGAPISDMDevice* device, const MG_INT8* WWPN) {
    return Export([&] { return FC_DeleteVirtualPort(device, WWPN); });
}
