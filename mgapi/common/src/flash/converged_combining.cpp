#include "mgapi/common/src/flash/converged_combining.hpp"

#include "mgapi/common/src/flash/region_updaters.hpp"
#include "mgapi/core/flash_region.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::MutableByteView;
namespace id = function_id;

constexpr uint8_t kMiniDumpFault = 0xE7;
constexpr uint8_t kResetSequenceFault = 0xE8;
constexpr uint8_t kIscsiFault = 0xE9;
constexpr uint8_t kMpiConfigFault = 0xEA;
constexpr uint8_t kFirmwareFault = 0xEB;
constexpr uint8_t kBootCodeFault = 0xEC;
constexpr uint8_t kEdcFault = 0xED;
constexpr uint8_t kMpiFirmwareFault = 0xEE;
constexpr uint8_t kNicFault = 0xEF;

constexpr RowCombiner kPewterRows[] = {
    {kRegionNicBootCode, ForAnyAdapter<UpdateNICBootCode>, kNicFault},
    {kRegionFirmware, ForAnyAdapter<UpdateFirmware>, kFirmwareFault},
    {kRegionBootCode, ForDeviceId<UpdateFCoEBootCode, id::kPewterFcoe>, kBootCodeFault},
    {kRegionNicMpiConfig, ForAnyAdapter<UpdateMPIConfigParams>, kMpiConfigFault},
    {kRegionEdcFirmware, ForAnyAdapter<UpdateFirmware>, kEdcFault},
    {kRegionNicMpiFirmware, ForAnyAdapter<UpdateFirmware>, kMpiFirmwareFault},
};

// What the three later families have in common.
constexpr RowCombiner kCrbInit{kRegionCrbInit, ForAnyAdapter<UpdateCNACRBInitRegion>, kNicFault};
constexpr RowCombiner kBootLoader{kRegionBootLoader, ForAnyAdapter<UpdateCNABootLoaderRegion>, kNicFault};
constexpr RowCombiner kPegtune{kRegionPegtune, ForAnyAdapter<UpdateCNAPegTuneRegion>, kNicFault};
constexpr RowCombiner Firmware(uint32_t region) { return {region, ForAnyAdapter<UpdateCNAFirmware>, kFirmwareFault}; }

constexpr RowUpdater kK4KNic = ForAnyAdapter<UpdateK4KNICBootCode>;
constexpr RowUpdater kK4KIscsi = ForDeviceId<UpdateK4KiSCSIBootCode, id::kK4KIscsi>;
constexpr RowUpdater kK4KFcoe = ForDeviceId<UpdateK4KFCoEBootCode, id::kK4KFcoe>;

constexpr RowCombiner kK4KRows[] = {
    kCrbInit,
    kBootLoader,
    kPegtune,
    Firmware(kRegionNicFirmware),
    Firmware(kRegionK4KFirmwareRev54),
    {kRegionK4KBoardConfig, ForAnyAdapter<UpdateK4KBoardConfigRegion>, kNicFault},
    {kRegionBootCode, kK4KFcoe, kBootCodeFault},
    {kRegionIscsiBootCode, kK4KIscsi, kIscsiFault},
    {kRegionNicBootCode, kK4KNic, kNicFault},
    {kRegionK4KNicFunction0, kK4KNic, kBootCodeFault},
    {kRegionK4KNicFunction1, kK4KNic, kBootCodeFault},
    {kRegionK4KPartitionFunction2, ForAnyAdapter<UpdateK4KNICPartition>, kBootCodeFault},
    {kRegionK4KPartitionFunction3, ForAnyAdapter<UpdateK4KNICPartition>, kBootCodeFault},
    {kRegionK4KIscsiFunction4, kK4KIscsi, kBootCodeFault},
    {kRegionK4KIscsiFunction5, kK4KIscsi, kBootCodeFault},
    {kRegionK4KFcoeFunction6, kK4KFcoe, kBootCodeFault},
    {kRegionK4KFcoeFunction7, kK4KFcoe, kBootCodeFault},
};

constexpr RowCombiner kTundraRows[] = {
    kCrbInit,
    kBootLoader,
    kPegtune,
    Firmware(kRegionNicFirmware),
    Firmware(kRegionFirmware),
    Firmware(kRegionFcoeFirmware),
    {kRegionBootCode, ForDeviceId<UpdateCNAFCoEBootCode, id::kTundraFc>, kBootCodeFault},
    {kRegionFcoeBootCode, ForDeviceId<UpdateCNAFCoEBootCode, id::kTundraFcoe>, kBootCodeFault},
    {kRegionNicBootCode, ForAnyAdapter<UpdateCNANICBootCode>, kNicFault},
    {kRegionIscsiBootCode, ForDeviceId<UpdateCNAiSCSIBootCode, id::kTundraIscsi>, kIscsiFault},
};

constexpr RowCombiner kSteppeRows[] = {
    kCrbInit,
    kBootLoader,
    kPegtune,
    Firmware(kRegionNicFirmware),
    Firmware(kRegionFcoeFirmware),
    {kRegionFcoeBootCode, ForDeviceId<UpdateCNAFCoEBootCode, id::kSteppeFcoe>, kBootCodeFault},
    {kRegionNicBootCode, ForAnyAdapter<UpdateCNANICBootCode>, kNicFault},
    {kRegionIscsiBootCode, ForDeviceId<UpdateCNAiSCSIBootCode, id::kSteppeIscsi>, kIscsiFault},
    {kRegionResetSequence, ForAnyAdapter<UpdateResetSequence>, kResetSequenceFault},
    {kRegionMiniDumpTemplate, ForAnyAdapter<UpdateMiniDumpTemplates>, kMiniDumpFault},
};

bool IsForeignCrbInit(const ILT_Region_t& row, const sHbaIdentifiers& adapter) {
    return row.code() == kRegionCrbInit && !formats::ChipRevisionApplies(row.chipRev, adapter.chipRev);
}

}  // namespace

uint8_t CombineImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                     const sHbaIdentifiers& adapter) {
    return CombineRow(__func__, kPewterRows, combined, row, image, adapter);
}

uint8_t CombineK4KImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                        const sHbaIdentifiers& adapter) {
    return CombineRow(__func__, kK4KRows, combined, row, image, adapter);
}

uint8_t CombineTundraImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                           const sHbaIdentifiers& adapter) {
    if (IsForeignCrbInit(row, adapter)) return 0;
    return CombineRow(__func__, kTundraRows, combined, row, image, adapter);
}

uint8_t CombineSteppeImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                           const sHbaIdentifiers& adapter) {
    if (IsForeignCrbInit(row, adapter)) return 0;
    return CombineRow(__func__, kSteppeRows, combined, row, image, adapter);
}

CombineTally CombineImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                            const sHbaIdentifiers& adapter) {
    return CombineRows(__func__, CombineImage, combined, image, {cardType, std::nullopt}, adapter);
}

CombineTally CombineK4KImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                               const sHbaIdentifiers& adapter) {
    return CombineRows(__func__, CombineK4KImage, combined, image, {cardType, std::nullopt}, adapter);
}

CombineTally CombineTundraImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                                  const sHbaIdentifiers& adapter) {
    return CombineRows(__func__, CombineTundraImage, combined, image, {cardType, adapter.chipRev}, adapter);
}

CombineTally CombineSteppeImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                                  const sHbaIdentifiers& adapter) {
    return CombineRows(__func__, CombineSteppeImage, combined, image, {cardType, adapter.chipRev}, adapter);
}

}  // namespace mgapi
