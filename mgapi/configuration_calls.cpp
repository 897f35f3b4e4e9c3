// The calls for settings that an adapter keeps in its configuration areas, and the plain questions about a port.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/fwconfig/bbcr.hpp"
#include "mgapi/common/src/fwconfig/fec.hpp"
#include "mgapi/common/src/fwconfig/personality.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/nvram/bulk_update.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr Refusals kPhysicalPort{.virtualPort = MGAPI_NOT_FOR_VIRTUAL_PORT};
constexpr Refusals kOnlyKnownPhysicalPort{.virtualPort = MGAPI_INVALID_PARAMETER};
// A port that is not found has no chip with the feature.
constexpr Refusals kAnyPortOfChip{.noDevice = MGAPI_FUNCTION_NOT_APPLICABLE};
constexpr Refusals kPhysicalPortOfChip{.noDevice = MGAPI_FUNCTION_NOT_APPLICABLE,
                                       .virtualPort = MGAPI_NOT_FOR_VIRTUAL_PORT};

constexpr StatusRow kBbcrStatuses[] = {
    {kBbcrOffline, MGAPI_SUCCESS},
    {kFeatureUnsupported, MGAPI_UNSUPPORTED_FEATURE},
    {kAdapterNotFound, MGAPI_DEVICE_NOT_FOUND},
    {kOutOfMemory, MGAPI_OUT_OF_MEMORY},
    {kDriverUnsupported, MGAPI_UNSUPPORTED_DRIVER},
    {kVportDeleteFailed, MGAPI_VPORT_DELETE_FAILED},
    {kVportNotFound, MGAPI_VPORT_NOT_FOUND},
    {kBbcrStateUnreadable, MGAPI_VPORT_NOT_LISTED},
};

// The device library's copy of a caller's quality-of-service table: its header and the NumEntries entries that follow,
// which the API's record lays out as the device library's, so that each crossing copies them byte for byte.
class DeviceQosTable {
public:
    /// Copies in the caller's table. False when memory ran out.
    bool take(const MGAPI_SDM_QOS_CONFIG& config) {
        size_ = offsetof(MGAPI_SDM_QOS_CONFIG, Entry) + size_t{config.NumEntries} * sizeof(MGAPI_SDM_QOS_ENTRY);
        // Whole records, and at least the one entry that the record declares.
        const size_t records = (size_ + sizeof(SDM_QOS_CONFIG) - 1) / sizeof(SDM_QOS_CONFIG);
        if (!support::TryResize(records_, std::max<size_t>(records, 1))) return false;
        std::memcpy(records_.data(), &config, size_);
        return true;
    }

    SDM_QOS_CONFIG* get() { return records_.data(); }

    /// Copies the header and the caller's entries back, as the device library left them.
    void giveBack(MGAPI_SDM_QOS_CONFIG& config) const { std::memcpy(&config, records_.data(), size_); }

private:
    std::vector<SDM_QOS_CONFIG> records_;
    size_t size_ = 0;
};

bool HasBbcr(const SDMDevice& port) {
    const ChipType chip = CoreGetHCPType(&port);
    return chip == kChipAnvil || chip == kChipVesper;
}

bool HasFec(const SDMDevice& port) { return HasBbcr(port) || CoreGetHCPType(&port) == kChipTundraFc; }

/// A request that names the port, from the caller's copy or from the core's record.
template <typename Request, typename Device>
Request RequestFor(const Device& device, uint8_t operation) {
    Request request{};
    request.InstanceNumber = device.DeviceNumber;
    request.ChipType = device.DeviceChipProperty.ChipType;
    request.PortNumber = static_cast<uint8_t>(device.DeviceFlashSequenceNumber);
    request.Operation = operation;
    support::CopyBytes(request.WWN, support::BytesOf(device.DevicePortProperty.WWN));
    support::CopyBytes(support::MutableBytesOf(request.Model), support::BytesOf(device.DeviceNodeProperty.Model));
    support::CopyBytes(support::MutableBytesOf(request.Serial),
                       support::BytesOf(device.DeviceNodeProperty.SerialNumber));
    return request;
}

/// The entry of a port, counted from 1; null when the board has no such port. The getters refuse such a port with
/// MGAPI_FUNCTION_NOT_APPLICABLE: success would hand back an output that nothing wrote.
template <typename Entry>
Entry* EntryOf(Entry (&entries)[formats::kBoardPorts], uint8_t portNumber) {
    return portNumber >= 1 && portNumber <= formats::kBoardPorts ? &entries[portNumber - 1] : nullptr;
}

