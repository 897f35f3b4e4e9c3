#include "mgapi/common/src/monitor/edc_update.hpp"

#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/monitor/edc_options.hpp"
#include "mgapi/common/src/monitor/edc_records.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/clock.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::Format;

constexpr int kPauseMs = 100;
constexpr int kStatusReads = 2;
constexpr char kUpdate[] = "UpdateAdapterEDCChipset";

constexpr EdcRegister kBootLoaderKey{0x7F, 0xC001};
constexpr EdcRegister kCommand{0x00, 0x8001};
constexpr EdcRegister kDownload{0x00, 0x8000};

/// One byte written to the boot loader.
struct Step {
    const char* title;
    EdcRegister where;
    uint8_t value;
    const char* awaited;
    bool mayFail = false;
};
constexpr Step kBeforeDownload[] = {
    {"Starting Boot Loader Mode sequences #1", kBootLoaderKey, 0xAA, "Boot Loader to initialize (seq #1)"},
    {"Starting Boot Loader Mode sequences #2", kBootLoaderKey, 0x55, "Boot Loader to initialize (seq #2) ", true},
    {"Starting Boot Loader Mode sequences #3", kBootLoaderKey, 0x12, "Boot Loader to initialize (seq #3)"},
    {"Erasing Validators (Invalidate Mode)", kCommand, 0x03, "rerase flash"},
};
constexpr Step kAfterDownload[] = {
    {"Validate newly downloaded Application Firmware", kCommand, 0x04, "validate newly downloaded flash"},
    {"Start running newly downloaded Applications Firmware", kCommand, 0x05, "commit newly downloaded flash (Done)"},
};

constinit support::Bytes g_image;

struct Outcome {
    int status = kSuccess;
    std::string message;
    bool aboutFile = false;
};

/// Progress, which has no place in an XML document.
void Say(const std::string& text) {
    if (!bXmlOutPut) tcfxPrint("%s", text.c_str());
}

void Await(const char* what) {
    Say(Format("Wait %d ms for %s...", kPauseMs, what));
    support::Sleep(std::chrono::milliseconds(kPauseMs));
}

// ---- The chip

/// The first byte counts errors.
using StatusBytes = std::array<uint8_t, 3>;

/// Its transfers return an SD status.
struct Chip {
    const SDMDevice& port;
    uint16_t address;
    const char* routine;

    SD_UINT32 write(EdcRegister where, ByteView data) const {
        const auto size = static_cast<SD_UINT32>(data.size());
        TcliDebug("%s: Address=0x%x Option bit=0x%x DataLen=%x", routine, where.address, where.options, size);
        if (!bXmlOutPut) HexDump(data);
        return SDWriteSFPData(port.DeviceHandle, kOnlyPort, address, data.data(), size, where.address, where.options,
                              nullptr);
    }

    SD_UINT32 read(EdcRegister where, support::MutableByteView data) const {
        const auto size = static_cast<SD_UINT32>(data.size());
        TcliDebug("%s: Address=0x%x Option bit=0x%x DataCount=%d", routine, where.address, where.options, size);
        const SD_UINT32 status = SDReadSFPData(port.DeviceHandle, kOnlyPort, address, data.data(), size, where.address,
                                               where.options, nullptr);
        if (status == SD_OK && !bXmlOutPut) HexDump(data);
        return status;
    }

    SD_UINT32 run(std::span<const Step> steps) const {
        for (const Step& step : steps) {
            TcliDebug("%s: %s:", routine, step.title);
            const SD_UINT32 status = write(step.where, support::BytesOf(step.value));
            if (status != SD_OK && !step.mayFail) return status;
            Await(step.awaited);
        }
        return SD_OK;
    }

    SD_UINT32 showVersions() const {
        for (const auto& [name, where] : {std::pair{'B', kEdcVersionB}, std::pair{'A', kEdcVersionA}}) {
            std::array<uint8_t, 2> version{};
            TcliDebug("%s: Start reading firmware version %c:", routine, name);
            Say(Format("Read Version: %hx %hx %x %x", where.address, uint16_t{0}, unsigned{sizeof version},
                       where.options));
            if (const SD_UINT32 status = read(where, version); status != SD_OK) return status;
            Say(Format("Version -> %c: %02x.%02x", name, version[0], version[1]));
        }
        return SD_OK;
    }

