// The calls for the FCoE side of a converged adapter.
#include <algorithm>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/cna/dce_statistics.hpp"
#include "mgapi/common/src/cna/general_info.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/common/src/fwconfig/mpi_config.hpp"
#include "mgapi/common/src/nvram/fcf_vlan.hpp"
#include "mgapi/common/src/selections/user_parameters.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/port_kinds.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr Refusals kPhysicalPort{.virtualPort = MGAPI_NOT_FOR_VIRTUAL_PORT};
constexpr Refusals kNotApplicable{.noDevice = MGAPI_FUNCTION_NOT_APPLICABLE,
                                  .virtualPort = MGAPI_FUNCTION_NOT_APPLICABLE};

constexpr MG_UINT32 kDcbxDataSize = 256;

MGAPI_STATUS FC_GetDCBXParams(MGAPISDMDevice* device, MG_UINT8** buffer, MG_UINT32* size) {
    return WithPort(device, kPhysicalPort, Given(buffer, size), [&](SDMDevice& port) {
        const auto data = AllocateForCaller(kDcbxDataSize, *buffer, *size);
        const SD_UINT32 status = SDGetCnaPortData(port.DeviceHandle, static_cast<SD_UINT16>(GetPortIndex(&port) - 1),
                                                  SD_CNA_DCBX_PARAMETERS, data.data(), size);
        if (status == SD_OK) {
            MGAPI_LOG_INFO("FC_GetDCBXParams: Successfully get DCBX Parameters, BufferSize=%d!", *size);
        } else {
            MGAPI_LOG_ERROR("FC_GetDCBXParams: Failed to get DCBX parameters, status=%d", status);
        }
        return status;
    });
}

/// Empty for a port that has no such table.
std::optional<int> ReadBridgingParams(const SDMDevice& port, uint16_t deviceId, DataCenterBridgingParams& params) {
    switch (GetHCPType(&port)) {
        case kChipK4K:
        case kChipSteppe:
            if (!isAdapterSupported(&port) || !isFCoECNA(&port)) return std::nullopt;
            return GetK4KMpiConfigTableParams(&port, params);
        case kChipTundraCna:
            if (!isAdapterSupported(&port) || deviceId != function_id::kTundraFcoe) return std::nullopt;
            return GetTundraEPortConfigTableParams(&port, params);
        default:
            if (!isFCoECNA(&port)) return std::nullopt;
            return GetMpiConfigTableParams(&port, params, GetPortIndex(&port) - 1);
    }
}

MGAPI_STATUS FC_GetMpiConfigTableParams(MGAPISDMDevice* device, DataCenterBridgingParams* params) {
    const ProfiledCall call;
    if (!device || !params) return MGAPI_INVALID_PARAMETER;
    if (device->NicMpiParamsInitialized) {
        *params = device->NicMpiParams;
        return MGAPI_SUCCESS;
    }
    const SDMDevice* port = GetSDMDevice(device);
    const auto result = port && !isVirtualPortHBA(port)
                            ? ReadBridgingParams(*port, device->DeviceChipProperty.DeviceID, *params)
                            : std::nullopt;
    if (!result) {
        MGAPI_LOG_ERROR("FC_GetMpiConfigTableParams returns MGAPI_FUNCTION_NOT_APPLICABLE");
        return MGAPI_FUNCTION_NOT_APPLICABLE;
    }
    if (*result == kSuccess) {
        device->NicMpiParams = *params;
        device->NicMpiParamsInitialized = 1;
    }
    return static_cast<MGAPI_STATUS>(*result);
}