MGAPI_STATUS PlainStatus(int result, const char* routine) {
    if (result == kSuccess) return MGAPI_SUCCESS;
    MGAPI_LOG_ERROR("%s(): Failed, status=%d", routine, result);
    return MGAPI_FAILURE;
}

MGAPI_STATUS FC_DoGlobalNVRAMUpdateAll(const MG_INT8* fileName) {
    const ProfiledCall call;
    bUpdateGlobalNVRAM = 1;
    const support::ScopeExit restore([] { bUpdateGlobalNVRAM = 0; });
    const int result = DoGlobalNVRAMUpdateAll(fileName);
    if (result == kSuccess) return MGAPI_SUCCESS;
    MGAPI_LOG_ERROR("FC_DoGlobalNVRAMUpdateAll(): DoGlobalNVRAMUpdateAll() call failed with ret = %d.", result);
    return MGAPI_NVRAM_UPDATE_FAILED;
}

MG_UINT8 FC_CheckTundraPersonalityChangeOption(MGAPISDMDevice* device) {
    constexpr Refusals kRefusals{.noDevice = 0, .virtualPort = MGAPI_NOT_FOR_VIRTUAL_PORT};
    return static_cast<MG_UINT8>(WithPort(device, kRefusals, [](SDMDevice& port) {
        const bool allowed = CheckTundraPersonalityChangeOption(&port);
        MGAPI_LOG_INFO("CheckTundraPersonalityChangeOption: returns TUNDRA_PERSONAILTY_USER_CHANGE_OPTION_%s!",
                       allowed ? "ENABLE" : "DISABLE");
        return allowed;
    }));
}

MGAPI_STATUS FC_GetPersonalityType(MGAPISDMDevice* device, MG_UINT8* personality) {
    return WithPort(device, kPhysicalPort, Given(personality),
                    [&](SDMDevice& port) { return GetAdapterFeatureConfigArea(&port, *personality); });
}

MGAPI_STATUS FC_ChangePersonalityType(MGAPISDMDevice* device, MG_UINT8 personality) {
    return WithPort(device, kPhysicalPort,
                    [&](SDMDevice& port) { return SetAdapterFeatureConfigArea(&port, personality); });
}

MGAPI_STATUS FC_SDGetQoS(MGAPISDMDevice* device, MGAPI_SDM_QOS_CONFIG* config) {
    return WithPort(device, kOnlyKnownPhysicalPort, [&](SDMDevice& port) -> MGAPI_STATUS {
        DeviceQosTable table;
        if (config && !table.take(*config)) return MGAPI_OUT_OF_MEMORY;
        const SD_UINT32 status = SDGetQoS(port.DeviceHandle, config ? table.get() : nullptr);
        if (config) table.giveBack(*config);
        if (status != SD_ERR_BUFFER_TOO_SMALL) return status;
        MGAPI_LOG_ERROR("SDGetQoS(): Buffer is small");
        return MGAPI_BUFFER_TOO_SMALL;
    });
}

MGAPI_STATUS FC_SDSetQoS(MGAPISDMDevice* device, MGAPI_SDM_QOS_CONFIG* config) {
    return WithPort(device, kOnlyKnownPhysicalPort, [&](SDMDevice& port) -> MGAPI_STATUS {
        DeviceQosTable table;
        if (config && !table.take(*config)) return MGAPI_OUT_OF_MEMORY;
        return SDSetQoS(port.DeviceHandle, config ? table.get() : nullptr);
    });
}

