#include "mgapi/common/src/nvram/nvram_files.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/nvram/definition_file.hpp"
#include "mgapi/common/src/nvram/definition_writer.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

constexpr uint16_t kOwnSubsystemVendor = 0x1077;

struct TemplateNames {
    ChipSet chips;
    const char* subsystem;
    const char* fallback = subsystem;
};

/// The first row that has the chip counts.
constexpr TemplateNames kTemplates[] = {
    {ChipSet::of(kChip2100), "nvram21.dat"},
    {ChipSet::of(kChip2200), "nvram22.dat"},
    {ChipSet::below(kChip5422), "nvram23.dat"},
    {ChipSet::of(kChip5422, kChip2422), "nvram24.dat", "nvram24a.dat"},
    {ChipSet::of(kChip5432, kChip2432), "nvram24.dat", "nvram24b.dat"},
    {ChipSet::of(kChip8432), "nvram24.dat", "nvram84.dat"},
    {ChipSet::of(kChip2532), "nvram25.dat"},
    {ChipSet::of(kChip8001), "nvram25.dat", "nvram80.dat"},
    {ChipSet::of(kChipK4K), "nvram25.dat", "nvram82.dat"},
    {ChipSet::of(kChipTundraCna), "nvram83fe.dat"},
    {ChipSet::of(kChipTundraFc), "nvram83fc.dat"},
    {ChipSet::of(kChipSteppe), "nvram84fe.dat"},
    {chip_sets::kAll, "nvram20fc.dat"},
};

std::string TemplatePath(const std::string& folder, const char* name) {
    std::string path = Format("%s/%s/%s/%s", TCLIGetInstallationDir().c_str(), "nvramdefs", folder.c_str(), name);
    TcliDebug("FindNVRAMDir: Template file=%s", path.c_str());
    return path;
}

std::string SavedOrFailedText(const SDMDevice& port, int status, const std::string& fileName) {
    return Format(status == kSuccess ? "HBA Parameters saved successfully (HBA instance %lu - %s)."
                                     : "Unable to save current HBA Parameters of this HBA (Instance %lu) to %s!",
                  LongInstance(port), fileName.c_str());
}

std::string SaveText(const SDMDevice& port, int status, const std::string& fileName) {
    switch (status) {
        case kFileOpenFailed: return "Cannot open default/template file!";
        case kFileReadFailed: return "Error: File read error!";
        case kWrongDataFile:
            return Format(
                "Unable to save current NVRAM of HBA instance %lu - %s to file. Please check the nvram template "
                "directory!",
                LongInstance(port), DisplayModel(port).c_str());
        case kWrongFileSize: return FileErrorText(port, status, fileName);
        case kFileChecksumWrong: return Format("Selected file has incorrect checksum (%s)!", fileName.c_str());
        case kInvalidData: return Format("Selected file has invalid data (%s)!", fileName.c_str());
        case kSerialNumberInvalid:
            return Format("Specified HBA serial number is invalid (HBA instance %lu)!", LongInstance(port));
        default: return SavedOrFailedText(port, status, fileName);
    }
}

/// Returns 0, kFileOpenFailed for the write, or kFileReadFailed after saying so.
int WriteAndReadBack(support::MutableByteView buffer, const std::string& fileName) {
    if (!support::WriteFile(fileName, buffer)) return kFileOpenFailed;
    TcliDebug("Number of bytes written %d", static_cast<int>(buffer.size()));
    const auto content = support::ReadFile(fileName, buffer.size());
    if (!content || content->size() != buffer.size()) {
        tcfxPrint(kCannotReadFileText, fileName.c_str());
        return kFileReadFailed;
    }
    TcliDebug("Number of bytes read %d", static_cast<int>(support::CopyBytes(buffer, *content)));
    return kSuccess;
}

}  // namespace

std::string DefaultTemplatePath(const char* name) { return TemplatePath("default", name); }

bool FindNVRAMDir(const SDMDevice* device, std::string& path, NvramSubsystemIds ids) {
    if (device == nullptr) return false;
    const TemplateNames* names = FindRowForChip(kTemplates, *device);
    path = TemplatePath(
        ids.vendor == kOwnSubsystemVendor ? Format("x%04x", ids.device) : Format("x%04xx%04x", ids.vendor, ids.device),
        names->subsystem);
    if (isFileExists(path)) return false;
    path = DefaultTemplatePath(names->fallback);
    return true;
}

void AnnounceSave(const SDMDevice& port, const std::string& fileName) {
    if (bXmlOutPut != 0) return;
    tcfxPrint("Saving current HBA Parameters of HBA %d to file %s...", port.DeviceNumber, fileName.c_str());
}

