#include "mgapi/common/src/nvram/bulk_update.hpp"

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/nvram/definition_file.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/nvram_files.hpp"
#include "mgapi/common/src/nvram/nvram_region.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

/// The result of a walk that goes on after failures.
class Tally {
public:
    /// The port was not written, because of the adapter or of the file.
    void refused(int status) {
        lastRefusal_ = status;
        fileFailed_ = fileFailed_ || status != kFeatureUnsupported;
    }
    void written(int status) {
        updated_ = updated_ || status == kSuccess;
        if (status != kSuccess) lastWriteFailure_ = status;
    }
    int result() const {
        if (updated_) return kSuccess;
        if (lastWriteFailure_ != kSuccess) return lastWriteFailure_;
        return fileFailed_ ? lastRefusal_ : kSuccess;
    }

private:
    bool updated_ = false;
    bool fileFailed_ = false;
    int lastRefusal_ = kSuccess;
    int lastWriteFailure_ = kSuccess;
};

bool HasGlobalNvram(const SDMDevice& port) { return CoreGetHCPType(&port) == kChip2532; }

NvramOutcome ReadGlobalFile(const SDMDevice& port, const std::string& fileName, bool force, NvramImage& image) {
    if (!force && !isAdapterSupported(&port)) return {kFeatureUnsupported, ParametersUnsupportedText(port)};
    if (!HasGlobalNvram(port)) return {kWrongDataFile, IncorrectFileText(port)};
    const int status = updateGlobalNvramBuffer(&port, fileName, GetAdapterSerialNoFromAPIs(&port), image, false, force);
    if (status == kSuccess) return {};
    return {status,
            status == kWrongFileSize ? "Global NVRAM file must be 512 bytes!" : FileErrorText(port, status, fileName)};
}

/// Replaces the start of the region and keeps its rest.
NvramOutcome WriteGlobalNvram(const SDMDevice& port, const NvramImage& image) {
    if (bXmlOutPut == 0) {
        tcfxPrint("Updating Global Nvram on HBA instance %d - %8s. Please wait...", port.DeviceNumber,
                  DisplayModel(port).c_str());
    }
    const auto failure = [&](auto status) {
        return NvramOutcome{
            static_cast<int>(status),
            Format("Failed to update Global Nvram of selected HBA (Instance %lu)!", LongInstance(port))};
    };
    constexpr const char* kNoRoom = kNoMemoryText;
    RegionLayout layout;
    if (const int status = LoadRegionLayout(port, layout); status == kOutOfMemory) {
        TcliDebug("WriteGlobalNvram: No room for the flash layout of HBA instance %d", port.DeviceNumber);
        return {status, kNoRoom};
    } else if (status != kSuccess) {
        return failure(kRegionUnreadable);
    }
    // The region's size is the flash layout's word, so its copy is what can run out.
    support::Bytes region;
    if (!support::TryResize(region, layout.sizeOf(kRegionGlobalNvram).value_or(0))) return {kOutOfMemory, kNoRoom};
    // A region smaller than the image cannot hold it, and the image copied over it would run past the buffer: that is
    // a layout failure, which ends the run as a missing region does.
    if (region.size() < image.size()) return failure(kRegionUnreadable);
    if (const SD_UINT32 status = ReadRegionOnce(port, kRegionGlobalNvram, region)) return failure(status);

    support::CopyBytes(region, image);
    if (const SD_UINT32 status = WriteRegionOnce(port, kRegionGlobalNvram, region)) return failure(status);
    SetNoRebootRequired(0);
    return {
        kSuccess,
        Format("Global NVRAM update complete. Changes have been saved to HBA instance %lu and a reboot is required.",
               LongInstance(port)),
        true};
}

/// The refusal of a port through which the flash is not to be written: kFlashTypeUnsupported or kNothingToUpdate.
NvramOutcome CheckUpdateClass(const SDMDevice& port) {
    switch (CheckAdapterFlashUpdateStatus(&port, true)) {
        case update_class::kItaniumHost:
        case update_class::kUnsupported:
        case update_class::kFcoeFunction:
        case kFlashUnsupported:
            return {kFlashTypeUnsupported,
                    Format("Flash update/save option is unsupported with this HBA (Instance %lu - %s)!",
                           LongInstance(port), DisplayModel(port).c_str())};
        case update_class::kSecondPort:
        case update_class::kEvenPort:
            return {kNothingToUpdate, Format("Skipping Global NVRAM update on HBA instance %lu - %s",
                                             LongInstance(port), DisplayModel(port).c_str())};
        default: return {};
    }
}

