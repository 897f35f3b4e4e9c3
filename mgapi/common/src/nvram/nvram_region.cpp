#include "mgapi/common/src/nvram/nvram_region.hpp"

#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/port_properties.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"

namespace mgapi {

SD_UINT32 ReadRegionOnce(const SDMDevice& port, uint32_t region, support::MutableByteView data) {
    const SD_UINT32 status =
        SDGetOptionRomEx(port.DeviceHandle, kOnlyPort, data.data(), static_cast<SD_UINT32>(data.size()), region);
    TcliDebug("SDGetOptionRomEx: region 0x%x, %zu bytes: 0x%x", region, data.size(), status);
    return status;
}

SD_UINT32 WriteRegionOnce(const SDMDevice& port, uint32_t region, support::ByteView data) {
    const SD_UINT32 status =
        SDUpdateOptionRomEx2(port.DeviceHandle, false, data.data(), static_cast<SD_UINT32>(data.size()), region);
    TcliDebug("SDUpdateOptionRomEx2: region 0x%x, %zu bytes: 0x%x", region, data.size(), status);
    return IsWritten(status) ? SD_OK : status;
}

int ReadNvramRegion(const SDMDevice& port, uint32_t region, support::Bytes& data) {
    RegionLayout layout;
    if (const int status = LoadRegionLayout(port, layout)) return status;
    const auto size = layout.sizeOf(region);
    // Reading another region in its place would save, or lay a file over, what is no NVRAM image.
    if (!size) return kRegionUnreadable;
    // The layout's size is the adapter's word, and may be anything.
    if (!support::TryResize(data, *size != 0 ? *size : NvramSize(port))) {
        return ReportNvramFailure(kOutOfMemory, "Unable to allocate memory for temporary buffer!");
    }
    // A region smaller than an image cannot hold one, and the image taken from it would be read past its end.
    return data.size() >= NvramSize(port) && ReadRegionOnce(port, region, data) == SD_OK ? kSuccess : kRegionUnreadable;
}

bool UsesSecondNvramRegion(const SDMDevice& port) {
    constexpr uint16_t kFirstPortFunctions[] = {0, 2, 6};
    PCIPROPERTY pci{};
    if (CoreGetAdapterPCIProperty(&port, &pci) != kSuccess) return false;
    for (const uint16_t function : kFirstPortFunctions) {
        if (pci.PciFuncNumber == function) return false;
    }
    return true;
}

uint32_t NvramRegionOf(const SDMDevice& port, uint32_t nvramType) {
    const bool second = UsesSecondNvramRegion(port);
    if (nvramType == kFcoeNvramType) return second ? kRegionFcoeNvram1 : kRegionFcoeNvram0;
    return second ? kRegionNvram1 : kRegionNvram0;
}

}  // namespace mgapi
