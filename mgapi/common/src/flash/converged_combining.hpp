// What each converged family takes from an image file. The names without a family serve the first converged chips.
#pragma once

#include "mgapi/common/src/flash/image_combining.hpp"

namespace mgapi {

// One row. These return 0 or the fault of the component.
uint8_t CombineImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                     const sHbaIdentifiers& adapter);
uint8_t CombineK4KImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                        const sHbaIdentifiers& adapter);
uint8_t CombineTundraImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                           const sHbaIdentifiers& adapter);
uint8_t CombineSteppeImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                           const sHbaIdentifiers& adapter);

// The rows for the card type, on Tundra and Steppe also for the adapter's chip revision.
CombineTally CombineImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                            int16_t cardType, const sHbaIdentifiers& adapter);
CombineTally CombineK4KImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                               int16_t cardType, const sHbaIdentifiers& adapter);
CombineTally CombineTundraImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                                  int16_t cardType, const sHbaIdentifiers& adapter);
CombineTally CombineSteppeImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                                  int16_t cardType, const sHbaIdentifiers& adapter);

}  // namespace mgapi
