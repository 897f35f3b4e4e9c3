#include "mgapi/common/src/nvram/manufacturing.hpp"

#include <optional>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/port_walk.hpp"
#include "mgapi/common/src/fwconfig/converged_board.hpp"
#include "mgapi/common/src/nvram/definition_file.hpp"
#include "mgapi/common/src/nvram/definition_writer.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/nvram_files.hpp"
#include "mgapi/common/src/nvram/nvram_region.hpp"
#include "mgapi/common/src/util/checksums.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/adapter_type.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/preserve.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr uint32_t kFcNvramType = 0;

// The names that the lines of the dispatchers and of the Fibre Channel updater begin with.
constexpr char kPortDispatcher[] = "XMFGUpdateNVRAMFromFileToHBAPort";
constexpr char kFcUpdater[] = "XMFGUpdateNVRAMFromFileToFCHBAPort";
constexpr char kAllDispatcher[] = "XMFGUpdateNVRAMFromFileToAllHBAs";

ChipSet ChipsOfType(uint32_t hbaType) {
    switch (hbaType) {
        case adapter_type::kK4K: return ChipSet::of(kChipK4KNic, kChipK4K, kChipK4KIscsi);
        case adapter_type::kTundra: return ChipSet::of(kChipTundraCna, kChipTundraFc);
        case adapter_type::k8Gb: return ChipSet::of(kChip2532);
        case adapter_type::kSteppe: return ChipSet::of(kChipSteppe);
        case adapter_type::kAnvil: return ChipSet::of(kChipAnvil);
        case adapter_type::kVesper: return ChipSet::of(kChipVesper);
        default: return chip_sets::kNone;
    }
}

bool IsFibreChannelType(uint32_t hbaType) {
    return hbaType == adapter_type::k8Gb || hbaType == adapter_type::kAnvil || hbaType == adapter_type::kVesper;
}

/// Says so when there is no device, and logs under `operation` why a port is refused.
bool IsPortOfType(const char* operation, const SDMDevice* device, uint32_t hbaType) {
    if (device == nullptr) {
        ReportAdapterNotFound();
        TcliDebug("%s: no HBA", operation);
        return false;
    }
    if (device->isVirtual()) {
        TcliDebug("%s: HBA %d is a virtual port", operation, device->DeviceNumber);
        return false;
    }
    if (!ChipsOfType(hbaType).has(*device)) {
        TcliDebug("%s: HBA %d is not a port of type %u", operation, device->DeviceNumber, hbaType);
        return false;
    }
    return true;
}

// ---- One converged port

uint32_t K4KRegion(const SDMDevice& port, uint32_t nvramType) {
    return nvramType == kFcoeNvramType && !UsesSecondNvramRegion(port) ? kRegionNvram0 : kRegionNvram1;
}

uint32_t SteppeRegion(const SDMDevice& port, uint32_t nvramType) {
    return nvramType == kFcoeNvramType ? NvramRegionOf(port, nvramType) : kRegionFcoeNvram0;
}

struct ConvergedFamily {
    const char* name;  ///< of the family's updater, which its lines in the log begin with
    uint32_t hbaType;
    uint32_t (*region)(const SDMDevice&, uint32_t nvramType);
    int (*boardMacAddress)(const SDMDevice*, MacAddressBytes&);
    int refusal;
    bool hasFcNvram;
};

constexpr ConvergedFamily kK4K{.name = "XMFGUpdateNVRAMFromFileToK4KHBAPort",
                               .hbaType = adapter_type::kK4K,
                               .region = K4KRegion,
                               .boardMacAddress = GetK4KENodeMacAddrFromBrdCfg,
                               .refusal = kNvramWriteFailed,
                               .hasFcNvram = false};
constexpr ConvergedFamily kTundra{.name = "XMFGUpdateNVRAMFromFileToTundraHBAPort",
                                  .hbaType = adapter_type::kTundra,
                                  .region = NvramRegionOf,
                                  .boardMacAddress = GetTundraENodeMacAddrFromBrdCfg,
                                  .refusal = kAdapterNotFound,
                                  .hasFcNvram = true};
constexpr ConvergedFamily kSteppe{.name = "XMFGUpdateNVRAMFromFileToSteppeHBAPort",
                                  .hbaType = adapter_type::kSteppe,
                                  .region = SteppeRegion,
                                  .boardMacAddress = GetTundraENodeMacAddrFromBrdCfg,
                                  .refusal = kAdapterNotFound,
                                  .hasFcNvram = true};

