#include "mgapi/common/src/cna/iscsi_updates.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "mgapi/common/src/cna/area_messages.hpp"
#include "mgapi/common/src/cna/iscsi_areas.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/manufacturing_ports.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/converged_board.hpp"
#include "mgapi/common/src/fwconfig/data_file.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/common/src/nvram/definition_file.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;

constexpr uint16_t kWriteAndReset = 0;
constexpr uint32_t kEraseSettleSeconds = 5;
constexpr const char* kSuccessfulText = "Successful, please reboot for the change to take effect.";
constexpr const char* kParametersName = "iSCSI Parameters";
constexpr const char* kFactoryDefaultsName = "iSCSI Facotry Defaults";

/// How the two sets of procedures differ.
struct Procedures {
    const char* name;  ///< of the K4K or the Tundra routine, for the log
    ChipSet chips;
    const ConvergedBoardLayout& board;
    bool needsEnabledAdapter;
    bool reportsBoardChecksum;   ///< else a bad board configuration is only logged
    bool reportsRegionFailures;  ///< a region that cannot be sized is reported, else passed up silently
    int notActivatedResult;      ///< of a write that the adapter did not activate
};

constexpr Procedures kK4kProcedures{.name = "K4K",
                                    .chips = ChipSet::of(kChipK4KNic, kChipK4K, kChipK4KIscsi),
                                    .board = Brd_Cfg_t,
                                    .needsEnabledAdapter = true,
                                    .reportsBoardChecksum = false,
                                    .reportsRegionFailures = false,
                                    .notActivatedResult = kRebootRequired};
constexpr Procedures kTundraProcedures{.name = "Tundra",
                                       .chips = ChipSet::of(kChipTundraCna, kChipTundraFc, kChipSteppe),
                                       .board = Tundra_Brd_Cfg_t,
                                       .needsEnabledAdapter = false,
                                       .reportsBoardChecksum = true,
                                       .reportsRegionFailures = true,
                                       .notActivatedResult = kSuccess};

/// The adapter types of the entry points, and the procedures that serve them.
struct Family {
    uint32_t hbaType;
    const Procedures& procedures;
};

constexpr Family kK4k{kUpdateTypeK4K, kK4kProcedures};
constexpr Family kTundra{kUpdateTypeTundra, kTundraProcedures};
constexpr Family kSteppe{kUpdateTypeSteppe, kTundraProcedures};
/// What the control block's rebuild serves.
constexpr ChipSet kTundraChips = ChipSet::of(kChipTundraCna, kChipTundraFc);

const Family* FamilyOfType(uint32_t hbaType) {
    for (const Family* family : {&kTundra, &kSteppe, &kK4k}) {
        if (family->hbaType == hbaType) return family;
    }
    return nullptr;
}

bool Takes(const Family& family, const SDMDevice& port, uint32_t hbaType) {
    return hbaType == family.hbaType && IsOfUpdateType(&port, hbaType);
}

int Tell(int status, const std::string& text) {
    Report({}, "%s", text.c_str());
    return status;
}

int TellSuccess(int result) {
    ReportSuccess(true, "%s", kSuccessfulText);
    return result;
}

void Progress(const char* what, const SDMDevice& port) {
    if (!bXmlOutPut)
        tcfxPrint("Updating %s of HBA instance %d - %s...", what, port.DeviceNumber, DisplayModel(port).c_str());
}

int TellWriteFailure(int result, const char* what, const SDMDevice& port, SD_UINT32 status) {
    return Tell(result, support::Format("Unable to update %s of HBA %d. Error 0x%x (%s)!", what, port.DeviceNumber,
                                        status, SDGetErrorString(status)));
}

/// A region's size; with `reported`, a failure is told with `failure` as the result.
/// The size of a region that must hold an image of `imageSize` bytes. The adapter's flash layout gives it, and a region
/// smaller than the image could take neither the derived addresses or names nor the checksum: it counts as a region
/// that cannot be had, before anything is written.
int RegionSizeFor(const SDMDevice& port, uint32_t region, size_t imageSize, uint32_t& size) {
    const int status = GetOptionROMRegionSize(&port, region, size);
    return status == kSuccess && size < imageSize ? kRegionUnreadable : status;
}

