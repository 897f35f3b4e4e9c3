// Prepares image-status records for writing.
#pragma once

#include <cstdint>

#include "mgapi/core/image_status.hpp"

namespace mgapi {

/// Gives the record a signature and a new checksum. For image set 1 it is also marked active and the low byte of
/// its generation becomes 1. Does nothing for null.
void ResetImageStatusRecord(ImageStatusRecord* record, int imageSet, uint32_t signature);
/// That with the Anvil signature.
void resetImageStatusHeader(ImageStatusRecord* record, int imageSet);

/// Copies a record when there is one and somewhere to put it.
void getImageStatusHeader(ImageStatusRecord* record, support::ByteView source);

/// 0 for null.
uint8_t getAuxImageStatusBitMap(const ImageStatusRecord* record);
/// A bit of that map as 1 or 0; 0xFF for a bit above 7.
uint8_t getAuxiliaryComponentBitmapMask(const ImageStatusRecord* record, int bit);

/// Repairs the 32-bit checksum at `offset`. Returns 0 when it was right already, else the new value. A field that
/// does not lie wholly inside the buffer is neither checked nor written, and gives 0.
uint32_t validateImageStatusChecksum(support::MutableByteView buffer, uint32_t offset);

}  // namespace mgapi