support::ByteView EnodeMacOf(const NvramImage& image) {
    return support::ByteView(image).clamp(kNvramEnodeMacOffset, kNvramMacSize);
}

/// An FCoE NVRAM must have an address, and an FC NVRAM none.
void SettleEnodeMac(const ConvergedFamily& family, SDMDevice& port, uint32_t nvramType, NvramImage& current) {
    const std::string before = MacText(EnodeMacOf(current));
    MacAddressBytes address{};
    bool replace = nvramType != kFcoeNvramType && family.hasFcNvram;
    if (nvramType == kFcoeNvramType && XMFGIsNvramENodeMACAddressZero(current)) {
        const int status = family.boardMacAddress(&port, address);
        if (status != kSuccess) {
            TcliDebug("%s: HBA %d board configuration gives no ENode MAC address (%d)", family.name, port.DeviceNumber,
                      status);
        }
        replace = status == kSuccess;
    }
    if (replace) XMFGUpdateNvramENodeMACAddressFromBoardCfgMACAdress(current, address);
    TcliDebug("%s: HBA %d ENode MAC address %s, now %s", family.name, port.DeviceNumber, before.c_str(),
              MacText(EnodeMacOf(current)).c_str());
}

/// Turns the region's content into what is to be written.
bool BuildRegion(const ConvergedFamily& family, SDMDevice& port, const std::string& fileName, uint32_t nvramType,
                 support::Bytes& region) {
    NvramImage current = ToNvramImage(region);
    SettleEnodeMac(family, port, nvramType, current);
    NvramImage image{};
    const int parsed = XMFGUpdateNvramBuffer(&port, fileName, UsedPart(port, image), current, true);
    TcliDebug("%s: HBA %d XMFGUpdateNvramBuffer returns %d (%s)", family.name, port.DeviceNumber, parsed,
              fileName.c_str());
    if (parsed != kSuccess) return false;
    const int preserved = XMFGPreserveNvramData(port, image, current);
    TcliDebug("%s: HBA %d XMFGPreserveNvramData returns %d", family.name, port.DeviceNumber, preserved);

    region.assign(region.size(), 0);
    support::CopyBytes(region, image);
    ComputeChecksum32(region, static_cast<uint32_t>(region.size() - sizeof(uint32_t)), true);
    TcliDebug("%s: HBA %d check word 0x%x", family.name, port.DeviceNumber, ComputeNVRAMDataChecksum(region));
    return true;
}

void AnnounceWrite(const ConvergedFamily& family, const SDMDevice& port, uint32_t nvramType) {
    if (nvramType == kFcoeNvramType) {
        tcfxPrint("Updating FCoE NVRAM Data on HBA instance %d (%s)...", port.DeviceNumber, DisplayModel(port).c_str());
    } else if (family.hasFcNvram) {
        tcfxPrint("Updating FC NVRAM Data on HBA instance %d (%s)...", port.DeviceNumber, DisplayModel(port).c_str());
    }
}

/// Reads the port's region into `region`, logging what was read. Returns a status of ReadNvramRegion.
int ReadPortRegion(const ConvergedFamily& family, const SDMDevice& port, uint32_t code, support::Bytes& region) {
    const int status = ReadNvramRegion(port, code, region);
    if (status == kLayoutUnreadable) {
        TcliDebug("%s: HBA %d flash layout unreadable", family.name, port.DeviceNumber);
    } else if (status != kSuccess) {
        TcliDebug("%s: HBA %d region 0x%x unreadable (%d)", family.name, port.DeviceNumber, code, status);
    } else {
        TcliDebug("%s: HBA %d region 0x%x read, %zu bytes", family.name, port.DeviceNumber, code, region.size());
    }
    return status;
}

int UpdatePortOfFamily(const ConvergedFamily& family, SDMDevice* device, const std::string& fileName,
                       uint32_t nvramType, uint32_t hbaType) {
    if (!IsPortOfType(family.name, device, hbaType)) return family.refusal;
    if (hbaType != family.hbaType) {
        TcliDebug("%s: HBA %d type %u is another family's", family.name, device->DeviceNumber, hbaType);
        return family.refusal;
    }
    TcliDebug("%s: HBA %d - %s, serial number %s", family.name, device->DeviceNumber, DisplayModel(*device).c_str(),
              GetAdapterSerialNoFromAPIs(device).c_str());
    const uint32_t code = family.region(*device, nvramType);
    TcliDebug("%s: HBA %d NVRAM type %u, region 0x%x", family.name, device->DeviceNumber, nvramType, code);
    support::Bytes region;
    const int status = ReadPortRegion(family, *device, code, region);
    if (status == kOutOfMemory) return status;
    if (status == kLayoutUnreadable) return ReportNvramFailure(kRegionUnreadable, LayoutUnreadableText(*device));
    if (status == kSuccess && BuildRegion(family, *device, fileName, nvramType, region)) {
        AnnounceWrite(family, *device, nvramType);
        const SD_UINT32 written = WriteRegionOnce(*device, code, region);
        if (written == SD_OK) {
            TcliDebug("%s: HBA %d region 0x%x written", family.name, device->DeviceNumber, code);
            tcfxPrint("Success");
            return kSuccess;
        }
        TcliDebug("%s: HBA %d region 0x%x not written (0x%x)", family.name, device->DeviceNumber, code, written);
    }
    return ReportNvramFailure(kNvramWriteFailed, UpdateFailedText(*device));
}

