#include "mgapi/common/src/device/report_values.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/flash/version_text.hpp"
#include "mgapi/common/src/monitor/lockdown.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/front_end_hooks.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;
using Versions = FlashComponentVersion;

constexpr FlashComponent kBios{
    "FC Bios Version",
    "Bios",
    {&Versions::BiosMajorVersion, &Versions::BiosMinorVersion, &Versions::BiosSubminorVersion}};
constexpr FlashComponent kFCode{
    "FC FCode Version",
    "FCode",
    {&Versions::FCodeMajorVersion, &Versions::FCodeMinorVersion, &Versions::FCodeSubminorVersion}};
constexpr FlashComponent kEfi{
    "FC EFI Version", "EFI", {&Versions::EFIMajorVersion, &Versions::EFIMinorVersion, &Versions::EFISubminorVersion}};
constexpr FlashComponent kFirmware{"FC Firmware Version", "RiscFirmware", component::kFcFirmware};
constexpr FlashComponent kMpi{"MPI Firmware Version", "MpiFirmware", component::kMpiFirmware};
constexpr FlashComponent kMpiRom{"MPI SoftROM Version", "MpiSoftROM", component::kMpiSoftRom};
constexpr FlashComponent kPep{"PEP Firmware Version", "PEPFirmware", component::kPepFirmware};
constexpr FlashComponent kPepRom{"PEP SoftROM Version", "PEPSoftROM", component::kPepSoftRom};
constexpr FlashComponent kPepBoard{"PEP Brd Cfg Version", "PEPBrdCfg", component::kPepBoardConfig};
constexpr FlashComponent kPreload{"Preload Fw Area Version", "PreloadFwArea", component::kPreload};
constexpr FlashComponent kFcBoard{"FC Brd Cfg Version", "FCBrdCfg", component::kFcBoardConfig};
constexpr FlashComponent kSerdes{"PCIe Serdes Version", "PCIeSerdes", component::kPcieSerdes};
constexpr FlashComponent kCrbInit{
    "Crb Init Version",
    nullptr,
    {&Versions::CrbinitMajorVersion, &Versions::CrbinitMinorVersion, &Versions::CrbinitSubMinorVersion}};
constexpr FlashComponent kPegtune{
    "Pegtune Version",
    nullptr,
    {&Versions::PegtuneMajorVersion, &Versions::PegtuneMinorVersion, &Versions::PegtuneSubMinorVersion}};

formats::Version VersionOf(const MG_SBigVersion& version) { return {version.major, version.minor, version.sub}; }

}  // namespace

const char* TextOfCode(int64_t code, std::initializer_list<const char*> texts, const char* otherwise) {
    return code >= 0 && code < std::ssize(texts) ? texts.begin()[code] : otherwise;
}

void PrintField(const char* label, std::string_view value) {
    tcfxPrint("%-31s: %s", label, std::string(value).c_str());
}

void PrintField(const char* label, int64_t value) { PrintField(label, std::to_string(value)); }

void PrintPciIdFields(const CHIPPROPERTY& chip) {
    PrintField("PCI Device ID", Format("0x%04x", chip.DeviceID));
    PrintField("Subsystem Device ID", Format("0x%04x", chip.SubSystemID));
    PrintField("Subsystem Vendor ID", Format("0x%04x", chip.SubVendorID));
}

SDMDevice* FindPortOrReport(uint32_t instance) {
    SDMDevice* port = FindDeviceInDeviceListByDeviceNumber(instance);
    if (port == nullptr) ReportError("Unable to locate the specified HBA (Instance %d)!", instance);
    return port;
}

SDMDevice* FindPortOrReport(const support::Wwn& wwpn) {
    SDMDevice* port = FindDeviceInDeviceListByDeviceWWPN(wwpn);
    if (port == nullptr) ReportError("Adapter not found (WWPN=%s)!", wwpn.text().c_str());
    return port;
}

std::string ReportedHostName() {
    HostInformation host{};
    return GetHostInformation(&host) == kSuccess ? support::FieldText(host.HostName) : "Unknown";
}

