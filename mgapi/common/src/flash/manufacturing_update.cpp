#include "mgapi/common/src/flash/manufacturing_update.hpp"

#include <set>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/adapter_update.hpp"
#include "mgapi/common/src/flash/manufacturing_ports.hpp"
#include "mgapi/common/src/flash/port_walk.hpp"
#include "mgapi/common/src/fwconfig/board_config.hpp"
#include "mgapi/common/src/fwconfig/converged_board.hpp"
#include "mgapi/common/src/fwconfig/payload_file.hpp"
#include "mgapi/common/src/fwconfig/pep_config.hpp"
#include "mgapi/common/src/fwconfig/preload.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

// ---- Flash images

struct Family {
    uint32_t types;  ///< one bit for each update type
    int notApplicable = kIscsiUpdateFailed;

    bool has(uint32_t updateType) const { return updateType <= kUpdateTypeVesper && (types >> updateType & 1U) != 0; }
    bool takes(const SDMDevice& port, uint32_t updateType) const {
        return has(updateType) && IsOfUpdateType(&port, updateType) && !port.isVirtual();
    }
};
constexpr Family kK4K{1U << kUpdateTypeK4K};
constexpr Family kTundra{1U << kUpdateTypeTundra | 1U << kUpdateTypeAnvil | 1U << kUpdateTypeVesper, kUpdateFailed};
constexpr Family kSteppe{1U << kUpdateTypeSteppe};
constexpr Family kFC{1U << kUpdateTypeFc};

const Family* FamilyOf(uint32_t updateType) {
    for (const Family* family : {&kK4K, &kTundra, &kSteppe, &kFC}) {
        if (family->has(updateType)) return family;
    }
    return nullptr;
}

int FlashPort(const Family& family, SDMDevice* device, const char* path, uint32_t updateType) {
    constexpr uint16_t kWithoutReset = 1;
    if (!device) ReportAdapterNotFound();
    if (!device || !family.takes(*device, updateType)) return family.notApplicable;
    if (!path) return kFileOpenFailed;
    uint16_t portsUpdated = 0;
    return updateOptionROMSingleHBA(device, path, portsUpdated, false, kWithoutReset);
}

int FlashFamily(const Family* family, const char* path, uint32_t updateType, uint32_t subsystemId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    if (const int status = CheckInputFile(path)) return status;
    // A type that no family serves updates nothing, which 0 would report as done.
    if (!family) return kFlashUnsupported;
    const auto ports = PortsOfBoard(
        subsystemId, [&](const SDMDevice& port) { return family->takes(port, updateType) && IsUpdatingPort(&port); });
    // Every family writes without a chip reset here, so a port that answers 201 was updated, not refused.
    return RunOnPorts(ports, [&](SDMDevice* port) { return FlashPort(*family, port, path, updateType); })
        .summary(kUpdateFailed, kSuccess);
}

// ---- Configuration areas

bool IsNotNeeded(int result) {
    return result == kAdapterHasNewerVersion || result == kUpToDate || result == kUpdateSkipped;
}

/// Updates ports one after another and keeps the score.
class ConfigUpdate {
public:
    ConfigUpdate(const char* routine, const char* image, bool allPorts, uint32_t updateType)
        : routine_(routine), image_(image), allPorts_(allPorts), updateType_(updateType) {}

    void updatePort(SDMDevice& port) {
        if (updateType_ == kUpdateTypeAnvil || updateType_ == kUpdateTypeAnvilBoard) {
            if (IsOfUpdateType(&port, kUpdateTypeAnvil)) updateAnvil(port);
        } else if (updateType_ == kUpdateTypeTundra) {
            if (IsOfUpdateType(&port, updateType_)) updateTundra(port);
        } else if (updateType_ != kUpdateTypeVesper || IsOfUpdateType(&port, updateType_)) {
            flashBoardOf(port);
        }
    }