    Outcome failedTo(int result, const std::string& what, SD_UINT32 status) const {
        return {result, Format("HBA instance %d: Failed to %s: error 0x%x (%s)", port.DeviceNumber, what.c_str(),
                               status, SDGetErrorString(status))};
    }
};

std::string StatusText(const StatusBytes& bytes) {
    return Format("Status => %x (%x %x)", bytes[0], bytes[1], bytes[2]);
}

Outcome Download(const Chip& chip, ByteView image) {
    for (size_t at = 0; at < image.size(); at += edc::kRecordSize) {
        const auto position = static_cast<int>(at);
        TcliDebug("%s: Sending new firmware to flash (i=%5d):", kUpdate, position);
        if (!bXmlOutPut) {
            std::printf("%5d: %hx %hx %x %x\r", position, kDownload.address, image[at], unsigned{edc::kRecordSize},
                        kDownload.options);
            std::fflush(stdout);
        }
        if (const SD_UINT32 status = chip.write(kDownload, image.clamp(at, edc::kRecordSize)); status != SD_OK) {
            return chip.failedTo(kEdcUpdateFailed, Format("update Vitesse edc firmware (idx=%d)", position), status);
        }
        Await("write to flash");
    }
    return {};
}

Outcome Flash(const Chip& chip, ByteView image) {
    const auto failed = [&](SD_UINT32 status) {
        return chip.failedTo(kEdcUpdateFailed, "update Vitesse edc firmware", status);
    };
    Say(Format("HBA instance %d: Updating Vitesse edc firmware, please wait...", chip.port.DeviceNumber));
    if (const SD_UINT32 status = chip.run(kBeforeDownload); status != SD_OK) return failed(status);
    if (Outcome outcome = Download(chip, image); outcome.status != kSuccess) return outcome;

    TcliDebug("%s: Checking status:", kUpdate);
    StatusBytes bytes{};
    if (const SD_UINT32 status = chip.read(kEdcStatus, bytes); status != SD_OK) return failed(status);
    Say(StatusText(bytes));
    if (bytes[0] != 0) return {kEdcUpdateFailed, "Status error count is nonzero!"};

    if (const SD_UINT32 status = chip.run(kAfterDownload); status != SD_OK) return failed(status);
    if (const SD_UINT32 status = chip.showVersions(); status != SD_OK) return failed(status);
    return {kSuccess, Format("HBA instance %d: EDC firmware updated successfully.", chip.port.DeviceNumber)};
}

Outcome QueryVersion(const Chip& chip) {
    Say(Format("HBA instance %d: Querying Vitesse edc firmware version, please wait...", chip.port.DeviceNumber));
    const SD_UINT32 status = chip.showVersions();
    if (status != SD_OK) return chip.failedTo(kEdcVersionUnreadable, "read Vitesse edc firmware version", status);
    return {kSuccess,
            Format("HBA instance %d:Read edc firmware version completed successfully.", chip.port.DeviceNumber)};
}

Outcome QueryStatus(const Chip& chip) {
    Say(Format("HBA instance %d: Querying Vitesse edc firmware status, please wait...", chip.port.DeviceNumber));
    StatusBytes bytes{};
    for (int read = 0; read < kStatusReads; ++read) {
        if (read != 0) support::Sleep(std::chrono::milliseconds(kPauseMs));
        const SD_UINT32 status = chip.read(kEdcStatus, bytes);
        if (status != SD_OK) return chip.failedTo(kEdcStatusUnreadable, "read Vitesse edc firmware status", status);
        if (bytes[0] == 0) return {kSuccess, StatusText(bytes)};
    }
    return {kEdcErrorCount, Format("Status error count is nonzero  %x (%x %x)!", bytes[0], bytes[1], bytes[2])};
}

// ---- The file

