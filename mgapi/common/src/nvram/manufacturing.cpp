#include "mgapi/common/src/nvram/manufacturing.hpp"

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

/// Says so when there is no device.
bool IsPortOfType(const SDMDevice* device, uint32_t hbaType) {
    if (device == nullptr) ReportAdapterNotFound();
    return device != nullptr && !device->isVirtual() && ChipsOfType(hbaType).has(*device);
}

// ---- One converged port

uint32_t K4KRegion(const SDMDevice& port, uint32_t nvramType) {
    return nvramType == kFcoeNvramType && !UsesSecondNvramRegion(port) ? kRegionNvram0 : kRegionNvram1;
}

uint32_t SteppeRegion(const SDMDevice& port, uint32_t nvramType) {
    return nvramType == kFcoeNvramType ? NvramRegionOf(port, nvramType) : kRegionFcoeNvram0;
}

struct ConvergedFamily {
    uint32_t hbaType;
    uint32_t (*region)(const SDMDevice&, uint32_t nvramType);
    int (*boardMacAddress)(const SDMDevice*, MacAddressBytes&);
    int refusal;
    bool hasFcNvram;
};

constexpr ConvergedFamily kK4K{adapter_type::kK4K, K4KRegion, GetK4KENodeMacAddrFromBrdCfg, kNvramWriteFailed, false};
constexpr ConvergedFamily kTundra{adapter_type::kTundra, NvramRegionOf, GetTundraENodeMacAddrFromBrdCfg,
                                  kAdapterNotFound, true};
constexpr ConvergedFamily kSteppe{adapter_type::kSteppe, SteppeRegion, GetTundraENodeMacAddrFromBrdCfg,
                                  kAdapterNotFound, true};

support::ByteView EnodeMacOf(const NvramImage& image) {
    return support::ByteView(image).clamp(kNvramEnodeMacOffset, kNvramMacSize);
}

/// An FCoE NVRAM must have an address, and an FC NVRAM none.
void SettleEnodeMac(const ConvergedFamily& family, SDMDevice& port, uint32_t nvramType, NvramImage& current) {
    const std::string before = MacText(EnodeMacOf(current));
    MacAddressBytes address{};
    const bool replace = nvramType == kFcoeNvramType ? XMFGIsNvramENodeMACAddressZero(current) &&
                                                           family.boardMacAddress(&port, address) == kSuccess
                                                     : family.hasFcNvram;
    if (replace) XMFGUpdateNvramENodeMACAddressFromBoardCfgMACAdress(current, address);
    TcliDebug("ENode MAC address: %s, now %s", before.c_str(), MacText(EnodeMacOf(current)).c_str());
}

/// Turns the region's content into what is to be written.
bool BuildRegion(const ConvergedFamily& family, SDMDevice& port, const std::string& fileName, uint32_t nvramType,
                 support::Bytes& region) {
    NvramImage current = ToNvramImage(region);
    SettleEnodeMac(family, port, nvramType, current);
    NvramImage image{};
    if (XMFGUpdateNvramBuffer(&port, fileName, UsedPart(port, image), current, true) != kSuccess) return false;
    XMFGPreserveNvramData(port, image, current);

    region.assign(region.size(), 0);
    support::CopyBytes(region, image);
    ComputeChecksum32(region, static_cast<uint32_t>(region.size() - sizeof(uint32_t)), true);
    ComputeNVRAMDataChecksum(region);
    return true;
}

void AnnounceWrite(const ConvergedFamily& family, const SDMDevice& port, uint32_t nvramType) {
    if (nvramType == kFcoeNvramType) {
        tcfxPrint("Updating FCoE NVRAM Data on HBA instance %d (%s)...", port.DeviceNumber, DisplayModel(port).c_str());
    } else if (family.hasFcNvram) {
        tcfxPrint("Updating FC NVRAM Data on HBA instance %d (%s)...", port.DeviceNumber, DisplayModel(port).c_str());
    }
}

int UpdateConvergedPort(const ConvergedFamily& family, SDMDevice* device, const std::string& fileName,
                        uint32_t nvramType, uint32_t hbaType) {
    if (!IsPortOfType(device, hbaType) || hbaType != family.hbaType) return family.refusal;
    const uint32_t code = family.region(*device, nvramType);
    support::Bytes region;
    const int status = ReadNvramRegion(*device, code, region);
    if (status == kOutOfMemory) return status;
    if (status == kLayoutUnreadable) return ReportNvramFailure(kRegionUnreadable, LayoutUnreadableText(*device));
    if (status == kSuccess && BuildRegion(family, *device, fileName, nvramType, region)) {
        AnnounceWrite(family, *device, nvramType);
        if (WriteRegionOnce(*device, code, region) == SD_OK) {
            tcfxPrint("Success");
            return kSuccess;
        }
    }
    return ReportNvramFailure(kNvramWriteFailed, UpdateFailedText(*device));
}

// ---- All ports