    /// The image flash counts like an area, for every type: a port whose image could not be written is not updated,
    /// whatever its areas gave. A type that the flash does not serve (the second Anvil type is one of the areas only)
    /// writes nothing and is no failure; the type decides that, since a port that refuses a type the flash serves
    /// answers the same status.
    void flashPort(SDMDevice& port, uint32_t updateType) {
        if (!image_) return;
        TcliDebug("%s: Flashing Multiboot Image to HBA (SSDID=0x%04x)..", routine_, GetNvramSubsystemIds(port).device);
        const int result = XMFGUpdateFlashFromFileToHBAPort(&port, image_, updateType);
        if (FamilyOf(updateType)) countFlash(result);
    }

    int resultOfOnePort() const {
        if (failed_) return kUpdateFailed;
        return needsReboot_ ? kRebootRequired : kSuccess;
    }

    int resultOfAllPorts() const {
        if (!succeeded_) return failed_ ? kUpdateFailed : kUpdateSkipped;
        const bool lastWasFailure =
            !IsDone(lastStatus_) && !IsNotNeeded(lastStatus_) && lastStatus_ != kNothingToUpdate;
        return failed_ && lastWasFailure ? lastStatus_ : resultOfOnePort();
    }

private:
    void updateAnvil(SDMDevice& port) {
        if (const auto path = findPayload(port, kAnvilPepPayload, "PEP board config")) {
            countArea(port, "PEP board config",
                      UpdateAdapterPEPBoardConfigFromFile(&port, *path, allPorts_, updateType_));
        }
        updatePreload(port, kAnvilPreloadPayload);
        if (const auto path = findPayload(port, kAnvilBoardPayload, "FC board config")) {
            countArea(port, "FC board config",
                      UpdateAdapterFCBoardConfigFromFile(&port, *path, allPorts_, updateType_));
        }
        flashPort(port, updateType_);
    }

    void updateTundra(SDMDevice& port) {
        if (const auto path = findPayload(port, kTundraBoardPayload, "board config")) {
            const int result = UpdateTundraAdapterBrdCfgFromDatFile(&port, *path);
            countArea(port, "board config", result);
            if (result == kUpToDate || result == kUpdateSkipped) succeeded_ = true;
        }
        updatePreload(port, kTundraPreloadPayload);
    }

    void updatePreload(SDMDevice& port, const char* payload) {
        const auto path = findPayload(port, payload, "Fw preload");
        if (!path) return;
        // A version that cannot be read is counted as the area's failure: comparing it would update or skip the area
        // on a guess.
        int result = GetFwPreloadVersionFromAdapter(&port);
        if (result == kSuccess) result = GetFwPreloadVersionFromFile(&port, *path);
        const int order = CompareFwPreloadVersion();
        if (result == kSuccess && order < 0) {
            tcfxPrint("Updating Fw preload of HBA instance %d - %s...", port.DeviceNumber, port.model().c_str());
            result = UpdateAdapterFirmwareTableFromFile(&port, *path);
        } else if (result == kSuccess) {
            tcfxPrint("Update not needed. HBA instance %d (%s) already has %s version.", port.DeviceNumber,
                      port.model().c_str(), order == 0 ? "up-to-date" : "latest");
            result = order == 0 ? kUpToDate : kAdapterHasNewerVersion;
        }
        countArea(port, "Fw preload", result);
    }

    /// Flashes all adapters with the port's subsystem id, unless an earlier port has led to that: flashing them again
    /// for each of their ports would write the same image into them once a port.
    void flashBoardOf(const SDMDevice& port) {
        const uint16_t subsystemId = GetNvramSubsystemIds(port).device;
        if (!image_ || !flashedBoards_.insert(subsystemId).second) return;
        TcliDebug("%s: Flashing Multiboot Image to all HBAs..", routine_);
        countFlash(XMFGUpdateFlashFromFileToAllHBAs(image_, updateType_, subsystemId));
    }

    /// Announces the check when there is a payload.
    std::optional<std::string> findPayload(const SDMDevice& port, const char* name, const char* area) const {
        const NvramSubsystemIds ids = GetNvramSubsystemIds(port);
        auto path = FindMatchingPayloadFile(name, ids.device, ids.vendor);
        if (path) {
            tcfxPrint("Checking %s version of HBA instance %d - %s...", area, port.DeviceNumber, port.model().c_str());
        } else {
            TcliDebug("%s: No %s payload %s for HBA %d", routine_, area, name, port.DeviceNumber);
        }
        return path;
    }

