#include "mgapi/common/src/flash/region_updaters.hpp"

#include "mgapi/common/src/flash/pci_rom.hpp"
#include "support/text.hpp"

namespace mgapi {

using support::ByteView;
using support::MutableByteView;

bool UpdateCNAFCoEBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                           const sHbaIdentifiers& adapter, uint16_t deviceId) {
    return UpdateGenericImageRegion(combined, image, row) &&
           UpdateAllPciHeaders(formats::ComponentOf(combined, row), adapter.vendorId, adapter.deviceId, deviceId,
                               support::FieldText(adapter.acHBAModel)) == 0;
}

}  // namespace mgapi