std::string ReportedSerialNumber(const SDMDevice& device) {
    const std::string serialNumber = GetAdapterSerialNo(&device);
    return serialNumber.empty() ? GetAdapterSerialNoFromAPIs(&device) : serialNumber;
}

void RefreshPortProperty(SDMDevice& device) {
    DEVICEPORTPROPERTY fresh{};
    if (ReadPortProperty(device, fresh) == SD_OK) device.DevicePortProperty = fresh;
}

std::string PortStateText(const SDMDevice& device) {
    std::string text;
    GetAdapterStatus(&device, text);
    return text;
}

std::string EnodeMacText(const SDMDevice& device) {
    MacAddressBytes address{};
    GetDeviceMacAddress(&device, address);
    return MacText(address);
}

void RefreshFabricNames(SDMDevice& device) {
    support::Wwn principal{};
    support::Wwn adjacent{};
    CoreGetPrincipalFabricWWN(&device, principal);
    CoreGetAdjacentFabricWWN(&device, adjacent);
    std::ranges::copy(principal.bytes, device.DevicePortProperty.PrincipalFabricWWN);
    std::ranges::copy(adjacent.bytes, device.DevicePortProperty.AdjacentFabricWWN);
}

std::string FabricNameText(const support::Wwn& name) { return name == support::Wwn{} ? "Not connected" : name.text(); }

std::string PortSpeedText(uint32_t code) {
    static constexpr uint32_t kSpeeds[] = {SD_SPEED_1GBIT,  SD_SPEED_2GBIT,   SD_SPEED_4GBIT,  SD_SPEED_8GBIT,
                                           SD_SPEED_10GBIT, SD_SPEED_16GBIT,  SD_SPEED_20GBIT, SD_SPEED_32GBIT,
                                           SD_SPEED_64GBIT, SD_SPEED_128GBIT, SD_SPEED_256GBIT};
    if (code == SD_SPEED_AUTO) return "Auto";
    // A code's hexadecimal digits spell the speed.
    return std::ranges::count(kSpeeds, code) != 0 ? Format("%x Gbps", code) : "Unknown";
}

std::string SpeedMaskText(uint8_t mask) {
    static constexpr int kSpeedOfBit[] = {1, 2, 10, 4, 8, 16, 32, 64};
    std::string text;
    for (size_t bit = 0; bit < std::size(kSpeedOfBit); ++bit) {
        if ((mask >> bit & 1) != 0) text += Format("%d ", kSpeedOfBit[bit]);
    }
    return text + "Gbps";
}

const char* PortTypeText(const SDMDevice& device) {
    switch (device.DevicePortProperty.ConnectionMode) {
        case SD_CONNECTION_POINT_TO_POINT: return "NPort";
        case SD_CONNECTION_LOOP: return "NLPort";
        default: return "Unidentified";
    }
}

std::string LinkWidthText(uint16_t link) {
    constexpr int kWidthShift = 4;
    constexpr int kWidthMask = 0x3F;
    return GetPCIWidthString(link >> kWidthShift & kWidthMask);
}

const char* LinkSpeedText(uint16_t link) {
    constexpr int kSpeedMask = 0xF;
    return GetPCISpeedString(link & kSpeedMask);
}

const char* TemperatureFailureText(int status, const char* outOfMemory) {
    switch (status) {
        case kAdapterUnsupported: return "Unsupported Hardware";
        case kTemperatureMailboxFailed: return "Fw mailbox failed";
        case kTemperatureUnsupported: return "Fw mailbox unsupported";
        case kOutOfMemory: return outOfMemory;
        default: return "Unknown";
    }
}

const char* LockdownText(const SDMDevice& device, uint8_t type, const char* oldFirmware) {
    uint8_t locked = 0;
    switch (GetAdapterLockdownMode(&device, type, locked)) {
        case kSuccess: return locked != 0 ? "Enabled" : "Disabled";
        case kLockdownFirmwareUnsupported: return oldFirmware;
        case kLockdownDriverUnsupported: return "Unsupported driver";
        case kLockdownStateUnknown: return "Unknown";
        default: return kNotAvailableText;
    }
}

