// What only converged adapters have: FCoE port data, DCBX parameters, component versions and MAC statistics.
#include "cvsdm/driver/call_records.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {
namespace {

constexpr const char* kNoBuffer = "): no buffer allocated.";
constexpr const char* kNotConverged = "): not FCoE CNA.";
constexpr const char* kBadStatus = "): bad status=";
constexpr const char* kBadOperation = "): invalid Opreation=";

constexpr uint16_t kServerProvidedMac = 0x0200;
constexpr SD_UINT32 kMinDcbxSize = 64;
constexpr size_t kVersionListHeaderSize = offsetof(ADAPTERREGIONVERSION, RegionVersion);
static_assert(sizeof(CNAPORTPROPERTY) == 128 && sizeof(REGIONVERSION) == 24 && kVersionListHeaderSize == 8);

struct VersionSource {
    uint32_t validBit;
    uint16_t region;
    uint16_t subRegion;  ///< The code type of a boot-code image.
    uint16_t location;
    uint16_t length;
    VersionBytes cv_hw_info::*version;
};

constexpr auto kVersionSources = std::to_array<VersionSource>({
    {kValidRunningMpi, kRegionMpiFirmware, 0, SD_VERSION_LOCATION_RUNNING, 3, &cv_hw_info::mpi_running_ver},
    {kValidRunningEdc, kRegionEdcFirmware, 0, SD_VERSION_LOCATION_RUNNING, 3, &cv_hw_info::edc_running_ver},
    {kValidFlashMpi, kRegionMpiFirmware, 0, SD_VERSION_LOCATION_FLASH, 3, &cv_hw_info::mpi_flash_ver},
    {kValidFlashEdc, kRegionEdcFirmware, 0, SD_VERSION_LOCATION_FLASH, 3, &cv_hw_info::edc_flash_ver},
    {kValidNicBios, kRegionNicBootCode, 0, SD_VERSION_LOCATION_FLASH, 2, &cv_hw_info::nic_bios_ver},
    {kValidNicFcode, kRegionNicBootCode, 1, SD_VERSION_LOCATION_FLASH, 2, &cv_hw_info::nic_fcode_ver},
    {kValidNicEfi, kRegionNicBootCode, 3, SD_VERSION_LOCATION_FLASH, 2, &cv_hw_info::nic_efi_ver},
});

/// Writes an ADAPTERREGIONVERSION into `list`.
void cvfcapi_copy_fcoe_versions(const cv_hw_info& adapter, MutableByteView list) {
    SD_UINT32 count = 0;
    for (const VersionSource& source : kVersionSources) {
        if ((adapter.fcoe_valid & source.validBit) == 0) continue;
        REGIONVERSION entry{source.region, source.subRegion, source.location, source.length};
        CopyBytes(entry.Version, ByteView(adapter.*source.version).first(source.length));
        list.write(kVersionListHeaderSize + count++ * sizeof(entry), entry);
    }
    list.write(offsetof(ADAPTERREGIONVERSION, Length), count);
}

SD_UINT32 GetFcoePort(const SdCall& call, void* data, SD_UINT32 size) {
    if (size != sizeof(CNAPORTPROPERTY)) return call.fail(SD_ERR_INVALID_PARAMETER, "): invalid size=", size);
    if (!HoldRecord(Callback::CnaPort)) return call.fail(SD_ERR_NO_MEMORY, "): cna port malloc failed.");
    cv_cna_port fcoe{};
    if (const SD_UINT32 failure = call.translateAnswer(cvfcapi_query_cnaport(call.port, fcoe), kBadStatus))
        return failure;
    const MutableByteView buffer = Out(data, size);
    auto property = buffer.read<CNAPORTPROPERTY>().value();
    property.VLanId = fcoe.vlan_id;
    CopyBytes(property.VNPortMACAddress, fcoe.vn_port_mac_address);
    if ((fcoe.fabric_param & kServerProvidedMac) == 0) property.FabricParam = SD_CNA_FABRIC_PROVIDED_MAC;
    buffer.write(0, property);
    return SD_OK;
}

SD_UINT32 GetDcbxParameters(const SdCall& call, void* data, SD_UINT32& size) {
    if (size < kMinDcbxSize) {
        size = kMinDcbxSize;
        return SD_ERR_BUFFER_TOO_SMALL;
    }
    const MutableByteView parameters = Out(data, size).clamp(0, sizeof(cv_cna_dcbx_param));
    const SD_UINT32 status = call.translateAnswer(cvfcapi_get_dcbx_param(call.port, parameters), kBadStatus);
    if (status == SD_OK) size = static_cast<SD_UINT32>(parameters.size());
    return status;
}

SD_UINT32 GetVersions(const cv_hw_info& adapter, void* data, SD_UINT32& size) {
    const size_t needed =
        kVersionListHeaderSize + cvfcapi_get_number_of_bits_set(adapter.fcoe_valid) * sizeof(REGIONVERSION);
    if (size < needed) {
        size = static_cast<SD_UINT32>(needed);
        return SD_ERR_BUFFER_TOO_SMALL;
    }
    Clear(Out(data, size));
    cvfcapi_copy_fcoe_versions(adapter, Out(data, size));
    return SD_OK;
}

/// The only request that the driver can answer. Every other one is refused, rather than answered with the MAC counters
/// as if they were what it asked for: its caller would read them as a log, other counters or the processor's settings.
bool AsksForMacStatistics(const COBALT_MANAGE_INFO& request) {
    const auto& info = request.Parameters.ap.CobaltInfo;
    return request.Operation == SD_COBALT_OP_GET_INFO && info.InfoDataType == SD_COBALT_INFO_MAC_STATISTICS &&
           info.InfoContext == 0;
}

}  // namespace