MGAPI_STATUS FC_GetDCEStatistics(MGAPISDMDevice* device, PMGAPI_DCEStatisticsEntry* entries, MG_UINT32* count) {
    const Arguments arguments{[&] {
        if (!entries || !count) return MGAPI_INVALID_PARAMETER;
        *count = 0;
        return MGAPI_SUCCESS;
    }};
    return WithPort(device, kNotApplicable, arguments, [&](SDMDevice& port) -> MGAPI_STATUS {
        if (!isFCoECNA(&port)) return MGAPI_FUNCTION_NOT_APPLICABLE;
        std::vector<CNA64BitStatFields> counters;
        if (const int result = SampleCnaStatistics(&port, counters)) {
            MGAPI_LOG_ERROR("GetCnaStatisticsInfo() returns sdmResult = %u", result);
            return static_cast<MGAPI_STATUS>(result);
        }
        *entries = AllocateRecords<MGAPI_DCEStatisticsEntry>(counters.size());
        for (const CNA64BitStatFields& counter : counters) {
            MGAPI_DCEStatisticsEntry& entry = (*entries)[(*count)++];
            support::SetFieldText(entry.Name, support::FieldText(std::span<const char>(counter.Name)));
            entry.Value = counter.Value;
        }
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_GetFCFPrimVLANConfig(MGAPISDMDevice* device, MG_UINT32* vlanId, MG_UINT32* flags) {
    return WithPort(device, kPhysicalPort, Given(vlanId, flags), [&](SDMDevice& port) {
        int32_t storedId = 0;
        uint8_t storedFlags = 0;
        if (const int result = getFCFPrimVLANConfig(&port, storedId, storedFlags)) {
            MGAPI_LOG_ERROR("getFCFPrimVLANConfig(): Failed, status=%d", result);
            return result;
        }
        MGAPI_LOG_INFO("getFCFPrimVLANConfig(): Successful - curVLanId = %d, primFCFFlags = %d", storedId, storedFlags);
        *vlanId = static_cast<MG_UINT32>(storedId);
        *flags = storedFlags;
        return kSuccess;
    });
}

MGAPI_STATUS FC_SetFCFPrimVLANConfig(MGAPISDMDevice* device, MG_UINT32 vlanId, MG_UINT32 flags) {
    return WithPort(device, kPhysicalPort, [&](SDMDevice& port) {
        AddUserFcFParamConfig("SE", static_cast<uint8_t>(flags));
        AddUserFcFParamConfig("VI", static_cast<int32_t>(vlanId));
        return SetFCFPrimaryVLanIdSettings(&port);
    });
}

MGAPI_STATUS FC_GetFCoEGeneralInfo(MGAPISDMDevice* device, MGAPI_FCoEGeneralInfo* info) {
    constexpr Refusals kRefusals{.noDevice = MGAPI_FUNCTION_NOT_APPLICABLE};
    return WithPort(device, kRefusals, Cleared(info), [&](SDMDevice& port) -> MGAPI_STATUS {
        const ChipType chip = CoreGetHCPType(&port);
        if (chip != kChip8001 && chip != kChipK4K && chip != kChipTundraCna && chip != kChipSteppe) {
            return MGAPI_FUNCTION_NOT_APPLICABLE;
        }
        MGAPI_LOG_DEBUG("FC_GetFCoEGeneralInfo: %s, virtual port %d", DisplayModel(port).c_str(),
                        isVirtualPortHBA(&port) ? GetVirtualPortID(port) : 0);
        FCoEGeneralInfo read;
        const SD_UINT32 status = ReadFCoEGeneralInfo(port, read);
        info->vLanId = read.vLanId;
        info->addressMode = read.addressMode;
        std::ranges::copy(read.vnPortMacAddr, info->vnPortMacAddr);
        std::ranges::copy(read.mpiVersion, info->mpiVersion);
        std::ranges::copy(read.edcVersion, info->edcVersion);
        return status;
    });
}

}  // namespace
}  // namespace mgapi

using namespace mgapi;

MGAPI_STATUS MGAPI_GetDCBXParams(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    return Export([&] { return FC_GetDCBXParams(device, ppBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_GetMpiConfigTableParams(MGAPISDMDevice* device, PMGAPI_DataCenterBridgingParams params) {
    return Export([&] { return FC_GetMpiConfigTableParams(device, params); });
}

MGAPI_STATUS MGAPI_GetDCEStatistics(MGAPISDMDevice* device, PMGAPI_DCEStatisticsEntry* entries, MG_UINT32* pSize) {
    return Export([&] { return FC_GetDCEStatistics(device, entries, pSize); });
}

MGAPI_STATUS MGAPI_GetFCFPrimVLANConfig(MGAPISDMDevice* device, MG_UINT32* curVLanId, MG_UINT32* primFCFFlags) {
    return Export([&] { return FC_GetFCFPrimVLANConfig(device, curVLanId, primFCFFlags); });
}

MGAPI_STATUS MGAPI_SetFCFPrimVLANConfig(MGAPISDMDevice* device, MG_UINT32 curVLanId, MG_UINT32 primFCFFlags) {
    return Export([&] { return FC_SetFCFPrimVLANConfig(device, curVLanId, primFCFFlags); });
}

MGAPI_STATUS MGAPI_GetFCoEGeneralInfo(MGAPISDMDevice* device, MGAPI_FCoEGeneralInfo* info) {
    return Export([&] { return FC_GetFCoEGeneralInfo(device, info); });
}