int SizeRegion(const SDMDevice& port, uint32_t region, uint32_t& size, bool reported, int failure,
               size_t imageSize = 0) {
    const int status = RegionSizeFor(port, region, imageSize, size);
    if (status == kSuccess || !reported) return status;
    return Tell(failure, RegionUnreadableText(port));
}

/// Every region procedure that reads a data file starts so, and ends with the board configuration in `board`.
class Update {
public:
    Update(const Procedures& procedures, SDMDevice* device, const char* fileName, ConvergedArea area)
        : procedures_(procedures), device_(device), path_(fileName ? fileName : ""), area_(area) {}

    int start(Bytes& board) const {
        if (const int status = CheckAreaPort(device_, procedures_.chips)) return status;
        if (procedures_.needsEnabledAdapter && !isAdapterSupported(device_)) {
            ReportOperationUnsupported(port());
            return kFeatureUnsupported;
        }
        int32_t size = 0;
        const int fileStatus = getFileSize(path_, size);
        if (fileStatus == kFileOpenFailed) return ReportCannotOpenFile(path_.c_str());
        if (fileStatus == kFileCorrupted) return tellStatus(kFileCorrupted);
        return readBoard(board);
    }

    /// The status through the message table of the area.
    int tellStatus(int status) const {
        const AreaOutcome outcome = AreaStatusMessage(area_, status, port(), path_);
        return Tell(outcome.result, outcome.text);
    }

    int tellChecksumError() const {
        TcliDebug("Update%sAdapterIscsi: Checksum Calculation Error.", procedures_.name);
        return tellStatus(kFileChecksumWrong);
    }

    const SDMDevice& port() const { return *device_; }
    const std::string& path() const { return path_; }
    const Procedures& procedures() const { return procedures_; }

    /// The written region's result: kSuccessfulText, or the write failure as `failure`.
    int tellWrite(SD_UINT32 status, const char* what, int failure) const {
        if (status == SD_OK) return TellSuccess(kSuccess);
        if (status == SD_ERR_NOT_ACTIVATED) return TellSuccess(procedures_.notActivatedResult);
        return TellWriteFailure(failure, what, port(), status);
    }

private:
    int readBoard(Bytes& board) const {
        const ConvergedBoardLayout& layout = procedures_.board;
        uint32_t size = 0;
        if (const int status = GetOptionROMRegionSize(device_, kRegionK4KBoardConfig, size)) {
            if (!procedures_.reportsRegionFailures) return status;
            // The factory defaults tell every region they cannot size as one that was not retrieved.
            return Tell(area_ == ConvergedArea::IscsiFactoryDefaults ? kRegionUnreadable : status,
                        RegionUnreadableText(port()));
        }
        if (!support::TryResize(board, std::max<size_t>(size, layout.size), kErasedFlashByte)) {
            return tellStatus(kOutOfMemory);
        }
        if (const int status =
                getHBAOptionROMInfos(device_, support::MutableByteView(board).first(size), kRegionK4KBoardConfig)) {
            return procedures_.reportsRegionFailures ? tellStatus(status) : Tell(status, RegionUnreadableText(port()));
        }
        board.resize(layout.size);
        const int checksum =
            layout.size == Brd_Cfg_t.size ? ValidateBrdConfigChecksum(board) : ValidateTundraBrdConfigChecksum(board);
        if (checksum == kSuccess) return kSuccess;
        TcliDebug("Update%sAdapterIscsi: board configuration checksum error", procedures_.name);
        return procedures_.reportsBoardChecksum ? tellStatus(kFileChecksumWrong) : kFileChecksumWrong;
    }

    const Procedures& procedures_;
    SDMDevice* device_;
    std::string path_;
    ConvergedArea area_;
};