/// Reports a host without ports, which gives `noPorts`, and a file that cannot be used.
int CheckHostAndFile(const std::string& fileName, int noPorts) {
    if (GetMyDeviceList().empty()) {
        ReportNoCompatibleHba();
        return noPorts;
    }
    int32_t size = 0;
    const int status = getFileSize(fileName, size);
    if (status == kFileOpenFailed) ReportCannotOpenFile(fileName.c_str());
    if (status == kFileCorrupted) ReportError(kCorruptedFileText, fileName.c_str());
    return status;
}

struct FamilyLoop {
    decltype(&XMFGUpdateNVRAMFromFileToHBAPort) updatePort;
    ChipSet chips;
    int noPorts;

    int operator()(const std::string& fileName, uint32_t nvramType, uint32_t hbaType, uint32_t subsystemId) const {
        if (const int status = CheckHostAndFile(fileName, noPorts)) return status;
        int result = kSuccess;
        for (SDMDevice* port : SelectPorts(PortWalk::EveryPort)) {
            const bool wanted = subsystemId == kAnySubsystem || subsystemId == port->DeviceChipProperty.SubSystemID;
            if (!chips.has(*port) || !wanted) {
                TcliDebug("XMFGUpdateNVRAMFromFileToAllHBAs: Skipping HBA instance %d", port->DeviceNumber);
            } else if (updatePort(port, fileName, nvramType, hbaType) != kSuccess) {
                result = kNvramWriteFailed;
            }
        }
        return result;
    }
};

int SaveRegion(const SDMDevice* device, const std::string& fileName, uint32_t nvramType, uint32_t hbaType) {
    const bool served =
        hbaType == adapter_type::kTundra || hbaType == adapter_type::kAnvil || hbaType == adapter_type::kVesper;
    if (!IsPortOfType(device, hbaType) || !served) return kAdapterNotFound;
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

}  // namespace

int XMFGUpdateNVRAMFromFileToHBAPort(SDMDevice* device, const std::string& fileName, uint32_t nvramType,
                                     uint32_t hbaType) {
    if (device == nullptr || device->isVirtual()) return ReportAdapterNotFound();
    for (const ConvergedFamily* family : {&kK4K, &kTundra, &kSteppe}) {
        if (family->hbaType == hbaType) return UpdateConvergedPort(*family, device, fileName, nvramType, hbaType);
    }
    return XMFGUpdateNVRAMFromFileToFCHBAPort(device, fileName, nvramType, hbaType);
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
    if (!IsPortOfType(device, hbaType) || !IsFibreChannelType(hbaType) || nvramType != kFcNvramType) {
        return kAdapterNotFound;
    }
    return UpdateAdapterNVRAMFromFile(device, fileName);
}

int XMFGUpdateNVRAMFromFileToAllHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                     uint32_t subsystemId) {
    if (const int status = CheckHostAndFile(fileName, kAdapterNotFound)) return status;
    switch (hbaType) {
        case adapter_type::kPewter: return kSuccess;
        case adapter_type::kK4K: return XMFGUpdateNVRAMFromFileToAllK4KHBAs(fileName, nvramType, hbaType, subsystemId);
        case adapter_type::kTundra:
            return XMFGUpdateNVRAMFromFileToAllTundraHBAs(fileName, nvramType, hbaType, subsystemId);
        case adapter_type::kSteppe:
            return XMFGUpdateNVRAMFromFileToAllSteppeHBAs(fileName, nvramType, hbaType, subsystemId);
        case adapter_type::k8Gb:
        case adapter_type::kAnvil: return XMFGUpdateNVRAMFromFileToAllFCHBAs(fileName, nvramType, hbaType, subsystemId);
        default: return ReportFailure(kAdapterNotFound, "Option is unsupported with selected HBA!");
    }
}

int XMFGUpdateNVRAMFromFileToAllK4KHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                        uint32_t subsystemId) {
    const FamilyLoop loop{XMFGUpdateNVRAMFromFileToK4KHBAPort, ChipsOfType(kK4K.hbaType), kNvramWriteFailed};
    return loop(fileName, nvramType, hbaType, subsystemId);
}

int XMFGUpdateNVRAMFromFileToAllTundraHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                           uint32_t subsystemId) {
    const FamilyLoop loop{XMFGUpdateNVRAMFromFileToTundraHBAPort, ChipsOfType(kTundra.hbaType), kAdapterNotFound};
    return loop(fileName, nvramType, hbaType, subsystemId);
}

int XMFGUpdateNVRAMFromFileToAllSteppeHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                           uint32_t subsystemId) {
    const FamilyLoop loop{XMFGUpdateNVRAMFromFileToSteppeHBAPort, ChipsOfType(kSteppe.hbaType), kNvramWriteFailed};
    return loop(fileName, nvramType, hbaType, subsystemId);
}

int XMFGUpdateNVRAMFromFileToAllFCHBAs(const std::string& fileName, uint32_t nvramType, uint32_t hbaType,
                                       uint32_t subsystemId) {
    const FamilyLoop loop{XMFGUpdateNVRAMFromFileToFCHBAPort, ChipsOfType(hbaType), kAdapterNotFound};
    return loop(fileName, nvramType, hbaType, subsystemId);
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