int UpdateConvergedPort(const ConvergedFamily& family, SDMDevice* device, const std::string& fileName,
                        uint32_t nvramType, uint32_t hbaType) {
    const int status = UpdatePortOfFamily(family, device, fileName, nvramType, hbaType);
    TcliDebug("%s: result %d", family.name, status);
    return status;
}

// ---- All ports

/// Reports a host without ports, which gives `noPorts`, and a file that cannot be used; logs either under
/// `operation`.
int CheckHostAndFile(const char* operation, const std::string& fileName, int noPorts) {
    if (GetMyDeviceList().empty()) {
        TcliDebug("%s: no HBA", operation);
        ReportNoCompatibleHba();
        return noPorts;
    }
    int32_t size = 0;
    const int status = getFileSize(fileName, size);
    if (status == kFileOpenFailed) ReportCannotOpenFile(fileName.c_str());
    if (status == kFileCorrupted) ReportError(kCorruptedFileText, fileName.c_str());
    if (status != kSuccess) {
        TcliDebug("%s: file %s unusable (%d)", operation, fileName.c_str(), status);
    } else {
        TcliDebug("%s: file %s, %d bytes", operation, fileName.c_str(), size);
    }
    return status;
}

struct FamilyLoop {
    const char* name;  ///< of the loop, which its lines in the log begin with
    decltype(&XMFGUpdateNVRAMFromFileToHBAPort) updatePort;
    /// The type whose chips the loop takes; without one, those of the type it is asked for.
    std::optional<uint32_t> family;
    int noPorts;

    int operator()(const std::string& fileName, uint32_t nvramType, uint32_t hbaType, uint32_t subsystemId) const {
        if (const int status = CheckHostAndFile(name, fileName, noPorts)) {
            TcliDebug("%s: result %d", name, status);
            return status;
        }
        const ChipSet chips = ChipsOfType(family.value_or(hbaType));
        int failures = 0;
        for (SDMDevice& port : GetMyDeviceList()) {
            const uint16_t subsystem = port.DeviceChipProperty.SubSystemID;
            if (port.isVirtual()) {
                TcliDebug("%s: Skipping HBA instance %d, a virtual port", name, port.DeviceNumber);
            } else if (!chips.has(port)) {
                TcliDebug("%s: Skipping HBA instance %d, not of the family", name, port.DeviceNumber);
            } else if (subsystemId != kAnySubsystem && subsystemId != subsystem) {
                TcliDebug("%s: Skipping HBA instance %d, subsystem id 0x%04x", name, port.DeviceNumber, subsystem);
            } else {
                const int status = updatePort(&port, fileName, nvramType, hbaType);
                TcliDebug("%s: HBA %d returns %d", name, port.DeviceNumber, status);
                if (status != kSuccess) ++failures;
            }
        }
        const int result = failures != 0 ? kNvramWriteFailed : kSuccess;
        TcliDebug("%s: %d failed, result %d", name, failures, result);
        return result;
    }
};

constexpr FamilyLoop kAllK4K{.name = "XMFGUpdateNVRAMFromFileToAllK4KHBAs",
                             .updatePort = XMFGUpdateNVRAMFromFileToK4KHBAPort,
                             .family = kK4K.hbaType,
                             .noPorts = kNvramWriteFailed};
constexpr FamilyLoop kAllTundra{.name = "XMFGUpdateNVRAMFromFileToAllTundraHBAs",
                                .updatePort = XMFGUpdateNVRAMFromFileToTundraHBAPort,
                                .family = kTundra.hbaType,
                                .noPorts = kAdapterNotFound};
constexpr FamilyLoop kAllSteppe{.name = "XMFGUpdateNVRAMFromFileToAllSteppeHBAs",
                                .updatePort = XMFGUpdateNVRAMFromFileToSteppeHBAPort,
                                .family = kSteppe.hbaType,
                                .noPorts = kNvramWriteFailed};
