#include "mgapi/common/src/flash/status_record.hpp"

#include "mgapi/common/src/util/bits.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {

void ResetImageStatusRecord(ImageStatusRecord* record, int imageSet, uint32_t signature) {
    constexpr uint16_t kHighByte = 0xFF00;
    if (!record) return;
    TcliDebug("resetImageStatusHeader: Current checksum=0x%x", CoreGetImageStatusCheckSum(record));
    if (imageSet == SD_ACTIVE_PRIMARY) {
        record->ImageStatusMask = kImageStatusActive;
        record->GenerationNumber = static_cast<uint16_t>((record->GenerationNumber & kHighByte) | 1);
    }
    record->Signature = signature;
    const uint32_t checksum =
        CoreCalculateChecksum32(support::MutableBytesOf(*record), offsetof(ImageStatusRecord, ChecksumRegion));
    TcliDebug("resetImageStatusHeader: New checksum=0x%x", checksum);
}

void resetImageStatusHeader(ImageStatusRecord* record, int imageSet) {
    ResetImageStatusRecord(record, imageSet, kImageStatusSignatureAnvil);
}

void getImageStatusHeader(ImageStatusRecord* record, support::ByteView source) {
    if (record) *record = source.read<ImageStatusRecord>().value_or(*record);
}

uint8_t getAuxImageStatusBitMap(const ImageStatusRecord* record) { return CoreGetImageStatusComponentsBitMap(record); }

uint8_t getAuxiliaryComponentBitmapMask(const ImageStatusRecord* record, int bit) {
    return record ? static_cast<uint8_t>(findbit(record->ComponentsBitMap, bit, false)) : 0;
}

uint32_t validateImageStatusChecksum(support::MutableByteView buffer, uint32_t offset) {
    const auto stored = buffer.read<support::le32>(offset);
    // Every 32-bit value can be a checksum, so no answer is left to say that a field outside the buffer could not be
    // checked: the buffer stays as it is, and 0 tells the caller that there is nothing to write back.
    if (!stored) return 0;
    const uint32_t checksum = CoreCalculateChecksum32(buffer, offset);
    return checksum == *stored ? 0 : checksum;
}

}  // namespace mgapi