int UpdateParameters(const Procedures& procedures, SDMDevice* device, const char* fileName) {
    const Update update(procedures, device, fileName, ConvergedArea::IscsiParameters);
    Bytes board;
    if (const int status = update.start(board)) return status;
    const SDMDevice& port = update.port();

    uint32_t size = 0;
    if (const int status = RegionSizeFor(port, kRegionIscsiParameters, kIscsiParametersSize, size)) {
        return procedures.reportsRegionFailures ? update.tellStatus(status) : status;
    }
    Bytes region;
    if (!support::TryResize(region, std::max<size_t>(size, kIscsiParametersSize))) {
        return update.tellStatus(kOutOfMemory);
    }
    const int parsed = updateIscsiNvramBuffer(&port, update.path(), region);

    const support::MutableByteView image = support::MutableByteView(region).first(kIscsiParametersSize);
    if (procedures.needsEnabledAdapter) {
        DeriveMacIscsiMacAddressesFromBrdConfig(image, board);
    } else {
        DeriveTundraMacIscsiMacAddressesFromBrdConfig(image, board);
    }
    ComputeIscsiParametersChecksum(image);
    if (ValidateIscsiParametersChecksum(image) != 0) return update.tellChecksumError();
    if (parsed != kSuccess) return update.tellStatus(parsed);

    Progress("iSCSI Parameters", port);
    region.resize(size);
    const SD_UINT32 written = AppUpdateOptionRomEx2(&port, region, kRegionIscsiParameters, kWriteAndReset);
    return update.tellWrite(written, kParametersName, kIscsiParametersWriteFailed);
}

/// Region 0x69, erased and put through the populate step.
int BuildControlBlock(const Update& update, ByteView defaults, Bytes& block) {
    const Procedures& procedures = update.procedures();
    uint32_t size = 0;
    if (const int status = GetOptionROMRegionSize(&update.port(), kRegionIscsiControlBlock, size)) {
        return procedures.reportsRegionFailures ? Tell(kRegionUnreadable, RegionUnreadableText(update.port()))
                                                : update.tellStatus(status);
    }
    if (!support::TryResize(block, size, kErasedFlashByte)) return update.tellStatus(kOutOfMemory);
    if (procedures.needsEnabledAdapter) {
        PopulateIFCBfromIscsiFactoryDefaults(defaults, block, size);
    } else {
        PopulateTundraIFCBfromIscsiFactoryDefaults(defaults, block);
    }
    return kSuccess;
}

