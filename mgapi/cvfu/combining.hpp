// The engine's tables of what each family takes from an image file. They differ from those of the update procedures
// in their faults, in a few regions and in the routines that stamp the boot code.
#pragma once

#include "mgapi/common/src/flash/image_combining.hpp"

namespace mgapi {

using cvfuHbaIdentifiers = sHbaIdentifiers;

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
