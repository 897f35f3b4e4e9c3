// Which vendor's I/O module the EDC chip is tuned for, as the global NVRAM records it.
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/nvram/options.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kEdcStatusByte = 8;
constexpr uint8_t kFlashEdc1 = 0x01;
constexpr uint8_t kFlashEdc2 = 0x02;
constexpr uint8_t kRunningEdc1 = 0x10;
constexpr uint8_t kRunningEdc2 = 0x20;

/// The two flags of a setting, the first in the low byte.
enum EdcPair { kNeither = 0, kFirst = 0x001, kSecond = 0x100, kBoth = 0x101 };

constexpr const char* kInvalidConfiguration = "Invalid configuration. Please run the appropriate EDC update package!";

int Configured(const sEDCSettings& settings) { return settings.FlashEDC1 | settings.FlashEDC2 << 8; }
int Running(const sEDCSettings& settings) { return settings.StatusEDC1 | settings.StatusEDC2 << 8; }

const char* ModuleName(int pair) {
    if (pair == kFirst) return "Corvan or Cisco IO Module";
    return pair == kSecond ? "Brocade IO Module" : "Invalid status";
}

const char* ConfiguredName(int pair) { return pair == kBoth ? "Invalid instruction for boot code" : ModuleName(pair); }

/// The console form names the running module when nothing is configured.
const char* ConfiguredConsoleName(const sEDCSettings& settings) {
    const int configured = Configured(settings);
    if (configured == kFirst || configured == kSecond || configured == kBoth) return ConfiguredName(configured);
    if (configured == kNeither && Running(settings) == kFirst) return ModuleName(kFirst);
    return configured == kNeither && Running(settings) == kSecond ? "Brocade IO Module." : "Unknown";
}

struct Summary {
    const char* text;
    int status;
    bool afterOkLine = true;  ///< in XML
};

Summary Summarise(const sEDCSettings& settings) {
    if (Configured(settings) == kNeither) {
        switch (Running(settings)) {
            case kNeither:
                return {"Undefined state. Please run the appropriate EDC update package!", kEdcSettingInvalid, false};
            case kFirst: return {"Corvan or Cisco IO Module is running.", kSuccess};
            case kSecond: return {"Brocade IO Module is running.", kSuccess};
            case kBoth: return {"Invalid status", kEdcRunningInvalid};
            default: break;
        }
    } else if (Running(settings) == kNeither && (settings.FlashEDC1 == 1 || settings.FlashEDC2 == 1)) {
        return {"Configured EDC setting doesn't match the Running EDC setting. A reboot may be needed!",
                kEdcSettingMismatch, false};
    }
    return {kInvalidConfiguration, kEdcSettingInvalid};
}

int PrintEdcSettings(const SDMDevice& port, const sEDCSettings& settings) {
    constexpr const char* kRule = "----------------------------";
    const Summary summary = Summarise(settings);
    PrintHBAHeader(&port);
    for (const char* line :
         {"Configured EDC Setting:", kRule, ConfiguredConsoleName(settings), kRule, "Running EDC Setting:", kRule,
          ModuleName(Running(settings)), kRule, "Status Summary:", kRule, summary.text}) {
        tcfxPrint("%s", line);
    }
    return summary.status;
}

const char* UnreadableText(int status) {
    switch (status) {
        case kOutOfMemory: return kNoMemoryText;
        case kDriverUnsupported: return "Please update driver to the latest version and try again";
        case kGlobalNvramSignatureMissing:
            return "Unable to find valid signature. Please run the appropriate EDC update package!";
        default: return kInvalidConfiguration;
    }
}

void PrintXmlSetting(const char* open, const char* name, const char* close) {
    tcfxPrint("%s", open);
    tcfxPrint("<EDCSetting>%s</EDCSetting>", name);
    tcfxPrint("%s", close);
}

int ReadEdcSettings(SDMDevice* device, sEDCSettings* settings) {
    if (device == nullptr || settings == nullptr) return kAdapterNotFound;
    if (device->isVirtual()) return kVirtualPortRefused;
    support::Bytes region;
    if (const int status = ReadWholeRegion(device, kRegionGlobalNvram, region)) return status;
    const auto flags = support::ByteView(region).read<uint8_t>(kEdcStatusByte);
    if (!flags || isValidGlobalNVRAMSignature(region) != 1) return kGlobalNvramSignatureMissing;
    TcliDebug("GetAdapterEDCSettings: HBA %d status byte 0x%02x", device->DeviceNumber, *flags);

    settings->FlashEDC1 = (*flags & kFlashEdc1) != 0;
    settings->FlashEDC2 = (*flags & kFlashEdc2) != 0;
    settings->StatusEDC1 = (*flags & kRunningEdc1) != 0;
    settings->StatusEDC2 = (*flags & kRunningEdc2) != 0;
    return kSuccess;
}