int UpdateFactoryDefaults(const Procedures& procedures, SDMDevice* device, const char* fileName) {
    const Update update(procedures, device, fileName, ConvergedArea::IscsiFactoryDefaults);
    Bytes board;
    if (const int status = update.start(board)) return status;
    const SDMDevice& port = update.port();
    const bool k4k = procedures.needsEnabledAdapter;
    const auto valid = k4k ? IsIscsiFactoryDefaultsValid : IsTundraIscsiFactoryDefaultsValid;

    uint32_t size = 0;
    if (const int status = SizeRegion(port, kRegionIscsiFactoryDefaults, size, procedures.reportsRegionFailures,
                                      kRegionUnreadable, kIscsiFactoryDefaultsSize)) {
        return status;
    }
    Bytes region;
    if (!support::TryResize(region, std::max<size_t>(size, kIscsiFactoryDefaultsSize), kErasedFlashByte)) {
        return update.tellStatus(kOutOfMemory);
    }
    int parsed = updateBufferFromHex32File(&port, update.path(), region);
    const support::MutableByteView image = support::MutableByteView(region).first(kIscsiFactoryDefaultsSize);
    if (!valid(image, board)) parsed = kFileCorrupted;

    if (k4k) {
        DeriveIqnInfoFromBrdConfig(image, board);
        ComputeIscsiFactoryDefaultsChecksum(image);
    } else {
        DeriveIqnInfoFromTundraBrdConfig(image, board);
        ComputeTundraIscsiFactoryDefaultsChecksum(image);
    }
    const bool checksumHolds = ValidateIscsiFactoryDefaultsChecksum(image) == 0;
    if (!valid(image, board)) return update.tellStatus(checksumHolds ? kFileCorrupted : kFileChecksumWrong);
    if (!checksumHolds) return update.tellChecksumError();
    if (parsed != kSuccess) return update.tellStatus(parsed);

    Bytes controlBlock;
    if (const int status = BuildControlBlock(update, image, controlBlock)) return status;

    Progress("iSCSI Factory Defaults", port);
    region.resize(size);
    const SD_UINT32 first = AppUpdateOptionRomEx2(&port, region, kRegionIscsiFactoryDefaults, kWriteAndReset);
    if (!IsWritten(first)) return TellWriteFailure(kIscsiDefaultsWriteFailed, kFactoryDefaultsName, port, first);
    if (!k4k && !bXmlOutPut) {
        // In a document only the final outcome is told.
        tcfxPrint("%s", kSuccessfulText);
        Progress("iSCSI Firmware Control Block", port);
    }
    const SD_UINT32 second = AppUpdateOptionRomEx2(&port, controlBlock, kRegionIscsiControlBlock, kWriteAndReset);
    if (k4k) return update.tellWrite(second, kFactoryDefaultsName, kIscsiDefaultsWriteFailed);
    if (IsWritten(second)) return TellSuccess(kSuccess);
    return TellWriteFailure(kIscsiControlBlockWriteFailed, kFactoryDefaultsName, port, second);
}

/// A wrapper's refusal: "Adapter not found!" for no device, its failure code for everything else.
int RefusedByWrapper(const SDMDevice* device, int failure) {
    if (!device) ReportAdapterNotFound();
    return failure;
}

using PortUpdate = int (*)(SDMDevice*, const char*);

int RunWrapper(const Family& family, SDMDevice* device, uint32_t hbaType, int failure,
               const std::function<int(SDMDevice*)>& procedure) {
    if (!device || isVirtualPortHBA(device) || !Takes(family, *device, hbaType))
        return RefusedByWrapper(device, failure);
    return procedure(device);
}

PortUpdate ParametersProcedure(const Family& family) {
    return &family.procedures == &kK4kProcedures ? UpdateAdapterIscsiParametersFromDatFile
                                                 : UpdateTundraAdapterIscsiParametersFromDatFile;
}

PortUpdate FactoryDefaultsProcedure(const Family& family) {
    return &family.procedures == &kK4kProcedures ? UpdateAdapterIscsiFactoryDefaultsFromDatFile
                                                 : UpdateTundraAdapterIscsiFactoryDefaultsFromDatFile;
}

int ParametersWrapper(const Family& family, SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return RunWrapper(family, device, hbaType, kIscsiParametersWriteFailed,
                      [&](SDMDevice* port) { return ParametersProcedure(family)(port, fileName); });
}

int FactoryDefaultsWrapper(const Family& family, SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return RunWrapper(family, device, hbaType, kIscsiDefaultsWriteFailed,
                      [&](SDMDevice* port) { return FactoryDefaultsProcedure(family)(port, fileName); });
}

using Wrapper = int (*)(const Family&, SDMDevice*, const char*, uint32_t);

/// A per-port dispatcher: the file check, then the wrapper of the type's family.
int DispatchToPort(Wrapper wrapper, int failure, SDMDevice* device, const char* fileName, uint32_t hbaType) {
    if (const int status = CheckInputFile(fileName)) return status;
    if (!device || isVirtualPortHBA(device)) {
        ReportAdapterNotFound();
        return failure;
    }
    const Family* family = FamilyOfType(hbaType);
    return family ? wrapper(*family, device, fileName, hbaType) : kSuccess;
}