/// Reads the lines through a scratch copy without carriage returns.
Outcome ReadHexLines(const std::string& path, std::vector<std::string>& lines) {
    Outcome unreadable{kFileOpenFailed, Format("Unable to open edc firmware image file (%s)!", path.c_str())};
    const support::UniqueStream file(support::OpenStream(path, "re"));
    if (!file) return unreadable;

    char scratchName[] = "/tmp/fnXXXXXX";
    const support::UniqueStream scratch = support::ToStream(support::UniqueFd(mkstemp(scratchName)), "w+");
    if (!scratch) {
        TcliDebug("Create temp file failed\n");
        return {kFileWriteFailed, Format("Unable to create temporary file (%s)!", scratchName)};
    }
    unlink(scratchName);
    if (const int status = ConvertDosFileToUnixFile(file.get(), scratch.get(), true); status != kSuccess) {
        return {status, Format("Unable to convert file %s to Unix file format!", path.c_str())};
    }
    auto read =
        std::fseek(scratch.get(), 0, SEEK_SET) == 0 ? ReadLines(scratch.get(), edc::kLongestLine) : std::nullopt;
    if (!read) {
        TcliDebug("Can not open temp file %s", scratchName);
        return unreadable;
    }
    lines = std::move(*read);
    return {};
}

Outcome LoadImage(const std::string& path, uint32_t fileSize) {
    std::vector<std::string> lines;
    Outcome read;
    int status = kSuccess;
    // The lines and the image grow with the file.
    if (!support::TryAllocate([&] {
            read = ReadHexLines(path, lines);
            if (read.status == kSuccess) status = edc::ParseLines(lines, g_image);
        })) {
        return {kOutOfMemory, "Failed to allocate memory for edc binary buffer!"};
    }
    if (read.status != kSuccess) return read;
    TcliDebug("%s: Edc firmware binary file size=%d iFileSize=%d", kUpdate, static_cast<int>(g_image.size()), fileSize);
    if (status == kSuccess) return {};
    TcliDebug("%s:  bAbortUpdate=%d", kUpdate, 1);
    return {status,
            Format(status == kEdcRecordInvalid ? "File %s has invalid record!" : "File %s has invalid check sum!",
                   path.c_str())};
}

Outcome Update(const Chip& chip, const std::string& path, uint32_t fileSize) {
    const support::ScopeExit note([] { TcliDebug("%s: Freeing allocated buffer...", kUpdate); });
    if (const Outcome loaded = LoadImage(path, fileSize); loaded.status != kSuccess) {
        return {.status = loaded.status, .message = loaded.message, .aboutFile = true};
    }
    const int status = edc::ValidateSFPBuffer(g_image);
    if (status == kEdcImageSizeWrong)
        return {status, Format("Invalid record size %d!", static_cast<int>(g_image.size()))};
    if (status != kSuccess) return {status, "Invalid check sum!"};
    return Flash(chip, g_image);
}

// ---- Frames

Outcome CheckPort(const SDMDevice* device) {
    if (!device) return {kAdapterNotFound, kAdapterNotFoundText};
    const std::string wwpn = WwpnText(*device);
    if (!isVitesseEDCUpdateSupported(device)) {
        return {kEdcUnsupported, Format("Option is unsupported with selected HBA (%s - %s)!", wwpn.c_str(),
                                        DisplayModel(*device).c_str())};
    }
    if (device->isVirtual()) {
        return {kVirtualPortRefused, UnavailableOnVirtualPortText(*device)};
    }
    return {};
}

void ReportOutcome(const Outcome& outcome) {
    const bool done = outcome.status == kSuccess;
    if (bXmlOutPut) XML_EmitHBAFooter();
    if (bXmlOutPut && bAllHBA && outcome.aboutFile) {
        return XML_EmitStatusMessageNoRebootOption(1, outcome.message.c_str(), false, false);
    }
    Report({.status = done ? 0 : 1, .reboot = done, .head = false, .foot = !bAllHBA, .withText = !done}, "%s",
           outcome.message.c_str());
}