int SaveNVRAMToFile(SDMDevice* device, const std::string& fileName) {
    if (device == nullptr) return kAdapterNotFound;
    if (!isAdapterSupported(device)) return kFeatureUnsupported;
    const NvramSubsystemIds ids = GetNvramSubsystemIds(*device);
    std::string path;
    const bool fitsAll = FindNVRAMDir(device, path, ids);

    // What is saved through a template that cannot be read could not be read either.
    NvramImage scratch{};
    if (const int status = updateNvramBuffer(device, path, GetAdapterSerialNoFromAPIs(device),
                                             UsedPart(*device, scratch), false, fitsAll)) {
        return status;
    }
    // A cache that is blank because its read failed at start-up would be saved as a file of zeros, which holds no
    // port's settings; it is read again first.
    if (!ReadMissingNvramImages(*device)) return kNvramUnreadable;
    AnnounceSave(*device, fileName);
    return DumpNVRAMtoFile(UsedPart(*device, device->DeviceCurrentNVRAM), path, fileName, ids.device, ids.vendor,
                           fitsAll);
}

int SaveSingleAdapterNVRAMToFile(SDMDevice* device, const std::string& fileName) {
    if (device == nullptr) return ReportNoCompatibleHba();
    if (device->isVirtual()) return ReportIgnoredVirtualPort(*device);
    const int status = SaveNVRAMToFile(device, fileName);
    if (status == kFeatureUnsupported) return ReportFeatureUnsupported(*device);
    // Running out of memory is no fault of the file or the adapter, so no text blames either.
    if (status == kOutOfMemory) return status;
    return ReportNvramOutcome({status, SaveText(*device, status, fileName)});
}

int SaveAllHBAsNVRAMToFile(std::string& fileName) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    if (bXmlOutPut != 0) XML_EmitMainHeader();
    const std::string givenName = fileName;
    WalkStatus walk;
    for (SDMDevice& port : GetMyDeviceList()) {
        fileName = Format("%d_%s_%s", port.DeviceNumber, FileNamePart(GetAdapterSerialNoFromAPIs(&port)).c_str(),
                          givenName.c_str());
        const int status = SaveNVRAMToFile(&port, fileName);
        walk.add(status);
        if (bXmlOutPut == 0) tcfxPrint("%s", SavedOrFailedText(port, status, fileName).c_str());
        PauseInMenu();
    }
    const bool failed = walk.result() != kSuccess;
    if (bXmlOutPut != 0) XML_EmitStatusMessage(failed ? 1 : 0, failed ? "Error" : nullptr, 0, false, true);
    return walk.result();
}

std::string FileNamePart(std::string text) {
    std::ranges::replace(text, '/', '_');
    return text;
}

NvramOutcome ApplyNvramFile(SDMDevice& port, const std::string& fileName, bool force, bool& parsed) {
    parsed = false;
    if (force) {
        TcliDebug("UpdateAdapterNVRAMFromFile: Skip checking ssdid and ssvid!");
    } else if (!isAdapterSupported(&port)) {
        return {kFeatureUnsupported, ParametersUnsupportedText(port)};
    }
    NvramImage buffer{};
    const support::MutableByteView image = UsedPart(port, buffer);
    if (const int status = updateNvramBuffer(&port, fileName, GetAdapterSerialNoFromAPIs(&port), image, false, force)) {
        return {status, FileErrorText(port, status, fileName)};
    }
    parsed = true;
    AnnounceUpdate(port);
    if (const int status = updateNVRam(&port, image, BootSettings::FromPort)) return {status, UpdateFailedText(port)};
    return {.text = ParametersSaved(port).text, .reboot = true};
}

int UpdateAdapterNVRAMFromFile(SDMDevice* device, const std::string& fileName) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device);
    bool parsed = false;
    NvramOutcome outcome = ApplyNvramFile(*device, fileName, bLoadHBANVRAMForce != 0, parsed);
    // Running out of memory is no fault of the file, so no text blames it; the save is silent on it too.
    if (!parsed && outcome.status == kOutOfMemory) return outcome.status;
    if (parsed && outcome.status != kSuccess) outcome.status = kNvramWriteFailed;
    return ReportNvramOutcome(outcome);
}

int DumpToFile(support::MutableByteView buffer, const std::string& fileName) {
    const int status = WriteAndReadBack(buffer, fileName);
    if (status == kFileOpenFailed) TcliDebug(kCannotWriteFileText, fileName.c_str());
    return status;
}

int NVRAMFileCheck(support::MutableByteView buffer, const std::string& fileName) {
    const int status = WriteAndReadBack(buffer, fileName);
    if (status == kFileOpenFailed) tcfxPrint(kCannotWriteFileText, fileName.c_str());
    return status == kSuccess ? kSuccess : kFileOpenFailed;
}

}  // namespace mgapi