/// The ports of the family that the loop named `routine` goes through.
std::vector<SDMDevice*> LoopPorts(const char* routine, const Family& family, uint32_t hbaType,
                                  uint32_t subSysDeviceId) {
    return PortsOfBoard(
        subSysDeviceId, [&](const SDMDevice& port) { return Takes(family, port, hbaType) && IsUpdatingPort(&port); },
        routine);
}

int RunLoop(const char* routine, const Family& family, Wrapper wrapper, const char* fileName, uint32_t hbaType,
            uint32_t subSysDeviceId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const int fileStatus = CheckInputFile(fileName);
    if (fileStatus != kSuccess) return fileStatus;
    return RunOnPorts(LoopPorts(routine, family, hbaType, subSysDeviceId),
                      [&](SDMDevice* port) { return wrapper(family, port, fileName, hbaType); })
        .summary(kIscsiUpdateFailed, fileStatus);
}

using Loop = int (*)(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);

/// The loop of each family, by its update type.
struct FamilyLoop {
    uint32_t hbaType;
    Loop loop;
};

int DispatchLoop(std::initializer_list<FamilyLoop> loops, const char* fileName, uint32_t hbaType,
                 uint32_t subSysDeviceId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const int fileStatus = CheckInputFile(fileName);
    if (fileStatus != kSuccess) return fileStatus;
    for (const FamilyLoop& each : loops) {
        if (each.hbaType == hbaType) return each.loop(fileName, hbaType, subSysDeviceId);
    }
    return fileStatus;
}

}  // namespace

int UpdateAdapterIscsiParametersFromDatFile(SDMDevice* device, const char* fileName) {
    return UpdateParameters(kK4kProcedures, device, fileName);
}

int UpdateTundraAdapterIscsiParametersFromDatFile(SDMDevice* device, const char* fileName) {
    return UpdateParameters(kTundraProcedures, device, fileName);
}

int UpdateAdapterIscsiFactoryDefaultsFromDatFile(SDMDevice* device, const char* fileName) {
    return UpdateFactoryDefaults(kK4kProcedures, device, fileName);
}

int UpdateTundraAdapterIscsiFactoryDefaultsFromDatFile(SDMDevice* device, const char* fileName) {
    return UpdateFactoryDefaults(kTundraProcedures, device, fileName);
}

int PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults(SDMDevice* device) {
    if (const int status = CheckAreaPort(device, kTundraChips)) return status;
    const SDMDevice& port = *device;
    uint32_t size = 0;
    if (SizeRegion(port, kRegionIscsiFactoryDefaults, size, true, kRegionUnreadable)) return kRegionUnreadable;
    Bytes defaults;
    if (!support::TryResize(defaults, std::max<size_t>(size, kIscsiFactoryDefaultsSize), kErasedFlashByte)) {
        return ReportOutOfMemory();
    }
    if (getHBAOptionROMInfos(&port, support::MutableByteView(defaults).first(size), kRegionIscsiFactoryDefaults))
        return ReportOutOfMemory();
    const ByteView image = ByteView(defaults).first(kIscsiFactoryDefaultsSize);
    if (image.read<support::le32>().value_or(support::le32(0)) != kIscsiFactoryDefaultsSignature) {
        return Tell(kIscsiDefaultsSignatureInvalid,
                    support::Format("Invalid iSCSI factory default signature of HBA %d (%s)!", port.DeviceNumber,
                                    DisplayModel(port).c_str()));
    }
    if (ValidateTundraIscsiFactoryDefaultsChecksum(image) != 0) {
        TcliDebug("PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults: Checksum Calculation Error.");
        return Tell(kIscsiDefaultsChecksumWrong,
                    support::Format("Incorrect iSCSI factory default checksums of HBA %d (%s)!", port.DeviceNumber,
                                    DisplayModel(port).c_str()));
    }
    if (SizeRegion(port, kRegionIscsiControlBlock, size, true, kRegionUnreadable)) return kRegionUnreadable;
    Bytes block;
    if (!support::TryResize(block, size, kErasedFlashByte)) return ReportOutOfMemory();
    if (PopulateTundraIFCBfromIscsiFactoryDefaults(image, block) != kSuccess)
        return TellWriteFailure(kIscsiControlBlockWriteFailed, kFactoryDefaultsName, port, 0);
    Progress("iSCSI Firmware Control Block", port);
    const SD_UINT32 written = AppUpdateOptionRomEx2(&port, block, kRegionIscsiControlBlock, kWriteAndReset);
    if (IsWritten(written)) return TellSuccess(kSuccess);
    return TellWriteFailure(kIscsiControlBlockWriteFailed, kFactoryDefaultsName, port, written);
}