/// `outcome` is that of the checks already made.
int OnPort(const char* routine, const SDMDevice* device, uint16_t address,
           const std::function<Outcome(const Chip&)>& work, Outcome outcome = {}) {
    const support::ScopeExit release(FreeEdcFirmwareBuffer);
    TcliDebug("%s: Enter...", routine);
    if (bXmlOutPut && !bAllHBA) XML_EmitMainHeader();
    if (bXmlOutPut) XML_EmitHBAHeader(device);
    if (outcome.status == kSuccess) outcome = CheckPort(device);
    if (outcome.status == kSuccess) outcome = work(Chip{*device, address, routine});
    ReportOutcome(outcome);
    TcliDebug("%s: exit %d", routine, outcome.status);
    return outcome.status;
}

bool HasChip(const SDMDevice& port) {
    return !port.isVirtual() && !port.isFcoeFunction() && isVitesseEDCUpdateSupported(&port);
}

bool UpdatesChip(const SDMDevice& port) {
    return HasChip(port) && support::IsAmong(CheckPortUpdateOption(&port, false),
                                             {update_class::kFirstPort, update_class::kOddPortAllPorts});
}

int OnAllPorts(const char* action, bool (*isTaken)(const SDMDevice&),
               int (*work)(const SDMDevice*, const _UserEdcOptions&)) {
    const SDMDeviceList& ports = GetMyDeviceList();
    if (ports.empty()) return ReportNoCompatibleHba();
    if (bXmlOutPut) XML_EmitMainHeader();
    int done = 0;
    bool failed = false;
    for (const SDMDevice& port : ports) {
        if (!isTaken(port)) continue;
        const _UserEdcOptions* inputs = GetUserEdcInputs();
        if (!inputs) {
            Say("Option is currently disabled!");
            break;
        }
        if (work(&port, *inputs) == kSuccess) {
            ++done;
        } else {
            failed = true;
        }
    }
    if (bXmlOutPut) {
        Report({.status = failed ? 1 : 0, .reboot = true, .head = false, .withText = failed},
               "Unable to %s all HBAs (%d of %d completed)!", action, done, static_cast<int>(ports.size()));
    }
    return failed && done == 0 ? kUpdateFailed : kSuccess;
}

}  // namespace

int UpdateAdapterEDCChipset(const SDMDevice* device, uint16_t devAddr, const std::string& fileName, uint32_t fileSize) {
    const Outcome tooOld{kEdcLibraryTooOld, "Selected option is unsupported with current libcvsdm version!"};
    const auto update = [&](const Chip& chip) { return Update(chip, fileName, fileSize); };
    return OnPort(kUpdate, device, devAddr, update, isSupportedLinuxSdmApi() ? Outcome{} : tooOld);
}

int DisplayAdapterEDCChipsetVersion(const SDMDevice* device, uint16_t devAddr) {
    return OnPort(__func__, device, devAddr, QueryVersion);
}

int DisplayAdapterEDCChipsetStatus(const SDMDevice* device, uint16_t devAddr) {
    return OnPort(__func__, device, devAddr, QueryStatus);
}

int UpdateEDCChipsetAllHBAs() {
    return OnAllPorts("update edc firmware to", UpdatesChip, [](const SDMDevice* port, const _UserEdcOptions& inputs) {
        return UpdateAdapterEDCChipset(port, inputs.DevAddr, inputs.EdcFirmwareFile, inputs.iFileSize);
    });
}

int DisplayEDCChipsetVersiontAllHBAs() {
    return OnAllPorts("read edc firmware version of", HasChip,
                      [](const SDMDevice* port, const _UserEdcOptions& inputs) {
                          return DisplayAdapterEDCChipsetVersion(port, inputs.DevAddr);
                      });
}

int DisplayEDCChipsetStatusAllHBAs() {
    return OnAllPorts("read edc firmware status of", HasChip, [](const SDMDevice* port, const _UserEdcOptions& inputs) {
        return DisplayAdapterEDCChipsetStatus(port, inputs.DevAddr);
    });
}

ByteView GetEdcFirmwareBuffer() { return g_image; }

void FreeEdcFirmwareBuffer() { g_image = support::Bytes(); }

}  // namespace mgapi
