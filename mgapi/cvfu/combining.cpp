#include "mgapi/cvfu/combining.hpp"

#include <algorithm>

#include "mgapi/core/flash_region.hpp"
#include "mgapi/cvfu/component_headers.hpp"
#include "mgapi/cvfu/image_layout.hpp"
#include "mgapi/cvfu/pci_headers.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using formats::ComponentOf;
using support::ByteView;
using support::FieldText;
using support::MutableByteView;
namespace id = function_id;

constexpr uint8_t kIscsiFault = 235;  // and Tundra's FC boot code
constexpr uint8_t kFirmwareFault = 237;
constexpr uint8_t kBootCodeFault = 238;
constexpr uint8_t kNicFault = 241;

/// Puts one row into the combined image, adjusted to the adapter.
using EngineUpdater = bool (*)(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                               const cvfuHbaIdentifiers& adapter);

template <auto update>
constexpr EngineUpdater kAnyAdapter = ForAnyAdapter<update, cvfuHbaIdentifiers>;

template <auto update, uint16_t deviceId>
constexpr EngineUpdater kWithDeviceId = ForDeviceId<update, deviceId, cvfuHbaIdentifiers>;

constexpr EngineUpdater kCopyOnly = kAnyAdapter<UpdateGenericImageRegion>;

/// The fields that the engine's record and that of the update procedures have in common; the rest stay clear.
template <typename To, typename From>
To CopyIdentifiers(const From& from) {
    To to{};
    to.vendorId = from.vendorId;
    to.deviceId = from.deviceId;
    to.deviceNumber = from.deviceNumber;
    to.region = from.region;
    to.bufSize = from.bufSize;
    to.deviceHCP = from.deviceHCP;
    to.chipRev = from.chipRev;
    std::ranges::copy(from.acHBAModel, to.acHBAModel);
    return to;
}

/// `chain` is the row's own component: the region is written with its bytes alone, so the locator must lie inside it.
bool HasLocator(const char* routine, ByteView chain) {
    const auto end = cvfuGetBootCodeEnd(chain);
    if (!end || cvfuValidateFLTLocator(chain.clamp(*end))) return true;
    cvfuDebug("%s: Unable to validate FLTDS.", routine);
    return false;
}

/// A copy that needs nothing more, and then the line that tells that it finished.
bool CopyAndFinish(const char* finished, MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    const bool copied = UpdateGenericImageRegion(combined, image, row);
    cvfuDebug("%s", finished);
    return copied;
}

bool cvfuUpdateGeneric(MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    return CopyAndFinish("UpdateK4KFirmware: Finished!", combined, image, row);
}

bool cvfuUpdateK4KCRBInitRegion(MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    return CopyAndFinish("UpdateK4KCRBInitRegion: Finished!", combined, image, row);
}

bool cvfuUpdateK4KPegTuneRegion(MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    return CopyAndFinish("UpdateK4KPegTuneRegion: Finished!", combined, image, row);
}

bool cvfuUpdateK4KBoardConfigRegion(MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    return CopyAndFinish("UpdateK4KBoardConfigRegion: Finished!", combined, image, row);
}

bool cvfuUpdateK4KBootLoaderRegion(MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    return CopyAndFinish("UpdateK4KBootLoaderRegion: Finished!", combined, image, row);
}

bool cvfuUpdateK4KNICBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row) {
    return UpdateGenericImageRegion(combined, image, row) &&
           HasLocator("UpdateK4KNICBootCode", ComponentOf(combined, row));
}

bool cvfuUpdateTundraFCoEBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                                  const cvfuHbaIdentifiers& adapter, uint16_t deviceID) {
    if (!UpdateGenericImageRegion(combined, image, row)) return false;
    if (cvfuUpdateAllPciHeaders(ComponentOf(combined, row), adapter.vendorId, adapter.deviceId, deviceID,
                                FieldText(adapter.acHBAModel)) == 0)
        return true;
    cvfuDebug("UpdateK4KFCoEBootCode: UpdateAllPciHeaders failed!");
    return false;
}

bool cvfuUpdateK4KFCoEBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                               const cvfuHbaIdentifiers& adapter, uint16_t deviceID) {
    return cvfuUpdateTundraFCoEBootCode(combined, image, row, adapter, deviceID) &&
           HasLocator("UpdateK4KFCoEBootCode", ComponentOf(combined, row));
}

bool CopyIscsiBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                       const cvfuHbaIdentifiers& adapter, uint16_t deviceID) {
    return UpdateGenericImageRegion(combined, image, row) &&
           cvfuUpdateiSCSIPciHeaders(ComponentOf(combined, row), adapter.vendorId, adapter.deviceId, deviceID,
                                     FieldText(adapter.acHBAModel)) == 0;
}

bool cvfuUpdateTundraiSCSIBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                                   const cvfuHbaIdentifiers& adapter, uint16_t deviceID) {
    const bool stamped = CopyIscsiBootCode(combined, image, row, adapter, deviceID);
    cvfuDebug("UpdateK4KiSCSIBootCode: Finished!");
    return stamped;
}

bool cvfuUpdateK4KiSCSIBootCode(MutableByteView combined, ByteView image, const ILT_Region_t& row,
                                const cvfuHbaIdentifiers& adapter, uint16_t deviceID) {
    return CopyIscsiBootCode(combined, image, row, adapter, deviceID) &&
           HasLocator("UpdateK4KiSCSIBootCode", ComponentOf(combined, row));
}

struct Component {
    uint32_t region;
    const char* name;
    EngineUpdater update;
    uint8_t fault;
};

constexpr EngineUpdater kGeneric = kAnyAdapter<cvfuUpdateGeneric>;
constexpr EngineUpdater cvfuUpdateK4KFirmware = kGeneric;
constexpr EngineUpdater kCrbInitCopy = kAnyAdapter<cvfuUpdateK4KCRBInitRegion>;
constexpr EngineUpdater kBoardConfigCopy = kAnyAdapter<cvfuUpdateK4KBoardConfigRegion>;
constexpr EngineUpdater kBootLoaderCopy = kAnyAdapter<cvfuUpdateK4KBootLoaderRegion>;
constexpr EngineUpdater kPegtuneCopy = kAnyAdapter<cvfuUpdateK4KPegTuneRegion>;
constexpr EngineUpdater cvfuUpdateK4KNICPartition = kCopyOnly;
constexpr EngineUpdater cvfuUpdateTundraNICBootCode = kCopyOnly;
constexpr EngineUpdater kK4KNic = kAnyAdapter<cvfuUpdateK4KNICBootCode>;
constexpr EngineUpdater kK4KIscsi = kWithDeviceId<cvfuUpdateK4KiSCSIBootCode, id::kK4KIscsi>;
constexpr EngineUpdater kK4KFcoe = kWithDeviceId<cvfuUpdateK4KFCoEBootCode, id::kK4KFcoe>;

constexpr Component kCrbInit{kRegionCrbInit, "CRBinit", kCrbInitCopy, kNicFault};
constexpr Component kBoardConfig{kRegionK4KBoardConfig, "Board Configuration", kBoardConfigCopy, kNicFault};
constexpr Component kBootLoader{kRegionBootLoader, "Boot Loader", kBootLoaderCopy, kNicFault};
constexpr Component kPegtune{kRegionPegtune, "Pegtune", kPegtuneCopy, kNicFault};
constexpr Component kFirmware{kRegionNicFirmware, "Firmware", cvfuUpdateK4KFirmware, kFirmwareFault};
constexpr Component kNicBootCode{kRegionNicBootCode, "NIC Bootcode", cvfuUpdateTundraNICBootCode, kNicFault};

constexpr Component kK4KRows[] = {
    kCrbInit,
    kBoardConfig,
    kBootLoader,
    kPegtune,
    kFirmware,
    {kRegionK4KFirmwareRev54, "Firmware", cvfuUpdateK4KFirmware, kFirmwareFault},
    {kRegionBootCode, "FCoE Bootcode", kK4KFcoe, kBootCodeFault},
    {kRegionNicBootCode, "NIC Bootcode", kK4KNic, kNicFault},
    {kRegionIscsiBootCode, "iSCSI Bootcode", kK4KIscsi, kIscsiFault},
    {kRegionK4KNicFunction0, "K4K Boot Code Function 0 (NIC)", kK4KNic, kBootCodeFault},
    {kRegionK4KNicFunction1, "K4K Boot Code Function 1 (NIC)", kK4KNic, kBootCodeFault},
    {kRegionK4KPartitionFunction2, "K4K Boot Code Function 2 (NIC Partition)", cvfuUpdateK4KNICPartition,
     kBootCodeFault},
    {kRegionK4KPartitionFunction3, "K4K Boot Code Function 3 (NIC Partition)", cvfuUpdateK4KNICPartition,
     kBootCodeFault},
    {kRegionK4KIscsiFunction4, "K4K Boot Code Function 4 (iSCSI)", kK4KIscsi, kBootCodeFault},
    {kRegionK4KIscsiFunction5, "K4K Boot Code Function 5 (iSCSI)", kK4KIscsi, kBootCodeFault},
    {kRegionK4KFcoeFunction6, "K4K Boot Code Function 6 (FCoE)", kK4KFcoe, kBootCodeFault},
    {kRegionK4KFcoeFunction7, "K4K Boot Code Function 7 (FCoE)", kK4KFcoe, kBootCodeFault},
};