int EraseiSCSIDriverUseRegion(SDMDevice* device) {
    if (!device) {
        ReportAdapterNotFound();
        return kIscsiParametersWriteFailed;
    }
    if (isVirtualPortHBA(device)) return ReportUnavailableOnVirtualPort(*device);
    TcliDebug("EraseiSCSIDriverUseRegion:chipRev = 0x%x", device->DeviceChipProperty.ChipType);
    if (!kK4kProcedures.chips.has(*device)) return ReportAdapterUnsupported(*device);
    uint32_t size = 0;
    if (const int status = GetOptionROMRegionSize(device, kRegionIscsiDriverUse, size)) return status;
    Bytes erased;
    if (!support::TryResize(erased, size, kErasedFlashByte)) {
        TcliDebug("EraseiSCSIDriverUseRegion: Unable to allocate memory for optionrom buffer!");
        return kOutOfMemory;
    }
    const SD_UINT32 written = AppUpdateOptionRomEx2(device, erased, kRegionIscsiDriverUse, kWriteAndReset);
    int result = static_cast<int>(written);
    if (written == SD_OK || written == SD_ERR_NOT_ACTIVATED) {
        result = written == SD_OK ? kSuccess : kRebootRequired;
        ReportSuccess(true, "Success");
    } else if (bXmlOutPut) {
        Report({.withText = false}, "%s", "");
    }
    OSSSleep(kEraseSettleSeconds);
    return result;
}

int XMFGUpdateiSCSIParametersFromFileToK4KHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return ParametersWrapper(kK4k, device, fileName, hbaType);
}

int XMFGUpdateiSCSIParametersFromFileToTundraHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return ParametersWrapper(kTundra, device, fileName, hbaType);
}

int XMFGUpdateiSCSIParametersFromFileToSteppeHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return ParametersWrapper(kSteppe, device, fileName, hbaType);
}

int XMFGUpdateiSCSIFactoryDefaultsFromFileToK4KHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return FactoryDefaultsWrapper(kK4k, device, fileName, hbaType);
}

int XMFGUpdateiSCSIFactoryDefaultsFromFileToTundraHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return FactoryDefaultsWrapper(kTundra, device, fileName, hbaType);
}

int XMFGUpdateiSCSIFactoryDefaultsFromFileToSteppeHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return FactoryDefaultsWrapper(kSteppe, device, fileName, hbaType);
}

int XMFGUpdatePopuldateiSCSIFCBFromiSCSIFactoryDefaultRegion(SDMDevice* device, uint32_t hbaType) {
    return RunWrapper(kTundra, device, hbaType, kIscsiControlBlockWriteFailed,
                      PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults);
}

int XMFGEraseiSCSIDriverRegionK4KHBAPort(SDMDevice* device, uint32_t hbaType) {
    return RunWrapper(kK4k, device, hbaType, kIscsiParametersWriteFailed, EraseiSCSIDriverUseRegion);
}

int XMFGUpdateiSCSIParametersFromFileToHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return DispatchToPort(ParametersWrapper, kIscsiParametersWriteFailed, device, fileName, hbaType);
}

int XMFGUpdateiSCSIFactoryDefaultsFromFileToHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    return DispatchToPort(FactoryDefaultsWrapper, kIscsiDefaultsWriteFailed, device, fileName, hbaType);
}

