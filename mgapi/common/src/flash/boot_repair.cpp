#include "mgapi/common/src/flash/boot_repair.hpp"

#include <optional>
#include <utility>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/pci_rom.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/update_report.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Bytes;

/// None when there is no room to read the status record: taking the first set then could repair the idle one.
std::optional<uint32_t> RunningBootRegion(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    if (chip == kChipTundraCna) return kRegionFcoeBootCode;
    if (chip < kChipAnvil) return kRegionBootCode;

    Bytes status;
    const int read = ReadWholeRegion(&device, kRegionImageStatus, status);
    if (read == kOutOfMemory) return std::nullopt;
    if (read != kSuccess) return kRegionBootCode;
    const auto record = support::ByteView(status).read<ImageStatusRecord>();
    // Each family signs its records its own way: read with Anvil's, a Vesper running set 2 would have set 1 repaired.
    const uint32_t signature = chip == kChipVesper ? kImageStatusSignatureVesper : kImageStatusSignatureAnvil;
    const bool firstSetIdle =
        record && CoreIsImageStatusRegionValid(*record, signature) && CoreGetImageStatusMask(&*record) == 0;
    return firstSetIdle ? kRegionBootCodeSecondary : kRegionBootCode;
}

int WriteBootCode(const SDMDevice& device, support::ByteView bootCode, uint32_t region) {
    tcfxDiagnosticsPrint("Updating Adapter FC Boot Code... ");
    uint16_t disableReset = 1;
    const SD_UINT32 status = AppUpdateOptionRomEx3(&device, bootCode, region, disableReset);
    const bool written = IsWritten(status);
    tcfxPrint(written ? "Success" : "Failed");
    if (written) return kSuccess;

    const int instance = static_cast<int>(device.DeviceNumber);
    if (status == SD_ERR_LOCKDOWN) {
        return ReportFailure(kUpdateFailed,
                             "Flash update failed with HBA instance %d (%s). Firmware lockdown mode enabled!", instance,
                             DisplayModel(device).c_str());
    }
    return ReportFailure(kUpdateFailed, "Flash update failed on this HBA (Instance %d) with error (0x%x) (%s)!",
                         instance, status, SDGetErrorString(status));
}

}  // namespace

int FixAdapterOptionRomBootCode(const SDMDevice* device) {
    if (!device) return kFailure;
    if (isVirtualPortHBA(device)) return ReportUnavailableOnVirtualPort(*device);

    const std::optional<uint32_t> region = RunningBootRegion(*device);
    if (!region) return kOutOfMemory;
    Bytes current;
    if (const int status = ReadWholeRegion(device, *region, current)) {
        return status == kOutOfMemory ? ReportFailure(status, "%s", kNoReadBufferText) : status;
    }

    // Stamping the ids of an NVRAM image that could not be read would give the boot code zeros.
    auto nvram = CurrentNvramImage(*device);
    if (!nvram)
        return ReportFailure(kUpdateFailed, "Unable to read NVRAM of HBA (Instance %d)!",
                             static_cast<int>(device->DeviceNumber));
    const auto variable = [&](EnumNVRAMVar number) {
        return SDGetVariableValue(device->DeviceHandle, nvram->data(), number);
    };
    Bytes repaired;
    if (!support::TryAllocate([&] { repaired = current; })) return ReportFailure(kOutOfMemory, "%s", kNoReadBufferText);
    const int status =
        UpdateAllPciHeaders(repaired, variable(NVRAMVarSubSystemVendorID1), variable(NVRAMVarSubSystemDeviceID1),
                            device->DeviceChipProperty.DeviceID, DisplayModel(*device));
    if (status != kSuccess) return status;

    if (CorePreserveHCPDefaults(device, current, repaired) != kSuccess) {
        tcfxPrint("Failed");
        return ReportFailure(kUpdateFailed, "Unable to preserve BIOS default area of HBA (Instance %d)!",
                             static_cast<int>(device->DeviceNumber));
    }
    return WriteBootCode(*device, repaired, *region);
}

int FixAllAdaptersOptionRomBootCode() {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    int result = kSuccess;
    std::string previousSerial;
    for (const SDMDevice& port : GetMyDeviceList()) {
        if (isVirtualPortHBA(&port)) continue;
        const std::string serial = GetAdapterSerialNo(&port);
        if (SameAdapter(serial, std::exchange(previousSerial, serial))) continue;
        if (const int status = FixAdapterOptionRomBootCode(&port)) result = status;
    }
    return result;
}

}  // namespace mgapi
