#include "mgapi/common/src/flash/vesper_image.hpp"

#include "mgapi/common/src/flash/region_layout.hpp"
#include "mgapi/common/src/flash/region_updaters.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::MutableByteView;

constexpr RowCombiner kCombiners[] = {
    {.region = kRegionSignature, .update = kPlainCopy, .fault = 0xE6},
    {.region = kRegionBootCode, .update = ForDeviceId<UpdateCNAFCoEBootCode>, .fault = 0xE5},
    {.region = kRegionBootCodeExpansion, .update = ForDeviceId<UpdateCNAFCoEBootCode>, .fault = 0xE5},
    {.region = kRegionFirmware, .update = kPlainCopy, .fault = 0xE0},
    {.region = kRegionPepFirmware, .update = kPlainCopy, .fault = 0xE4},
    {.region = kRegionPepSoftRom, .update = kPlainCopy, .fault = 0xE4},
    {.region = kRegionMpiFirmware, .update = kPlainCopy, .fault = 0xE3},
    {.region = kRegionMpiSoftRom, .update = kPlainCopy, .fault = 0xE1},
    {.region = kRegionPcieSerdes, .update = kPlainCopy, .fault = 0xD4},
    {.region = kRegionFcSoftRom, .update = kPlainCopy, .fault = 0xD3},
    {.region = kRegionExtendedMpiFirmware, .update = kPlainCopy, .fault = 0},
    {.region = kRegionPreload, .update = UpdateFWAPreloadImageRegion, .fault = 0xDA},
    {.region = kRegionFcBoardConfig, .update = UpdateFCBoardCfgImageRegion, .fault = 0xD2},
    {.region = kRegionPepBoardConfig, .update = UpdatePEPBoardCfgImageRegion, .fault = 0xD8},
};

bool CopyAndStamp(const char* routine, int (*stamp)(MutableByteView, const sHbaIdentifiers*), MutableByteView combined,
                  ByteView image, const ILT_Region_t& row, const sHbaIdentifiers& adapter) {
    // To the stamping routines an empty area means that there is nothing to do.
    const bool stamped = row.size() != 0 && UpdateGenericImageRegion(combined, image, row) &&
                         stamp(formats::ComponentOf(combined, row), &adapter) == 0;
    TcliDebug("%s: %s", routine, stamped ? "Return OK" : "failed!");
    return stamped;
}

}  // namespace

CombineTally CombineVesperImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                                  const sHbaIdentifiers& adapter, uint16_t chipRev) {
    return CombineRows(__func__, CombineVesperImage, combined, image, {cardType, chipRev}, adapter);
}

uint8_t CombineVesperImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                           const sHbaIdentifiers& adapter) {
    return CombineRow(__func__, kCombiners, combined, row, image, adapter);
}

bool UpdateFWAPreloadImageRegion(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                                 const sHbaIdentifiers& adapter) {
    return CopyAndStamp(__func__, UpdateFWAPreloadBuffer, combined, image, row, adapter);
}

bool UpdateFCBoardCfgImageRegion(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                                 const sHbaIdentifiers& adapter) {
    return CopyAndStamp(__func__, UpdateFBCBuffer, combined, image, row, adapter);
}

bool UpdatePEPBoardCfgImageRegion(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                                  const sHbaIdentifiers& adapter) {
    return CopyAndStamp(__func__, UpdatePEPBrdCfgBuffer, combined, image, row, adapter);
}

}  // namespace mgapi