int XMFGEraseiSCSIDriverRegionHBAPort(SDMDevice* device, uint32_t hbaType) {
    if (!device || isVirtualPortHBA(device)) {
        ReportAdapterNotFound();
        return kIscsiParametersWriteFailed;
    }
    return hbaType == kUpdateTypeK4K ? XMFGEraseiSCSIDriverRegionK4KHBAPort(device, hbaType)
                                     : kIscsiParametersWriteFailed;
}

int XMFGUpdateiSCSIParametersFromFileToAllK4KHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId) {
    return RunLoop(__func__, kK4k, ParametersWrapper, fileName, hbaType, subSysDeviceId);
}

int XMFGUpdateiSCSIParametersFromFileToAllTundraHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId) {
    return RunLoop(__func__, kTundra, ParametersWrapper, fileName, hbaType, subSysDeviceId);
}

int XMFGUpdateiSCSIParametersFromFileToAllSteppeHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId) {
    return RunLoop(__func__, kSteppe, ParametersWrapper, fileName, hbaType, subSysDeviceId);
}

int XMFGUpdateiSCSIFactoryDefaultsFromFileToAllK4KHBAs(const char* fileName, uint32_t hbaType,
                                                       uint32_t subSysDeviceId) {
    return RunLoop(__func__, kK4k, FactoryDefaultsWrapper, fileName, hbaType, subSysDeviceId);
}

int XMFGUpdateiSCSIFactoryDefaultsFromFileToAllTundraHBAs(const char* fileName, uint32_t hbaType,
                                                          uint32_t subSysDeviceId) {
    return RunLoop(__func__, kTundra, FactoryDefaultsWrapper, fileName, hbaType, subSysDeviceId);
}

int XMFGUpdateiSCSIFactoryDefaultsFromFileToAllSteppeHBAs(const char* fileName, uint32_t hbaType,
                                                          uint32_t subSysDeviceId) {
    return RunLoop(__func__, kSteppe, FactoryDefaultsWrapper, fileName, hbaType, subSysDeviceId);
}

int XMFGEraseiSCSIDriverRegionAllK4KHBAs(uint32_t hbaType, uint32_t subSysDeviceId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    return RunOnPorts(LoopPorts(__func__, kK4k, hbaType, subSysDeviceId),
                      [&](SDMDevice* port) { return XMFGEraseiSCSIDriverRegionK4KHBAPort(port, hbaType); })
        .summary(kIscsiEraseFailed, kAdapterNotFound);
}

int XMFGUpdateiSCSIParametersFromFileToAllHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId) {
    return DispatchLoop({{kUpdateTypeTundra, XMFGUpdateiSCSIParametersFromFileToAllTundraHBAs},
                         {kUpdateTypeSteppe, XMFGUpdateiSCSIParametersFromFileToAllSteppeHBAs},
                         {kUpdateTypeK4K, XMFGUpdateiSCSIParametersFromFileToAllK4KHBAs}},
                        fileName, hbaType, subSysDeviceId);
}

int XMFGUpdateiSCSIFactoryDefaultsFromFileToAllHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId) {
    return DispatchLoop({{kUpdateTypeTundra, XMFGUpdateiSCSIFactoryDefaultsFromFileToAllTundraHBAs},
                         {kUpdateTypeSteppe, XMFGUpdateiSCSIFactoryDefaultsFromFileToAllSteppeHBAs},
                         {kUpdateTypeK4K, XMFGUpdateiSCSIFactoryDefaultsFromFileToAllK4KHBAs}},
                        fileName, hbaType, subSysDeviceId);
}

int XMFGEraseiSCSIDriverRegionAllHBAs(uint32_t hbaType, uint32_t subSysDeviceId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    return hbaType == kUpdateTypeK4K ? XMFGEraseiSCSIDriverRegionAllK4KHBAs(hbaType, subSysDeviceId) : kAdapterNotFound;
}

}  // namespace mgapi
