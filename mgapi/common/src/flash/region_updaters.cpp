#include "mgapi/common/src/flash/region_updaters.hpp"

#include "mgapi/common/src/flash/component_headers.hpp"
#include "mgapi/common/src/flash/pci_rom.hpp"
#include "support/text.hpp"

namespace mgapi {

using support::ByteView;
using support::MutableByteView;

namespace {

// The locator is read only inside the row: the region is written with the row's bytes alone, so a locator that
// reached past them would not reach the flash, and the bytes behind the row belong to the next component.
bool HasLocator(ByteView combined, const ILT_Region_t& row) {
    const ByteView chain = formats::ComponentOf(combined, row);
    const auto end = GetBootCodeEnd(chain);
    if (!end || ValidateFLTLocator(chain.clamp(*end))) return true;
    TcliDebug("Region 0x%X: Unable to validate FLTDS.", row.code());
    return false;
}

}  // namespace

bool UpdateCNAFCoEBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                           const sHbaIdentifiers& adapter, uint16_t deviceId) {
    return UpdateGenericImageRegion(combined, image, row) &&
           UpdateAllPciHeaders(formats::ComponentOf(combined, row), adapter.vendorId, adapter.deviceId, deviceId,
                               support::FieldText(adapter.acHBAModel)) == 0;
}

bool UpdateCNAiSCSIBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                            const sHbaIdentifiers& adapter, uint16_t deviceId) {
    return UpdateGenericImageRegion(combined, image, row) &&
           UpdateiSCSIPciHeaders(formats::ComponentOf(combined, row), adapter.vendorId, adapter.deviceId, deviceId,
                                 support::FieldText(adapter.acHBAModel)) == 0;
}

bool UpdateK4KNICBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    return UpdateGenericImageRegion(combined, image, row) && HasLocator(combined, row);
}

bool UpdateK4KFCoEBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                           const sHbaIdentifiers& adapter, uint16_t deviceId) {
    return UpdateCNAFCoEBootCode(combined, image, row, adapter, deviceId) && HasLocator(combined, row);
}

bool UpdateK4KiSCSIBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                            const sHbaIdentifiers& adapter, uint16_t deviceId) {
    return UpdateCNAiSCSIBootCode(combined, image, row, adapter, deviceId) && HasLocator(combined, row);
}

}  // namespace mgapi