constexpr Component kTundraRows[] = {
    kCrbInit,
    kBootLoader,
    kPegtune,
    kFirmware,
    kNicBootCode,
    {kRegionFirmware, "FC Firmware", cvfuUpdateK4KFirmware, kFirmwareFault},
    {kRegionFcoeFirmware, "FCoE Firmware", cvfuUpdateK4KFirmware, kFirmwareFault},
    {kRegionBootCode, "FC Bootcode", kWithDeviceId<cvfuUpdateTundraFCoEBootCode, id::kTundraFc>, kIscsiFault},
    {kRegionFcoeBootCode, "FCoE Bootcode", kWithDeviceId<cvfuUpdateTundraFCoEBootCode, id::kTundraFcoe>,
     kBootCodeFault},
    {kRegionIscsiBootCode, "iSCSI Bootcode", kWithDeviceId<cvfuUpdateTundraiSCSIBootCode, id::kTundraIscsi>,
     kIscsiFault},
};

constexpr Component kSteppeRows[] = {
    kCrbInit,
    kBoardConfig,
    kBootLoader,
    kPegtune,
    kFirmware,
    kNicBootCode,
    {kRegionFcoeBootCode, "FCoE Bootcode", kWithDeviceId<cvfuUpdateTundraFCoEBootCode, id::kSteppeFcoe>,
     kBootCodeFault},
    {kRegionIscsiBootCode, "iSCSI Bootcode", kWithDeviceId<cvfuUpdateTundraiSCSIBootCode, id::kSteppeIscsi>,
     kIscsiFault},
    {kRegionMiniDumpTemplate, "Minidump Template", kGeneric, kBootCodeFault},
    {kRegionResetSequence, "Reset Sequence", kGeneric, kBootCodeFault},
};

uint8_t CombineComponent(const char* routine, std::span<const Component> table, MutableByteView combined,
                         const ILT_Region_t& row, ByteView image, const cvfuHbaIdentifiers& adapter) {
    cvfuDebug("%s: region type=0x%x", routine, row.code());
    const auto component = std::ranges::find(table, row.code(), &Component::region);
    if (component == table.end()) {
        cvfuLogMessage(CVFU_LOG_WARNING, "%s: Unrecognized Image Region Type 0x%x", routine, row.code());
        return 0;
    }
    cvfuDebug("%s: Updating %s...", routine, component->name);
    if (!component->update(combined, image, row, adapter)) return component->fault;
    cvfuDebug("%s: %s updated", routine, component->name);
    return 0;
}

/// A family's dispatcher for the loop that the engine shares with the update procedures, which hands it their record.
template <auto dispatch>
uint8_t InSharedLoop(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                     const sHbaIdentifiers& adapter) {
    return dispatch(combined, row, image, CopyIdentifiers<cvfuHbaIdentifiers>(adapter));
}

CombineTally CombineComponents(FamilyCombiner combine, MutableByteView combined, ByteView image, int16_t cardType,
                               const cvfuHbaIdentifiers& adapter) {
    cvfuDebug("CombineK4KImageComponentsInBuffer: cardtype %d", cardType);
    CombineTally tally = CombineTakenRows(combine, combined, image, {cardType, adapter.chipRev},
                                          CopyIdentifiers<sHbaIdentifiers>(adapter));
    if (tally.fault != 0) {
        cvfuDebug("CombineK4KImageComponentsInBuffer: CombineK4KImage failed!");
        return tally;
    }
    if (!cvfuUdpateTimeStamp(combined, image)) tally.combined = CombineTally::kTableNotStamped;
    cvfuDebug("CombineK4KImageComponentsInBuffer: combined/updated %d images for cardtype %d", tally.combined,
              cardType);
    return tally;
}

}  // namespace

uint8_t cvfuCombineK4KImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                            const cvfuHbaIdentifiers& adapter) {
    return CombineComponent("CombineK4KImage", kK4KRows, combined, row, image, adapter);
}

uint8_t cvfuCombineTundraImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                               const cvfuHbaIdentifiers& adapter) {
    return CombineComponent("CombineTundraImage", kTundraRows, combined, row, image, adapter);
}

uint8_t cvfuCombineSteppeImage(MutableByteView combined, const ILT_Region_t& row, ByteView image,
                               const cvfuHbaIdentifiers& adapter) {
    return CombineComponent("cvfuCombineSteppeImage", kSteppeRows, combined, row, image, adapter);
}

CombineTally cvfuCombineK4KImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                                   const cvfuHbaIdentifiers& adapter) {
    return CombineComponents(InSharedLoop<cvfuCombineK4KImage>, combined, image, cardType, adapter);
}

CombineTally cvfuCombineTundraImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                                      const cvfuHbaIdentifiers& adapter) {
    return CombineComponents(InSharedLoop<cvfuCombineTundraImage>, combined, image, cardType, adapter);
}

CombineTally cvfuCombineSteppeImageComponentsInBuffer(MutableByteView combined, ByteView image, int16_t cardType,
                                                      const cvfuHbaIdentifiers& adapter) {
    return CombineComponents(InSharedLoop<cvfuCombineSteppeImage>, combined, image, cardType, adapter);
}

}  // namespace mgapi
