#include "mgapi/common/src/flash/region_layout.hpp"

#include "formats/config_area.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/component_headers.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/core/reset_wait.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::MutableByteView;

constexpr std::chrono::seconds kPauseBetweenActivations{20};

bool IsManagementPort(const SDMDevice& port) {
    constexpr int kFirstOfFirstPair = 1;
    constexpr int kFirstOfSecondPair = 3;
    const int index = GetPortIndex(&port);
    return index == kFirstOfFirstPair || index == kFirstOfSecondPair;
}

void Stamp(MutableByteView table, const sHbaIdentifiers& identifiers) {
    TcliDebug("Stamping SSVID=0x%04x SSDID=0x%04x for device 0x%04x (%zu bytes)", identifiers.vendorId,
              identifiers.deviceId, identifiers.deviceHCP, table.size());
    formats::StampConfigTable(table, static_cast<uint16_t>(identifiers.vendorId),
                              static_cast<uint16_t>(identifiers.deviceId));
}

/// Stamps the table at `offset`, provided that the component as a whole sums to 0. Only the component is summed, up to
/// the summed size: the combined image holds the next component behind it, whose words are not this area's, and a
/// component shorter than that ends the sum where it ends.
int PrepareTable(MutableByteView component, size_t offset, uint32_t signature, const sHbaIdentifiers* identifiers,
                 const char* complaint) {
    if (!identifiers) return kUnknownAdapter;
    if (component.empty()) return kSuccess;
    const MutableByteView table = component.clamp(offset);
    if (!formats::ReadConfigHeader(table, signature) ||
        support::Sum32(component.clamp(0, formats::kConfigAreaSummedSize)) != 0) {
        TcliDebug("%s", complaint);
        return kRomSignatureInvalid;
    }
    Stamp(table, *identifiers);
    return kSuccess;
}

}  // namespace

int GetOptionRomRegionLayout(const SDMDevice* device, RegionLayout& layout, uint32_t region, uint32_t& size) {
    if (!device) return kFailure;
    const SD_UINT32 status = QueryRegionLayout(*device, layout);
    if (status == kNoRoomForLayout) return kOutOfMemory;
    if (status != SD_OK) {
        TcliDebug("Unable to get option rom flash layout of HBA instance %d!", device->DeviceNumber);
        return kRegionUnreadable;
    }
    for (const RegionLayout::Entry& entry : layout.entries) {
        TcliDebug("%s: Region=0x%x Size=0x%x", __func__, entry.code, entry.size);
    }
    size = layout.sizeOf(region).value_or(size);
    return kSuccess;
}

SD_UINT32 AppActivateOnlineFlashUpdate(const SDMDevice& device) {
    const SD_UINT32 status = RetryWhileResetting(
        kPauseBetweenActivations, [&] { return SDOnlineActivateFlashUpdate(device.DeviceHandle, kOnlyPort); },
        [](SD_UINT32 answer) {
            TcliDebug("AppActivateOnlineFlashUpdate: Waiting for %s reset %s", answer == SD_ERR_BUSY ? "mpi" : "HCP",
                      SdFailureText(answer).c_str());
        });
    if (status != SD_OK) TcliDebug("%s: The firmware was not activated %s", __func__, SdFailureText(status).c_str());
    return status;
}

int GetFirmwareAttribute(ByteView firmware, uint32_t kind, uint64_t& attributes) {
    if (firmware.empty()) return kCardListMismatch;
    Fw_Header_t header{};
    if (!GetFirmwareHeader(header, firmware)) return kSuccess;
    PrintFirmwareHeader(header);
    // Both halves are stored big-endian.
    const uint64_t high = HLPR_BEndian4(support::BytesOf(header.attributeEx));
    if (header.supported == kind) attributes = high << 32 | header.attribute;
    return kSuccess;
}

int ReadFirmwareHeaderFile(const char* path, uint32_t kind) {
    if (!path) return kSuccess;
    int32_t size = 0;
    if (const int status = getFileSize(path, size); status != kSuccess || size == 0) return status;
    std::optional<support::Bytes> firmware;
    if (!support::TryAllocate([&] { firmware = support::ReadFile(path); })) return kOutOfMemory;
    if (!firmware) return kFileOpenFailed;
    uint64_t attributes = 0;
    const int status = GetFirmwareAttribute(*firmware, kind, attributes);
    TcliDebug("%s: Attributes=0x%lx", __func__, attributes);
    return status;
}

SDMDevice* GetAdapterMgmtPort(SDMDevice* device) {
    if (!device || IsManagementPort(*device)) return device;
    const std::string serial = GetAdapterSerialNo(device);
    return FindFirst(GetMyDeviceList(), [&](const SDMDevice& port) {
        return SameAdapter(GetAdapterSerialNo(&port), serial) && IsManagementPort(port);
    });
}

int UpdateFWAPreloadBuffer(MutableByteView component, const sHbaIdentifiers* identifiers) {
    return PrepareTable(component, 0, formats::kPreloadSignature, identifiers,
                        "UpdateFWAPreloadBuffer: FWA preload validation failed!");
}

int UpdateFBCBuffer(MutableByteView component, const sHbaIdentifiers* identifiers) {
    const int status = PrepareTable(component, 0, formats::kFcBoardConfigSignature, identifiers,
                                    "UpdateFBCBuffer: FBC validation failed!");
    if (status != kSuccess) return status;
    return PrepareTable(component, formats::kFcSerdesTableOffset, formats::kFcSerdesSignature, identifiers,
                        "UpdateFBCBuffer: FC Serdes validation failed!");
}

int UpdatePEPBrdCfgBuffer(MutableByteView component, const sHbaIdentifiers* identifiers) {
    using formats::PepBoardCfgHeader;
    if (component.empty()) return kSuccess;
    const auto header = formats::ReadConfigHeader(component, formats::kPepBoardConfigSignature);
    if (!header || support::Sum32(component.clamp(0, header->tableSize())) != 0 ||
        !component.contains(offsetof(PepBoardCfgHeader, SubSystemVendorID2), sizeof(support::le16))) {
        TcliDebug("UpdatePEPBrdCfgBuffer: validation failed!");
        return kRomSignatureInvalid;
    }
    if (!identifiers) return kSuccess;
    component.write(offsetof(PepBoardCfgHeader, SubSystemDeviceID2),
                    support::le16(static_cast<uint16_t>(identifiers->deviceId)));
    component.write(offsetof(PepBoardCfgHeader, SubSystemVendorID2),
                    support::le16(static_cast<uint16_t>(identifiers->vendorId)));
    Stamp(component, *identifiers);
    return kSuccess;
}

}  // namespace mgapi