void LogSummary(const char* operation, const SDMDevice& port, const sEDCSettings& settings, int status) {
    TcliDebug("%s: HBA %d configured 0x%x running 0x%x status %d", operation, port.DeviceNumber, Configured(settings),
              Running(settings), status);
}

}  // namespace

int isValidGlobalNVRAMSignature(support::ByteView region) {
    if (region.data() == nullptr) return kWrongFirmwareImage;
    return region.read<support::le32>().value_or(0) == kNvramSignature ? 1 : 0;
}

int GetAdapterEDCSettings(SDMDevice* device, sEDCSettings* settings) {
    const int status = ReadEdcSettings(device, settings);
    TcliDebug("GetAdapterEDCSettings: result %d", status);
    return status;
}

int DisplayAdapterEDCSettings(SDMDevice* device, bool withMainHeader, bool withMainFooter) {
    const XmlStatus xml{.head = withMainHeader, .foot = withMainFooter};
    if (device == nullptr) return ReportAdapterNotFound(xml);
    TcliDebug("DisplayAdapterEDCSettings: HBA %d", device->DeviceNumber);
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device, xml);
    if (!isVitesseEDCUpdateSupported(device)) {
        Report(xml, "Unsupported adapter (Instance %d - %s)!", device->DeviceNumber, DisplayModel(*device).c_str());
        return kFeatureUnsupported;
    }
    sEDCSettings settings{};
    if (const int status = GetAdapterEDCSettings(device, &settings)) {
        Report(xml, "%s", UnreadableText(status));
        return status;
    }
    const int status = bXmlOutPut == 0 ? PrintEdcSettings(*device, settings) : Summarise(settings).status;
    LogSummary("DisplayAdapterEDCSettings", *device, settings, status);
    if (bXmlOutPut == 0) return status;
    XML_DisplayEDCSettings(device, settings, withMainHeader, true);
    return kSuccess;
}

int XML_DisplayEDCSettings(const SDMDevice* device, const sEDCSettings& settings, bool withMainHeader,
                           bool withHbaHeader) {
    if (device == nullptr) {
        TcliDebug("XML_DisplayEDCSettings: no HBA");
        XML_EmitStatusMessage(1, kNoCompatibleHbaText, 0, withMainHeader, withMainHeader);
        return kUnknownAdapter;
    }
    if (withMainHeader) XML_EmitMainHeader();
    if (withHbaHeader) XML_EmitHBAHeaderFooter(device, true, false);
    PrintXmlSetting("<Configured>", ConfiguredName(Configured(settings)), "</Configured>");
    PrintXmlSetting("<Running>", ModuleName(Running(settings)), "</Running>");

    const Summary summary = Summarise(settings);
    const std::string text(support::Trimmed(summary.text, "!"));
    const std::string line = support::Format("<StatusSummary>%s</StatusSummary>", text.c_str());
    if (summary.afterOkLine) tcfxPrint("<StatusSummary>OK</StatusSummary>");
    tcfxPrint("%s", line.c_str());

    LogSummary("XML_DisplayEDCSettings", *device, settings, summary.status);
    const bool failed = summary.status != kSuccess;
    if (withHbaHeader) XML_EmitHBAHeaderFooter(nullptr, false, true);
    if (withMainHeader) XML_EmitStatusMessage(failed ? 1 : 0, failed ? line.c_str() : nullptr, 0, false, true);
    return summary.status;
}

int DisplayAllAdapterEDCSettings() {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    if (bXmlOutPut != 0) XML_EmitMainHeader();
    const std::vector<SDMDevice*> ports = PhysicalPorts();
    int queried = 0;
    bool failed = ports.empty();
    for (SDMDevice* port : ports) {
        if (!isVitesseEDCUpdateSupported(port)) continue;
        if (DisplayAdapterEDCSettings(port, false, false) == kSuccess) {
            ++queried;
        } else {
            failed = true;
        }
    }
    TcliDebug("DisplayAllAdapterEDCSettings: %d of %zu ports queried", queried, ports.size());
    if (failed) {
        Report({.reboot = true, .head = false}, "Unable to query all adapters (%d of %d)", queried,
               static_cast<int>(ports.size()));
        return kEdcPortsNotAllQueried;
    }
    if (bXmlOutPut != 0) XML_EmitStatusMessage(0, nullptr, 1, false, true);
    return queried > 0 ? kSuccess : kAdapterNotFound;
}

}  // namespace mgapi
