#include "mgapi/common/src/flash/region_access.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int getHBAOptionROMInfos(const SDMDevice*, support::MutableByteView, uint32_t) { return kLayoutUnreadable; }

int GetOptionROMRegionSize(const SDMDevice*, uint32_t, uint32_t&) { return kLayoutUnreadable; }

SD_UINT32 AppUpdateOptionRomEx3(const SDMDevice*, support::ByteView, uint32_t, uint16_t&) {
    return SD_ERR_NOT_SUPPORTED;
}

}  // namespace mgapi
