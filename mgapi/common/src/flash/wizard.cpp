#include "mgapi/common/src/flash/wizard.hpp"

#include <algorithm>
#include <map>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/adapter_update.hpp"
#include "mgapi/common/src/flash/flash_control.hpp"
#include "mgapi/common/src/flash/port_walk.hpp"
#include "mgapi/common/src/flash/update_report.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

constexpr std::pair<uint32_t, ChipType> kFamilyChips[] = {
    {flash_family::kPewter, kChip8001},      {flash_family::kK4K, kChipK4K},
    {flash_family::kTundra, kChipTundraCna}, {flash_family::kTundra, kChipTundraFc},
    {flash_family::k4Gb, kChip2432},         {flash_family::k8Gb, kChip2532},
    {flash_family::kAnvil, kChipAnvil},      {flash_family::kFerrule, kChipAnvil},
    {flash_family::kVesper, kChipVesper},
};

bool IsDone(int status) { return status == kSuccess || status == kRebootRequired; }

UpdateOutcome ReadConfiguration(bool tellsCorruption) {
    const char* path = g_FlashVersionCfgFileName.c_str();
    const int status = BuildFlashCtrListFromFile(g_FlashVersionCfgFileName);
    if (status == kSuccess) return {};
    if (status == kOutOfMemory) return {status, kNoMemoryText};
    if (status == kFlashConfigUnreadable) return {status, Format(kCannotReadFileText, path)};
    if (status == kFileCorrupted && tellsCorruption) return {status, Format(kCorruptedFileText, path)};
    return {status, Format("Unsupported file format (%s) !", path)};
}

/// Gives the image that the port needs, or kNoFlashConfigEntry or kNoUpdateNeeded.
UpdateOutcome ChooseImage(SDMDevice& port, std::string& image) {
    const UpdateSubject the(port, "");
    FlashCtrVersion wanted{};
    GetVersionFromFlashCtrFile(&port, wanted);
    if (wanted.SubSysDeviceID.empty() || wanted.SubSysVendorID.empty()) {
        return {kNoFlashConfigEntry,
                Format("Unable to find matching entry in config file for this HBA (Instance %lu - %s)!", the.instance,
                       the.model.c_str())};
    }
    FlashCtrVersion present{};
    BuildFlashCtrListFromHBA(&port, present);
    if (!GetFlashUpdatePolicy(&port, present, wanted)) {
        return {kNoUpdateNeeded, Format("HBA %d (%s) does not need to be upgraded.", the.number, the.model.c_str())};
    }
    image = wanted.FileName;
    return {};
}

int Tell(const UpdateOutcome& outcome, XmlStatus xml = {}) {
    if (!outcome.failed() || outcome.status == kNoUpdateNeeded) xml.status = kSuccess;
    if (!outcome.message.empty()) Report(xml, "%s", outcome.message.c_str());
    return outcome.status;
}

int Log(const UpdateOutcome& outcome) {
    TcliDebug("DUPupdateFlashWizard: %s", outcome.message.c_str());
    return outcome.status;
}

/// Runs updates and judges them together.
class Tally {
public:
    /// Returns whether the run succeeded.
    bool update(SDMDevice& port, const std::string& image, uint16_t disableReset) {
        uint16_t count = 0;
        const int status = updateOptionROMSingleHBA(&port, image, count, false, disableReset);
        Adapter& adapter = adapters_[GetAdapterSerialNo(&port)];
        if (IsDone(status)) {
            ++runsDone_;
            ports_ += count;
            adapter.updated |= count != 0;
        } else if (status == kNothingToUpdate) {
            ++ports_;
        } else if (status != kVirtualPortRefused) {
            adapter.refused = true;
        }
        return IsDone(status);
    }

    UpdateOutcome verdict() const {
        int updated = 0;
        bool anyFailed = false;
        for (const auto& [serial, adapter] : adapters_) {
            updated += adapter.updated ? 1 : 0;
            anyFailed |= adapter.refused && !adapter.updated;
        }
        // Counted by runs alone, a wizard whose every update failed would say that none was needed.
        if (anyFailed) return someFailed(updated, static_cast<int>(adapters_.size()));
        if (runsDone_ == 0) return {kNoUpdateNeeded, "Flash update not required."};
        if (ports_ < runsDone_) return someFailed(ports_, runsDone_);
        if (ports_ > runsDone_) return {};
        return {kSuccess, Format("Flash update completed successfully (%d out of %d).", runsDone_, ports_)};
    }

private:
    /// The other ports of an updated adapter may refuse too.
    struct Adapter {
        bool updated = false;
        bool refused = false;
    };

    static UpdateOutcome someFailed(int updated, int tried) {
        return {kSomeUpdatesFailed,
                Format("Some HBAs that need to be updated failed to be updated (%d out of %d)!", updated, tried)};
    }

