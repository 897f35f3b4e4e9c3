#include "mgapi/common/src/nvram/serial_number.hpp"

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/nvram/definition_file.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/nvram_files.hpp"
#include "mgapi/common/src/nvram/serial_options.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

constexpr size_t kSmallImagePortName = 18;
/// The part of a port name that does not depend on the adapter.
constexpr size_t kNamePrefixSize = 4;

std::string ProgrammingText(const SDMDevice& port, int status) {
    switch (status) {
        case kSuccess: return ParametersSavedText(port, false);
        case kFileOpenFailed: return "Cannot open default/template file!";
        case kFileReadFailed: return "Cannot read default/template file!";
        case kWrongDataFile: return IncorrectFileText(port);
        // To programming, a template that does not fill the image has the wrong size, and this text says so; the file
        // update names the same status a corrupted file. Each routine has its own table of texts: keep the two apart.
        case kFileCorrupted: return "NVRAM file must be 256 or 512 bytes!";
        case kOutOfMemory: return kNoMemoryText;
        default: return ProgrammingFailedText(port);
    }
}

void LogNames(const SDMDevice& port, const char* which, const NvramImage& image) {
    TcliDebug("updateNOVRAMBuffer: %s WWNN=%s WWPN=%s", which,
              GetNvramName(port, image, NVRAMVarNodeName0).text().c_str(),
              GetNvramName(port, image, NVRAMVarPortName0).text().c_str());
}

}  // namespace

int loadModifiedNVRAMToHBA(SDMDevice* device, bool force) {
    TcliDebug("loadModifiedNVRAMToHBA: Force=%d", force);
    if (device == nullptr || !isAdapterSupported(device)) return kAdapterNotFound;
    const NvramSubsystemIds ids = GetNvramSubsystemIds(*device);
    std::string path;
    if (FindNVRAMDir(device, path, ids)) {
        TcliDebug(
            "loadModifiedNVRAMToHBA: Unable to find the matched NVRAM template file for SSDID=0x%04X, SSVID=0x%04X",
            ids.device, ids.vendor);
        return kNvramTemplateMissing;
    }
    int32_t fileSize = 0;
    if (const int status = getFileSize(path, fileSize)) return status;

    NvramImage buffer{};
    const support::MutableByteView image = UsedPart(*device, buffer);
    if (const int status = updateNvramBuffer(device, path, ValidatedSerialNumber(), image, true, false)) return status;
    AnnounceUpdate(*device);
    return updateNVRam(device, image, BootSettings::FromImage);
}

int programAdapterNOVRAM(SDMDevice* device, bool force) {
    if (device == nullptr) return ReportNoCompatibleHba();
    const int status = loadModifiedNVRAMToHBA(device, force);
    return ReportNvramOutcome({status, ProgrammingText(*device, status)});
}

int updateNOVRAMBuffer(const SDMDevice* device, NvramImage& image, uint32_t serialNumber, uint32_t date) {
    if (device == nullptr) return kAdapterNotFound;
    LogNames(*device, "Initial", device->DeviceInitialNVRAM);
    LogNames(*device, "New", image);
    const size_t base = NvramSize(*device) == kSmallNvramSize ? kSmallImagePortName : offsetof(_SNVRAM, PortName);
    const support::Wwn name = GetNvramName(*device, image, NVRAMVarPortName0);
    support::MutableByteView(image).writeBytes(base, std::span(name.bytes).first(kNamePrefixSize));
    StoreSerialNumber(image, base + support::Wwn::kSize - kSerialNumberBytes, serialNumber, date);
    return kSuccess;
}

}  // namespace mgapi