    /// An area already up to date is logged only, and does not become the last status: with successes and failures
    /// the result names a failure, which an equal version is not.
    void countArea(const SDMDevice& port, const char* area, int result) {
        if (IsNotNeeded(result)) {
            TcliDebug("%s: Skipping %s update of HBA %d - %s (%s version). ", routine_, area, port.DeviceNumber,
                      port.model().c_str(), result == kAdapterHasNewerVersion ? "Newer" : "Same");
            return;
        }
        count(result);
        if (IsDone(result)) needsReboot_ = true;
    }

    void countFlash(int result) {
        if (result == kRebootRequired) needsReboot_ = true;
        if (result != kNothingToUpdate) count(result);
        lastStatus_ = result;
    }

    void count(int result) {
        if (IsDone(result)) {
            succeeded_ = true;
        } else {
            failed_ = true;
            lastStatus_ = result;
        }
    }

    const char* routine_;
    const char* image_;
    bool allPorts_;
    uint32_t updateType_;
    std::set<uint16_t> flashedBoards_;
    bool succeeded_ = false;
    bool failed_ = false;
    bool needsReboot_ = false;
    int lastStatus_ = kAdapterNotFound;
};

}  // namespace

int XMFGUpdateFlashFromFileToHBAPort(SDMDevice* device, const char* path, uint32_t updateType) {
    if (!device) ReportAdapterNotFound();
    const Family* family = FamilyOf(updateType);
    return device && !device->isVirtual() && family ? FlashPort(*family, device, path, updateType) : kFlashUnsupported;
}

int XMFGUpdateFlashFromFileToAllHBAs(const char* path, uint32_t updateType, uint32_t subsystemId) {
    return FlashFamily(FamilyOf(updateType), path, updateType, subsystemId);
}

int DoConfigUpdatesSingleHBA(SDMDevice* device, const char* image, uint32_t updateType) {
    if (!device) return ReportNoCompatibleHba();
    if (device->isVirtual()) return kSuccess;
    ConfigUpdate update(__func__, image, false, updateType);
    if (updateType == kUpdateTypeVesper && IsOfUpdateType(device, updateType)) {
        update.flashPort(*device, updateType);
    } else {
        update.updatePort(*device);
    }
    return update.resultOfOnePort();
}

int DoConfigUpdatesAllHBAs(const char* image, bool allPorts, uint32_t updateType) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    ConfigUpdate update(__func__, image, allPorts, updateType);
    for (SDMDevice* port : SelectPorts(PortWalk::EveryPort)) update.updatePort(*port);
    return update.resultOfAllPorts();
}

int XMFGUpdateFlashFromFileToK4KHBAPort(SDMDevice* device, const char* path, uint32_t updateType) {
    return FlashPort(kK4K, device, path, updateType);
}

int XMFGUpdateFlashFromFileToAllK4KHBAs(const char* path, uint32_t updateType, uint32_t subsystemId) {
    return FlashFamily(&kK4K, path, updateType, subsystemId);
}

int XMFGUpdateFlashFromFileToTundraHBAPort(SDMDevice* device, const char* path, uint32_t updateType) {
    return FlashPort(kTundra, device, path, updateType);
}

int XMFGUpdateFlashFromFileToAllTundraHBAs(const char* path, uint32_t updateType, uint32_t subsystemId) {
    return FlashFamily(&kTundra, path, updateType, subsystemId);
}

int XMFGUpdateFlashFromFileToSteppeHBAPort(SDMDevice* device, const char* path, uint32_t updateType) {
    return FlashPort(kSteppe, device, path, updateType);
}

int XMFGUpdateFlashFromFileToAllSteppeHBAs(const char* path, uint32_t updateType, uint32_t subsystemId) {
    return FlashFamily(&kSteppe, path, updateType, subsystemId);
}

int XMFGUpdateFlashFromFileToFCHBAPort(SDMDevice* device, const char* path, uint32_t updateType) {
    return FlashPort(kFC, device, path, updateType);
}

int XMFGUpdateFlashFromFileToAllFCHBAs(const char* path, uint32_t updateType, uint32_t subsystemId) {
    return FlashFamily(&kFC, path, updateType, subsystemId);
}

}  // namespace mgapi