MGAPI_STATUS FC_IsMezzAdapter(MGAPISDMDevice* device, MG_BOOLEAN* isMezz) {
    return WithPort(device, kOnlyKnownPhysicalPort, Given(isMezz), [&](SDMDevice& port) {
        *isMezz = isMezzHBA(&port);
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_GetFECSupportInfo(MGAPISDMDevice* device, MG_UINT32* option) {
    return WithPort(device, kAnyPortOfChip, Given(option), [&](SDMDevice& port) {
        if (!HasFec(port)) return MGAPI_FUNCTION_NOT_APPLICABLE;
        auto request = RequestFor<HostFECSupportData>(*device, kOperationRead);
        if (const MGAPI_STATUS status =
                PlainStatus(GetAdapterFECSupportInfo(&port, request), "GetAdapterFECSupportInfo")) {
            return status;
        }
        const uint8_t* setting = EntryOf(request.FECPort, request.PortNumber);
        if (!setting) return MGAPI_FUNCTION_NOT_APPLICABLE;
        *option = *setting;
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_SetFECSupportInfo(MGAPISDMDevice* device, MG_UINT32 option) {
    return WithPort(device, kPhysicalPortOfChip, [&](SDMDevice& port) {
        if (!HasFec(port)) return MGAPI_FUNCTION_NOT_APPLICABLE;
        auto request = RequestFor<HostFECSupportData>(port, kOperationWrite);
        if (uint8_t* setting = EntryOf(request.FECPort, request.PortNumber)) {
            *setting = option != 0 ? formats::kFecEnabled : 0;
        }
        return PlainStatus(ConfigureAdapterFECSupport(&port, request), "ConfigureAdapterFECSupport");
    });
}

MGAPI_STATUS FC_ResetFECCounters(MGAPISDMDevice* device) {
    return WithPort(device, {}, [](SDMDevice& port) { return ResetFECCounters(&port); });
}

MGAPI_STATUS FC_GetBBCSupportInfo(MGAPISDMDevice* device, MG_UINT8* option, MG_UINT8* configured) {
    return WithPort(device, kPhysicalPortOfChip, Given(option, configured), [&](SDMDevice& port) {
        if (!HasBbcr(port)) return MGAPI_FUNCTION_NOT_APPLICABLE;
        auto request = RequestFor<PortBBCr>(*device, kOperationRead);
        if (const MGAPI_STATUS status = PlainStatus(GetAdapterBBCRInfo(&port, request), "GetAdapterBBCRInfo")) {
            return status;
        }
        const PortBBCr::Port* entry = EntryOf(request.BBCR_Port, request.PortNumber);
        if (!entry) return MGAPI_FUNCTION_NOT_APPLICABLE;
        *option = entry->Enable;
        *configured = entry->Configured_SCN;
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_GetBBCSupportInfoEx(MGAPISDMDevice* device, MG_UINT8* option, MG_UINT8* configured, MG_UINT8* state,
                                    MG_UINT8* negotiated, std::span<char> reason) {
    // The caller finds an empty reason after any refusal.
    const Arguments arguments{[&] {
        std::ranges::fill(reason, '\0');
        return Given(option, configured, state, negotiated).check();
    }};
    return WithPort(device, kPhysicalPortOfChip, arguments, [&](SDMDevice& port) {
        if (!HasBbcr(port)) return MGAPI_FUNCTION_NOT_APPLICABLE;
        auto request = RequestFor<PortBBCr>(*device, kOperationRead);
        const int result = GetAdapterBBCRInfo(&port, request);
        if (const MGAPI_STATUS status = MapStatus(result, kBbcrStatuses)) return status;
        const PortBBCr::Port* entry = EntryOf(request.BBCR_Port, request.PortNumber);
        if (!entry) return MGAPI_FUNCTION_NOT_APPLICABLE;
        *option = entry->Enable;
        *configured = entry->Configured_SCN;
        *state = entry->State;
        *negotiated = entry->Negotiated_SCN;
        if (result == kBbcrOffline) {
            support::SetFieldText(reason, GetBBCreditOfflineReasonCodeString(entry->OfflineReasonCode));
        }
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_SetBBCSupportInfo(MGAPISDMDevice* device, MG_UINT8 option, MG_UINT8 configured) {
    return WithPort(device, kPhysicalPortOfChip, [&](SDMDevice& port) {
        if (!HasBbcr(port)) return MGAPI_FUNCTION_NOT_APPLICABLE;
        return PlainStatus(ConfigureAdapterBBCRSCN(&port, option != 0, configured), "ConfigureAdapterBBCRSCN");
    });
}

}  // namespace

MGAPI_STATUS FC_IsBootFromSANConfigured(MGAPISDMDevice* device, MG_BOOLEAN* bootsFromSan) {
    return WithPort(device, kOnlyKnownPhysicalPort, Cleared(bootsFromSan), [&](SDMDevice&) {
        MGAPI_HBAParameters parameters{};
        // A failed read is passed on: success and "no" would report a setting that was never read.
        if (const MGAPI_STATUS status = MGAPI_GetBootDeviceInfo(device, &parameters, MGAPI_INITIAL_MODE)) return status;
        *bootsFromSan = NamesBootTarget(parameters);
        if (*bootsFromSan) MGAPI_LOG_INFO("IsConfigureToBootFromSAN(): returns true");
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_IsConfigureToBootFromSAN(MGAPISDMDevice* device, MG_BOOLEAN* bootsFromSan) {
    return WithPort(device, kOnlyKnownPhysicalPort, Given(bootsFromSan), [&](SDMDevice& port) {
        *bootsFromSan = IsConfigureToBootFromSAN(&port);
        return MGAPI_SUCCESS;
    });
}

}  // namespace mgapi

using namespace mgapi;

MGAPI_STATUS MGAPI_DoGlobalNVRAMUpdateAll(const MG_INT8* fileName) {
    return Export([&] {
        return fileName && isFileExists(fileName) ? FC_DoGlobalNVRAMUpdateAll(fileName) : MGAPI_FILE_NOT_FOUND;
    });
}

MG_UINT8 MGAPI_CheckTundraPersonalityChangeOption(MGAPISDMDevice* device) {
    return Export([&] { return FC_CheckTundraPersonalityChangeOption(device); });
}

MGAPI_STATUS MGAPI_FCGetBBCSupportInfoEx(MGAPISDMDevice* device, MG_UINT8* puOption, MG_UINT8* puConfigured,
                                         MG_UINT8* puStatus, MG_UINT8* puNegotiatedSCN, MG_INT8* pBuffer,
                                         MG_UINT32 BufSize) {
    return Export([&] {
        return FC_GetBBCSupportInfoEx(device, puOption, puConfigured, puStatus, puNegotiatedSCN,
                                      {pBuffer, pBuffer ? BufSize : 0});
    });
}

MGAPI_STATUS MGAPI_FCGetBBCSupportInfo(MGAPISDMDevice* device, MG_UINT8* puOption, MG_UINT8* puConfigured) {
    return Export([&] { return FC_GetBBCSupportInfo(device, puOption, puConfigured); });
}

MGAPI_STATUS MGAPI_FCSetBBCSupportInfo(MGAPISDMDevice* device, MG_UINT8 uOption, MG_UINT8 uConfigured) {
    return Export([&] { return FC_SetBBCSupportInfo(device, uOption, uConfigured); });
}

MGAPI_STATUS MGAPI_FCGetFECSupportInfo(MGAPISDMDevice* device, MG_UINT32* puOption) {
    return Export([&] { return FC_GetFECSupportInfo(device, puOption); });
}

MGAPI_STATUS MGAPI_FCSetFECSupportInfo(MGAPISDMDevice* device, MG_UINT32 uOption) {
    return Export([&] { return FC_SetFECSupportInfo(device, uOption); });
}

MGAPI_STATUS MGAPI_ResetFECCounters(MGAPISDMDevice* device) {
    return Export([&] { return FC_ResetFECCounters(device); });
}

MGAPI_STATUS MGAPI_GetPersonalityType(MGAPISDMDevice* device, MG_UINT8* uPersonalityType) {
    return Export([&] { return FC_GetPersonalityType(device, uPersonalityType); });
}

MGAPI_STATUS MGAPI_ChangePersonalityType(MGAPISDMDevice* device, MG_UINT8 uPersonalityType) {
    return Export([&] { return FC_ChangePersonalityType(device, uPersonalityType); });
}

MGAPI_STATUS MGAPI_SDGetQoS(MGAPISDMDevice* device, MGAPI_SDM_QOS_CONFIG* config) {
    return Export([&] { return FC_SDGetQoS(device, config); });
}

MGAPI_STATUS MGAPI_SDSetQoS(MGAPISDMDevice* device, MGAPI_SDM_QOS_CONFIG* config) {
    return Export([&] { return FC_SDSetQoS(device, config); });
}

MGAPI_STATUS MGAPI_FCIsConfigureToBootFromSAN(MGAPISDMDevice* device, MG_BOOLEAN* pbIsBootFromSAN) {
    return Export([&] { return FC_IsBootFromSANConfigured(device, pbIsBootFromSAN); });
}

MGAPI_STATUS MGAPI_IsMezzAdapter(MGAPISDMDevice* device, MG_BOOLEAN* pbIsMezz) {
    return Export([&] { return FC_IsMezzAdapter(device, pbIsMezz); });
}