constexpr FamilyLoop kAllFibreChannel{.name = "XMFGUpdateNVRAMFromFileToAllFCHBAs",
                                      .updatePort = XMFGUpdateNVRAMFromFileToFCHBAPort,
                                      .family = std::nullopt,
                                      .noPorts = kAdapterNotFound};

int SaveRegion(const SDMDevice* device, const std::string& fileName, uint32_t nvramType, uint32_t hbaType) {
    const bool served =
        hbaType == adapter_type::kTundra || hbaType == adapter_type::kAnvil || hbaType == adapter_type::kVesper;
    if (!IsPortOfType("XMFGSaveAdapterNVRAMToFile", device, hbaType) || !served) return kAdapterNotFound;
    support::Bytes region;
    if (const int status = ReadNvramRegion(*device, NvramRegionOf(*device, nvramType), region)) {
        if (status == kOutOfMemory) return status;
        return ReportNvramFailure(kRegionUnreadable, status == kLayoutUnreadable ? LayoutUnreadableText(*device)
                                                                                 : ParametersUnreadableText(*device));
    }
    const NvramSubsystemIds ids = GetNvramSubsystemIds(*device, ToNvramImage(region));
    AnnounceSave(*device, fileName);
    return DumpNVRAMtoFile(region, DefaultTemplatePath(nvramType == kFcoeNvramType ? "nvram83fe.dat" : "nvram83fc.dat"),
                           fileName, ids.device, ids.vendor, true);
}

int UpdatePortOfType(SDMDevice* device, const std::string& fileName, uint32_t nvramType, uint32_t hbaType) {
    if (device == nullptr) {
        TcliDebug("%s: no HBA", kPortDispatcher);
        return ReportAdapterNotFound();
    }
    if (device->isVirtual()) {
        TcliDebug("%s: HBA %d is a virtual port", kPortDispatcher, device->DeviceNumber);
        return ReportAdapterNotFound();
    }
    for (const ConvergedFamily* family : {&kK4K, &kTundra, &kSteppe}) {
        if (family->hbaType == hbaType) {
            TcliDebug("%s: HBA %d type %u goes to %s", kPortDispatcher, device->DeviceNumber, hbaType, family->name);
            return UpdateConvergedPort(*family, device, fileName, nvramType, hbaType);
        }
    }
    TcliDebug("%s: HBA %d type %u goes to %s", kPortDispatcher, device->DeviceNumber, hbaType, kFcUpdater);
    return XMFGUpdateNVRAMFromFileToFCHBAPort(device, fileName, nvramType, hbaType);
}

int UpdateFibreChannelPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType, uint32_t hbaType) {
    if (!IsPortOfType(kFcUpdater, device, hbaType)) return kAdapterNotFound;
    if (!IsFibreChannelType(hbaType)) {
        TcliDebug("%s: type %u is no Fibre Channel type", kFcUpdater, hbaType);
        return kAdapterNotFound;
    }
    if (nvramType != kFcNvramType) {
        TcliDebug("%s: HBA %d has no NVRAM of type %u", kFcUpdater, device->DeviceNumber, nvramType);
        return kAdapterNotFound;
    }
    const int status = UpdateAdapterNVRAMFromFile(device, fileName);
    TcliDebug("%s: HBA %d UpdateAdapterNVRAMFromFile returns %d", kFcUpdater, device->DeviceNumber, status);
    return status;
}

int UpdateAllOfType(const std::string& fileName, uint32_t nvramType, uint32_t hbaType, uint32_t subsystemId) {
    if (const int status = CheckHostAndFile(kAllDispatcher, fileName, kAdapterNotFound)) return status;
    const auto goTo = [&](const FamilyLoop& loop) {
        TcliDebug("%s: type %u goes to %s", kAllDispatcher, hbaType, loop.name);
        return loop(fileName, nvramType, hbaType, subsystemId);
    };
    switch (hbaType) {
        case adapter_type::kPewter:
            TcliDebug("%s: type %u has nothing to update", kAllDispatcher, hbaType);
            return kSuccess;
        case adapter_type::kK4K: return goTo(kAllK4K);
        case adapter_type::kTundra: return goTo(kAllTundra);
        case adapter_type::kSteppe: return goTo(kAllSteppe);
        case adapter_type::k8Gb:
        case adapter_type::kAnvil: return goTo(kAllFibreChannel);
        default:
            TcliDebug("%s: type %u is unsupported", kAllDispatcher, hbaType);
            return ReportFailure(kAdapterNotFound, "Option is unsupported with selected HBA!");
    }
}

}  // namespace

int XMFGUpdateNVRAMFromFileToHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                     uint32_t hbaType) {
    const int status = UpdatePortOfType(device, fileName, nvramType, hbaType);
    TcliDebug("%s: result %d", kPortDispatcher, status);
    return status;
}

int XMFGUpdateNVRAMFromFileToK4KHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                        uint32_t hbaType) {
    return UpdateConvergedPort(kK4K, device, fileName, nvramType, hbaType);
}

int XMFGUpdateNVRAMFromFileToTundraHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                           uint32_t hbaType) {
    return UpdateConvergedPort(kTundra, device, fileName, nvramType, hbaType);
}

int XMFGUpdateNVRAMFromFileToSteppeHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                           uint32_t hbaType) {
    return UpdateConvergedPort(kSteppe, device, fileName, nvramType, hbaType);
}

int XMFGUpdateNVRAMFromFileToFCHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                       uint32_t hbaType) {
    const int status = UpdateFibreChannelPort(device, fileName, nvramType, hbaType);
    TcliDebug("%s: result %d", kFcUpdater, status);
    return status;
}

int XMFGUpdateNVRAMFromFileToAllHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                     uint32_t subsystemId) {
    const int status = UpdateAllOfType(fileName, nvramType, hbaType, subsystemId);
    TcliDebug("%s: result %d", kAllDispatcher, status);
    return status;
}

int XMFGUpdateNVRAMFromFileToAllK4KHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                        uint32_t subsystemId) {
    return kAllK4K(fileName, nvramType, hbaType, subsystemId);
}

int XMFGUpdateNVRAMFromFileToAllTundraHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                           uint32_t subsystemId) {
    return kAllTundra(fileName, nvramType, hbaType, subsystemId);
}

int XMFGUpdateNVRAMFromFileToAllSteppeHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                           uint32_t subsystemId) {
    return kAllSteppe(fileName, nvramType, hbaType, subsystemId);
}

int XMFGUpdateNVRAMFromFileToAllFCHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                       uint32_t subsystemId) {
    return kAllFibreChannel(fileName, nvramType, hbaType, subsystemId);
}

int XMFGPreserveNvramData(const SDMDevice& port, NvramImage& image, const NvramImage& current) {
    PreserveNvramNames(port, image, current);
    const int type4Gb = CoreGetHCP4GbType(&port);
    const bool hasMacAddresses = CoreGetHCP16GbType(&port) || CoreGetHCP80xxType(&port) != 0;
    if (type4Gb != 0) PreserveFirmwareNVRAMData(type4Gb, image, current);
    if (type4Gb != 0 || CoreGetHCP8GbType(&port) || hasMacAddresses) PreserveAltWWNNVRAMData(image, current);
    // Steppe is in none of those groups, but its ports have addresses of their own too.
    if (hasMacAddresses || CoreGetHCPType(&port) == kChipSteppe) PreserveMACAddressNVRAMData(image, current);
    return kSuccess;
}

bool XMFGIsNvramENodeMACAddressZero(const NvramImage& image) { return support::AllBytesAre(EnodeMacOf(image), 0); }

int XMFGUpdateNvramENodeMACAddressFromBoardCfgMACAdress(NvramImage& image, const MacAddressBytes& address) {
    support::MutableByteView(image).writeBytes(kNvramEnodeMacOffset, address);
    return kSuccess;
}

int XMFGSaveAdapterNVRAMToFile(const SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                               uint32_t hbaType) {
    const int status = SaveRegion(device, fileName, nvramType, hbaType);
    TcliDebug("XMFGSaveAdapterNVRAMToFile: returns %d", status);
    return status;
}

int XMFGSaveAllAdapterNVRAMToFiles(const std::string& fileName, uint32_t nvramType, uint32_t hbaType) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const auto ports = SelectPorts(PortWalk::EveryPort, [&](const SDMDevice& port) {
        return hbaType == adapter_type::kTundra && ChipsOfType(hbaType).has(port);
    });
    int result = ports.empty() ? kAdapterNotFound : kSuccess;
    for (const SDMDevice* port : ports) {
        const std::string name = support::Format("%s_%d_%s", FileNamePart(DisplayModel(*port)).c_str(),
                                                 port->DeviceNumber, fileName.c_str());
        if (XMFGSaveAdapterNVRAMToFile(port, name, nvramType, hbaType) != kSuccess) result = kNvramWriteFailed;
    }
    return result;
}

}  // namespace mgapi
