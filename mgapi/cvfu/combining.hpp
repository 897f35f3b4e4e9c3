// The engine's tables of what each family takes from an image file. They differ from those of the update procedures
// in their faults, in a few regions and in the routines that stamp the boot code.
#pragma once

#include <cstddef>

#include "mgapi/common/src/flash/image_combining.hpp"

namespace mgapi {

inline constexpr size_t kHbaModelSize = 256;
inline constexpr size_t kHbaReservedWords = 256;

/// The adapter that the engine flashes, as its family update fills it in. The update procedures keep theirs in
/// sHbaIdentifiers, which the loop that both share takes.
struct cvfuHbaIdentifiers {
    uint32_t vendorId;  ///< the subsystem's, as is deviceId
    uint32_t deviceId;
    uint32_t deviceNumber;
    uint32_t region;
    uint32_t bufSize;
    uint16_t deviceHCP;  ///< the PCI device id of the Fibre Channel function
    uint16_t chipRev;
    uint32_t reserved1;
    char acHBAModel[kHbaModelSize];
    uint32_t reserved2[kHbaReservedWords];
};
static_assert(sizeof(cvfuHbaIdentifiers) == 1308 && offsetof(cvfuHbaIdentifiers, deviceHCP) == 20 &&
              offsetof(cvfuHbaIdentifiers, reserved1) == 24 && offsetof(cvfuHbaIdentifiers, acHBAModel) == 28 &&
              offsetof(cvfuHbaIdentifiers, reserved2) == 284);

// One row. These return 0, also for a region that the family does not know, or the fault of the component.
uint8_t cvfuCombineK4KImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                            const cvfuHbaIdentifiers& adapter);
uint8_t cvfuCombineTundraImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                               const cvfuHbaIdentifiers& adapter);
uint8_t cvfuCombineSteppeImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                               const cvfuHbaIdentifiers& adapter);

// The rows for the card type and the adapter's chip revision until one fails, then the table with a new time stamp.
CombineTally cvfuCombineK4KImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                                   int16_t cardType, const cvfuHbaIdentifiers& adapter);
CombineTally cvfuCombineTundraImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                                      int16_t cardType, const cvfuHbaIdentifiers& adapter);
CombineTally cvfuCombineSteppeImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                                      int16_t cardType, const cvfuHbaIdentifiers& adapter);

}  // namespace mgapi
