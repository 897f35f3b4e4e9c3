// The 32 Gb and 64 Gb adapters keep two copies of their firmware image set, the 64 Gb ones also of their
// configuration areas. Pairs of image-status records in flash say which copy is active.
#pragma once

#include <cstdint>

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// The record at the start of an image-status region.
struct _IMAGESTATUSREGION {
    uint8_t ImageStatusMask;
    support::le16 GenerationNumber;  ///< goes up with every update of the pair
    uint8_t MajorVersion;
    uint8_t MinorVersion;
    uint8_t ComponentsBitMap;  ///< auxiliary records: the areas whose second copy is active
    uint8_t Reserved;
    uint8_t ToolID;
    support::le32 ChecksumRegion;  ///< makes the four words sum to 0
    support::le32 Signature;
};
static_assert(sizeof(_IMAGESTATUSREGION) == 16 && offsetof(_IMAGESTATUSREGION, ChecksumRegion) == 8);
using ImageStatusRecord = _IMAGESTATUSREGION;

inline constexpr uint32_t kImageStatusRegionSize = 0x10000;

/// The bit of ImageStatusMask that marks a record's copy as active.
inline constexpr uint8_t kImageStatusActive = 0x01;

inline constexpr uint32_t kImageStatusSignatureAnvil = 0xFACEFADE;
inline constexpr uint32_t kImageStatusSignatureVesper = 0xFACEFADF;
inline constexpr uint32_t kAuxImageStatusSignature = 0xFACEFAED;

// Bits of ComponentsBitMap.
inline constexpr uint8_t kAuxBoardConfig = 0x01;
inline constexpr uint8_t kAuxVpdNvram = 0x02;
inline constexpr uint8_t kAuxNpivConfig01 = 0x04;
inline constexpr uint8_t kAuxNpivConfig23 = 0x08;

// The fields of a record; 0 for null.
uint32_t CoreGetImageStatusSignature(const ImageStatusRecord* record);
uint8_t CoreGetImageStatusMask(const ImageStatusRecord* record);
uint8_t CoreGetImageStatusComponentsBitMap(const ImageStatusRecord* record);
/// `bit` counts from 0.
bool CoreGetAuxImageStatusComponentsBitMap(const ImageStatusRecord* record, unsigned bit);
uint16_t CoreGetImageStatusVersion(const ImageStatusRecord* record);
uint16_t CoreGetImageStatusGenerationNumber(const ImageStatusRecord* record);
uint32_t CoreGetImageStatusCheckSum(const ImageStatusRecord* record);
uint8_t CoreGetImageStatusToolId(const ImageStatusRecord* record);

/// Stores at `offset` the word that makes the buffer's words sum to 0, and returns it.
uint32_t CoreCalculateChecksum32(support::MutableByteView buffer, uint32_t offset);

/// 0 when the buffer's words sum to 0, else -1.
int CoreValidateChecksum32(support::ByteView buffer);

/// Whether the record has the signature and a sound checksum.
bool CoreIsImageStatusRegionValid(const ImageStatusRecord& record, uint32_t signature);

/// One image-status region as read from flash. An invalid record is unmarked and its fields count as 0.
struct ImageStatusCopy {
    uint32_t region = 0;
    support::Bytes data;         ///< the whole region
    ImageStatusRecord record{};  ///< its first bytes
    bool valid = false;

    bool marked() const { return valid && CoreGetImageStatusMask(&record) != 0; }
    uint16_t generation() const { return valid ? record.GenerationNumber.value() : uint16_t{0}; }
    uint8_t components() const { return valid ? record.ComponentsBitMap : uint8_t{0}; }
    uint8_t toolId() const { return valid ? record.ToolID : uint8_t{0}; }
};

struct ImageStatusPair {
    ImageStatusCopy primary;
    ImageStatusCopy secondary;

    /// Whether exactly one record is marked.
    bool settledByMarks() const { return primary.marked() != secondary.marked(); }
    /// The only marked record wins, else the higher generation, else the primary.
    bool secondaryIsActive() const {
        return settledByMarks() ? secondary.marked() : secondary.generation() > primary.generation();
    }
    const ImageStatusCopy& active() const { return secondaryIsActive() ? secondary : primary; }
};

enum class ImageStatusKind { ImageSet, Auxiliary };

/// Reads and checks both records of a kind. Returns 0, kCoreOutOfMemory or kCoreImageStatusUnreadable.
int ReadImageStatusPair(const SDMDevice& device, ImageStatusKind kind, ImageStatusPair& pair);

/// The first five fields hold SD_ACTIVE_NONE, SD_ACTIVE_PRIMARY or SD_ACTIVE_SECONDARY.
struct ACTIVE_REGIONS {
    uint8_t ActiveGlobalRegions, ActiveBoardConfig, ActiveVpdNvram, ActiveNpivConfig01, ActiveNpivConfig23;
    uint16_t ActiveGenerationNumber;
    uint8_t ToolID;
    uint8_t Reserved[29];
};
static_assert(sizeof(ACTIVE_REGIONS) == 38);

/// Works the active copies out from flash; the four areas and ToolID only on 64 Gb adapters. Returns 0,
/// kCoreAdapterNotFound, kCoreImageStatusUnreadable, kCoreOutOfMemory, or -1 for an older chip or a null record.
int CoreGetAdapterFlashActiveRegions(const SDMDevice* device, ACTIVE_REGIONS* regions);

/// Asks the driver, waiting out a chip reset, and falls back on flash. Returns 0; -1 for a null argument or an older
/// chip; the fallback's failure, with the five fields 0, when neither answered.
int CoreGetActiveRegions(const SDMDevice* device, SD_ACTIVE_REGIONS* regions);

/// The code of a region's active copy; the code itself for a region with one copy; 0 for null.
uint32_t CoreGetActiveRegion(const SDMDevice* device, uint32_t region);

/// The code of the copy that an online update writes.
uint32_t CoreGetAlternateRegion(uint32_t region, const SD_ACTIVE_REGIONS& active);

}  // namespace mgapi