/// Among many ports two failures of the file are worded differently.
void RewordForAllAdapters(const SDMDevice& port, const std::string& fileName, NvramOutcome& outcome) {
    if (outcome.status == kFileOpenFailed) {
        outcome.text = Format("Unable to open Global NVRAM file (%s)!", fileName.c_str());
    } else if (outcome.status == kWrongDataFile) {
        outcome.text = Format(
            "Skipping Global NVRAM Update on HBA instance %lu - %s.\nIncorrect Global NVRAM file for this HBA (WWPN "
            "%s)!",
            LongInstance(port), DisplayModel(port).c_str(), WwpnText(port).c_str());
    }
}

}  // namespace

int DoGlobalNVRAMUpdateAll(const std::string& fileName) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const PortsDocument document;
    Tally tally;
    for (const SDMDevice* port : PhysicalPorts()) {
        if (!HasGlobalNvram(*port)) continue;
        if (const NvramOutcome refusal = CheckUpdateClass(*port); refusal.status != kSuccess) {
            if (ReportPortOutcome(*port, refusal) == kFlashTypeUnsupported) return refusal.status;
            continue;
        }
        NvramImage image{};
        // A file that cannot be read, also for want of memory, fails this port's turn alone, as it does for one port.
        if (NvramOutcome reading = ReadGlobalFile(*port, fileName, false, image); reading.status != kSuccess) {
            RewordForAllAdapters(*port, fileName, reading);
            tally.refused(ReportPortOutcome(*port, reading));
            continue;
        }
        // A flash layout without the region, or no room for the layout or the region's copy, ends the run; a region
        // that cannot be read or written fails this port's turn alone.
        const int status = ReportPortOutcome(*port, WriteGlobalNvram(*port, image));
        if (status == kRegionUnreadable || status == kOutOfMemory) return status;
        tally.written(status);
    }
    return tally.result();
}

int UpdateAdapterGlobalNVRAMFromFile(SDMDevice* device, const std::string& fileName) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device);
    NvramImage image{};
    const NvramOutcome reading = ReadGlobalFile(*device, fileName, bLoadHBANVRAMForce != 0, image);
    return ReportNvramOutcome(reading.status != kSuccess ? reading : WriteGlobalNvram(*device, image));
}

int DoRawNVRAMUpdateAll(const std::string& fileName) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const PortsDocument document;
    Tally tally;
    for (SDMDevice* port : PhysicalPorts()) {
        bool parsed = false;
        // Every failure, of the file (for want of memory too) or of the write, fails this port's turn alone. Running
        // out of memory is no fault of the file, so, as for one port, no text blames it.
        NvramOutcome outcome = ApplyNvramFile(*port, fileName, false, parsed);
        if (outcome.status == kWrongDataFile) outcome.text = SkippingPortText(*port);
        if (parsed || outcome.status != kOutOfMemory) ReportPortOutcome(*port, outcome);
        if (parsed) {
            tally.written(outcome.status);
        } else {
            tally.refused(outcome.status);
        }
    }
    return tally.result();
}

int LoadNVRAMDefaultToSpecificHBA(SDMDevice* device, std::string& templatePath) {
    if (device == nullptr) return kAdapterNotFound;
    if (!isAdapterSupported(device)) return kFeatureUnsupported;
    const NvramSubsystemIds ids = GetNvramSubsystemIds(*device);
    const bool fitsAll = FindNVRAMDir(device, templatePath, ids);
    int32_t fileSize = 0;
    if (const int status = getFileSize(templatePath, fileSize)) return status;

    NvramImage buffer{};
    const support::MutableByteView image = UsedPart(*device, buffer);
    if (const int status =
            updateNvramBuffer(device, templatePath, GetAdapterSerialNoFromAPIs(device), image, false, fitsAll)) {
        return status;
    }
    if (fitsAll) {
        // The ids in a default template stand for no board; written, they would make this one unknown.
        SetNvramVariable(*device, buffer, NVRAMVarSubSystemVendorID1, ids.vendor);
        SetNvramVariable(*device, buffer, NVRAMVarSubSystemDeviceID1, ids.device);
        ComputeNVRAMDataChecksum(image);
    }
    AnnounceRestore(*device, DisplayModel(*device));
    return updateNVRam(device, image, BootSettings::FromImage);
}

}  // namespace mgapi