    std::map<std::string, Adapter> adapters_;
    int runsDone_ = 0;
    int ports_ = 0;
};

}  // namespace

int updateFlashWizardSingleHBA(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device);
    const support::ScopeExit release(DeleteFlashCtrVersionList);
    if (const auto outcome = ReadConfiguration(true); outcome.failed()) return Tell(outcome);
    std::string image;
    if (const auto outcome = ChooseImage(*device, image); outcome.failed()) return Tell(outcome);
    uint16_t count = 0;
    return updateOptionROMSingleHBA(device, image, count, false, 0);
}

int updateFlashWizardAllHBAs() {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const support::ScopeExit release(DeleteFlashCtrVersionList);
    if (const auto outcome = ReadConfiguration(false); outcome.failed()) return Tell(outcome);

    if (bXmlOutPut) XML_EmitMainHeader();
    Tally tally;
    std::optional<std::string> doneAdapter;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (doneAdapter && (port.isVirtual() || SameAdapter(GetAdapterSerialNo(&port), *doneAdapter))) continue;
        doneAdapter.reset();
        std::string image;
        if (Tell(ChooseImage(port, image), kInsideDocument) != kSuccess) continue;
        if (tally.update(port, image, 0)) doneAdapter = GetAdapterSerialNo(&port);
    }
    const int status = Tell(tally.verdict(), kInsideDocument);
    if (bXmlOutPut) XML_EmitMainFooter();
    return status;
}

int DUPupdateFlashWizard(uint16_t disableReset) {
    addUserOptionROMRequest("all", nullptr);
    if (GetMyDeviceList().empty()) return Log({kAdapterNotFound, kNoCompatibleHbaText});
    const support::ScopeExit release(DeleteFlashCtrVersionList);
    if (const auto outcome = ReadConfiguration(false); outcome.failed()) return Log(outcome);

    g_iFlashMode = kFlashModeForceWrite;
    Tally tally;
    for (SDMDevice* port : SelectPorts(PortWalk::EveryPort)) {
        std::string image;
        const UpdateOutcome choice = ChooseImage(*port, image);
        if (choice.status == kNoFlashConfigEntry) {
            const UpdateSubject the(*port, "");
            TcliDebug("DUPupdateFlashWizard: Skipping HBA instance %lu - %s (Entry not found)...", the.instance,
                      the.model.c_str());
        } else if (choice.failed()) {
            Log(choice);
        } else {
            tally.update(*port, image, disableReset);
        }
    }
    return Log(tally.verdict());
}

int DoFlashUpdateAdapterPortFromFile(SDMDevice* device, const std::string& path, uint16_t disableReset, uint32_t family,
                                     bool allPorts, bool withHead, bool withFoot) {
    if (!device) return ReportAdapterNotFound({.head = withHead, .foot = withFoot});
    const bool ofFamily = family == flash_family::kAny ||
                          std::ranges::count(kFamilyChips, std::pair(family, CoreGetHCPType(device))) != 0;
    if (device->isVirtual() || !ofFamily) return kFlashUnsupported;
    uint16_t count = 0;
    return updateOptionROMSingleHBA(device, path, count, allPorts, disableReset);
}

int DoFlashUpdateAllAdaptersFromFile(const std::string& path, uint16_t disableReset, uint32_t family, bool allPorts) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    int32_t size = 0;
    if (const int status = getFileSize(path, size)) {
        if (status == kFileOpenFailed) return ReportCannotOpenFile(path.c_str());
        return ReportFailure(status, kCorruptedFileText, path.c_str());
    }

    if (bXmlOutPut) XML_EmitMainHeader();
    bool anyUpdated = false;
    std::optional<std::string> previous;
    for (SDMDevice& port : GetMyDeviceList()) {
        // A virtual port belongs to the adapter of the port before it; when it is handled, the update refuses it.
        const bool sameAdapter = previous && (port.isVirtual() || SameAdapter(*previous, GetAdapterSerialNo(&port)));
        if (!port.isVirtual()) previous = GetAdapterSerialNo(&port);
        if (sameAdapter && !allPorts) continue;
        if (bXmlOutPut) XML_EmitHBAHeader(&port);
        const int status = DoFlashUpdateAdapterPortFromFile(&port, path, disableReset, family, allPorts, false, false);
        if (bXmlOutPut) XML_EmitHBAFooter();
        anyUpdated |= IsDone(status) || status == static_cast<int>(SD_ERR_NOT_ACTIVATED);
    }
    if (bXmlOutPut) XML_EmitMainFooter();
    return anyUpdated ? kSuccess : kUpdateFailed;
}

}  // namespace mgapi
