// Combines a Vesper image for one adapter (see image_combining.hpp).
#pragma once

#include "mgapi/common/src/flash/image_combining.hpp"

namespace mgapi {

CombineTally CombineVesperImageComponentsInBuffer(support::MutableByteView combined, support::ByteView image,
                                                  int16_t cardType, const sHbaIdentifiers& adapter, uint16_t chipRev);
/// One row. Returns 0 or the code of its component.
uint8_t CombineVesperImage(support::MutableByteView combined, const ILT_Region_t& row, support::ByteView image,
                           const sHbaIdentifiers& adapter);

// These copy a configuration area and give it the adapter's identity. False for an area that is not intact.
bool UpdateFWAPreloadImageRegion(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                                 const sHbaIdentifiers& adapter);
bool UpdateFCBoardCfgImageRegion(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                                 const sHbaIdentifiers& adapter);
bool UpdatePEPBoardCfgImageRegion(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                                  const sHbaIdentifiers& adapter);

}  // namespace mgapi