SD_API SD_UINT32 SDGetCnaPortData(int Device, SD_UINT16, SD_UINT32 Operation, SD_PVOID pCnaPortData,
                                  SD_PUINT32 pCnaPortDataSize) {
    // A null buffer or size is refused before anything is written through it.
    const SdRules rules{.before = {{pCnaPortData && pCnaPortDataSize, kNoBuffer}, ConvergedInterfaceIsOpen()},
                        .chips = kConvergedChips,
                        .chipRefusal = kNotConverged};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        switch (Operation) {
            case SD_CNA_PORT_PROPERTY: return GetFcoePort(call, pCnaPortData, *pCnaPortDataSize);
            case SD_CNA_DCBX_PARAMETERS: return GetDcbxParameters(call, pCnaPortData, *pCnaPortDataSize);
            case SD_CNA_ADAPTER_VERSIONS: return GetVersions(call.port.adapter(), pCnaPortData, *pCnaPortDataSize);
            default: return call.fail(SD_ERR_INVALID_PARAMETER, kBadOperation, Operation);
        }
    });
}

SD_API SD_UINT32 SDCobaltMgt(int Device, SD_UINT16 Operation, PSD_COBALT_MGT pParameters) {
    const COBALT_MANAGE_INFO request = pParameters ? pParameters->sp.CobaltManageInfo : COBALT_MANAGE_INFO{};
    const SdRules rules{.before = {{pParameters != nullptr, kNoBuffer},
                                   ConvergedInterfaceIsOpen(),
                                   {request.pDataBytes != nullptr, "): no data buffer allocated."},
                                   {request.TotalByteCount != 0, "): invalid data buffer size=."}},
                        .chips = kConvergedChips,
                        .chipRefusal = kNotConverged,
                        .after = {{Operation == SD_COBALT_MANAGE_INFO, kBadOperation, Operation},
                                  {request.TotalByteCount >= SD_COBALT_MAC_STATISTICS_SIZE,
                                   "): min size req=", SD_COBALT_MAC_STATISTICS_SIZE, SD_ERR_BUFFER_TOO_SMALL},
                                  {AsksForMacStatistics(request), kBadOperation, request.Operation}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        const MutableByteView statistics = Out(request.pDataBytes, SD_COBALT_MAC_STATISTICS_SIZE);
        return call.translateAnswer(cvfcapi_get_xgmac_stats(call.port, statistics), kBadStatus);
    });
}

}  // namespace cvsdm