bool DriverHasBindings(const SDMDevice& device) {
    const auto is = [&](const char* kind) { return isCurrDriverType(&device, kind); };
    return !(is("ioctl") && (is("-k") || is(".k")) && (is("-vm") || is("vmw")));
}

std::string OptionRomVersionText(const SDMDevice& device) {
    std::string version = CleanStr(device.optionRomVersion());
    getVersion(version);
    return version;
}

std::string NodeVersionText(std::span<const uint8_t, 4> version, int parts) {
    std::string text = std::to_string(version[0]);
    for (int part = 1; part < parts; ++part) text += Format(".%02d", version[part]);
    return text;
}

std::string RunningMpiVersionText(const SDMDevice& device) {
    const std::string version = NodeVersionText(device.DeviceNodeProperty.MpiFwVersion);
    return support::Contains(version, "255.255") ? "Not Running" : version;
}

std::string FlashVersionText(const SDMDevice& device, uint32_t validBit) {
    const DEVICENODEPROPERTY& node = device.DeviceNodeProperty;
    switch (node.BIValid & validBit) {
        case SD_BI_VALID_FIRMWARE: return NodeVersionText(node.BIFwVersion);
        case SD_BI_VALID_EFI: return NodeVersionText(node.BIEfiVersion, 2);
        case SD_BI_VALID_FCODE:
            return NodeVersionText(node.BIFCodeVersion, CoreGetHCPType(&device) < kChip5422 ? 3 : 2);
        case SD_BI_VALID_MPI: return NodeVersionText(node.BIMpiFwVersion);
        case SD_BI_VALID_PEP: return NodeVersionText(node.BIPepFwVersion);
        default: return kNotAvailableText;
    }
}

FlashImageVersions ReadFlashImageVersions(SDMDevice& device) {
    if (CoreGetHCPType(&device) > kChip2532) {
        SFlashMemoBlock memo{};
        if (GetAdapterFlashMemoBlock(&device, &memo) != kSuccess) return {};
        return {VersionOf(memo.mbi_ver), VersionOf(memo.ffv_ver)};
    }
    MultibootVersions versions{};
    if (getMBImageVersionInFirmwareFromAdapter(&device, versions) != kSuccess) return {};
    return {multiboot::kExistingImage.load(versions), std::nullopt};
}

void PrintFlashImageVersions(const FlashImageVersions& versions) {
    if (versions.image) PrintVersionField("Flash Image Version", *versions.image);
    if (versions.family) PrintVersionField("Family Firmware Version", *versions.family);
}

void PrintVersionField(const char* label, const formats::Version& version) {
    const bool known = version.major != 0 || version.minor != 0 || version.subminor != 0;
    PrintField(label, known ? ThreePartVersion(version) : kNotAvailableText);
}

std::vector<FlashComponent> ReportedFlashComponents(const SDMDevice& device, ReportForm form) {
    std::vector<FlashComponent> components{kBios, kFCode, kEfi, kFirmware};
    const auto add = [&](std::initializer_list<FlashComponent> more) { components.insert(components.end(), more); };
    switch (CoreGetHCPType(&device)) {
        case kChip2532: add({kPreload}); break;
        case kChipTundraCna:
            if (form == ReportForm::Text) add({kPreload, kFcBoard, kCrbInit, kPegtune});
            break;
        case kChipTundraFc: add({kMpi, kPreload, kFcBoard}); break;
        case kChipAnvil:
        case kChipSteppe: add({kMpi, kPep, kPepBoard, kPreload, kFcBoard}); break;
        case kChipVesper: add({kMpi, kMpiRom, kPep, kPepRom, kPepBoard, kPreload, kFcBoard, kSerdes}); break;
        default: break;
    }
    return components;
}

}  // namespace mgapi
