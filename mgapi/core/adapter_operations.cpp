#include "mgapi/core/adapter_operations.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "formats/config_area.hpp"
#include "formats/pci_rom.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/file_operations.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "support/clock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::le16;
using support::MutableByteView;

// The bits of a board configuration that belong to the adapter rather than to the image.
struct BoardSetting {
    const char* name;
    size_t offset;
    uint8_t mask;
    size_t ports = 1;
};
constexpr BoardSetting kBoardSettings[] = {
    {"SFP temperature poll time", 448, 0xFF},
    {"SFP temperature poll enable", 449, 0x01},
    {"BBCR", formats::kBbcrOffset, 0xFF, formats::kBoardPorts},
    {"FEC enable", formats::kFecOffset, formats::kFecEnabled, formats::kBoardPorts},
};

// DMTF DSP0267.
struct PldmHeader {
    uint8_t identifier[16];
    uint8_t formatRevision;
    le16 headerSize;
    uint8_t releaseTime[13];
    le16 componentBitmapLength;
    uint8_t versionStringType;
    uint8_t versionStringLength;
};
static_assert(sizeof(PldmHeader) == 36 && offsetof(PldmHeader, headerSize) == 17);
constexpr std::string_view kPldmIdentifier = "F018878CCB7D49439800A02F059ACA02";
constexpr size_t kLongestLoggedPldmVersion = 15;

// Bits of LockdownSupport.
constexpr uint32_t kConfigLockdown = 1;
constexpr uint32_t kFirmwareUpdateLockdown = 2;
constexpr uint32_t kMpiLockdown = 4;

// Values of NVRAMVarScmrDriverDefault, which are also those of SCMRProfile::ControlFlag.
constexpr uint8_t kProfileFromDriver = 0;
constexpr uint8_t kProfileFromNvram = 1;

// The version record on the I2C bus, and the register that announces a new one.
constexpr size_t kI2cVersionSize = 36;
constexpr uint16_t kI2cVersionAddress = 0x406;
constexpr uint16_t kI2cVersionOptions = 0x1000;
constexpr uint16_t kI2cStatusDevice = 0xE0;
constexpr uint16_t kI2cStatusReadAddress = 0;
constexpr uint16_t kI2cStatusWriteAddress = 1;
constexpr uint16_t kI2cStatusOptions = 0x1001;
constexpr uint8_t kI2cVpdSignal = 0x10;

constexpr uint8_t kElsEcho = 0x10;
constexpr size_t kLoggedRowSize = 8;

constexpr uint32_t kMegabyte = 1U << 20;
constexpr uint32_t kLargestSmallBlock = 65535;

int SealBoardConfig(MutableByteView data) {
    CoreCalculateChecksum32(data, offsetof(formats::FCBoardCfgHeader, CheckSum));
    const int result = CoreValidateChecksum32(data);
    if (result == kSuccess) {
        CoreDebug("CorePreserveFCBrdCfgData: Checksum OK (%d).", result);
    } else {
        CoreDebug("CorePreserveFCBrdCfgData: Checksum error (%d)!", result);
    }
    return result;
}

// The whole 36-byte header must lie in the buffer, though the size is read from its first 19 bytes: a shorter buffer
// holds no header, so its size is 0.
std::optional<PldmHeader> ReadPldmHeader(ByteView buffer) {
    const auto header = buffer.read<PldmHeader>();
    return header && support::HexText(header->identifier) == kPldmIdentifier ? header : std::nullopt;
}

// What reading and setting a congestion profile have in common.
int PrepareForProfile(SDMDevice* port, const SCMRProfile* profile, const char* name) {
    if (!port || !profile) return kCoreFailure;
    if (CoreGetHCPType(port) < kChipAnvil) {
        CoreDebug("%s: Feature not supported with HBA!", name);
        return kCoreNoCongestionProfile;
    }
    NvramImage& nvram = port->DeviceCurrentNVRAM;
    const SD_UINT32 status =
        SDGetNVRam(port->DeviceHandle, kOnlyPort, SD_NVRAM_MODE_CURRENT, nvram.data(), nvram.size());
    if (status == SD_OK) return kSuccess;
    CoreDebug("%s: SDGetNVRam() returns 0x%x (%s)", name, status, SDGetErrorString(status));
    return kCoreNvramUnreadable;
}

bool DriverHasProfiles(const SDMDevice& port, const char* name) {
    if (CoreIsDriverWithSanCongMgmtProfileSupport(&port)) return true;
    CoreDebug("%s: Feature not supported with this driver!", name);
    return false;
}

bool SendProfileRequest(const SDMDevice& port, SCMHOSTCONFIG& request, const char* name) {
    const SD_UINT32 status = SDSendSCMMgmt(port.DeviceHandle, kOnlyPort, &request);
    if (status != SD_OK) CoreDebug("%s: SDSendSCMMgmt() returns 0x%x (&s)", name, status);
    return status == SD_OK;
}

SD_UINT32 NvramValue(const SDMDevice& port, EnumNVRAMVar variable) {
    return SDGetVariableValue(port.DeviceHandle, port.DeviceCurrentNVRAM.data(), variable);
}

SD_UINT32 WriteI2cStatus(int handle, uint16_t portNumber, uint8_t value) {
    const SD_UINT32 status = SDWriteSFPData(handle, portNumber, kI2cStatusDevice, &value, sizeof value,
                                            kI2cStatusWriteAddress, kI2cStatusOptions, nullptr);
    CoreDebug("CoreUpdateVersionInI2cVpdOverAll: Write status register 0x%02x returns 0x%x", value, status);
    return status;
}

// Lowers the signal for a second.
SD_UINT32 AnnounceI2cVersion(int handle, uint16_t portNumber) {
    uint8_t value = 0;
    const SD_UINT32 read = SDReadSFPData(handle, portNumber, kI2cStatusDevice, &value, sizeof value,
                                         kI2cStatusReadAddress, kI2cStatusOptions, nullptr);
    CoreDebug("CoreUpdateVersionInI2cVpdOverAll: Read status register 0x%02x returns 0x%x", value, read);
    // Without the register's value nothing is written: a guessed value would change its other bits.
    if (read != SD_OK) return read;

    const SD_UINT32 lowered = WriteI2cStatus(handle, portNumber, value & ~kI2cVpdSignal);
    support::Sleep(std::chrono::seconds(1));
    const SD_UINT32 raised = WriteI2cStatus(handle, portNumber, value | kI2cVpdSignal);
    // The signal is raised again whatever the lowering gave, but a failed lowering is what is reported: reporting the
    // last write alone would call an announcement that never happened a success.
    return lowered != SD_OK ? lowered : raised;
}

// Copies the dump file to one named by its extension alone, and puts that name into the buffer.
void CopyDumpFileForClient(MutableByteView nameBuffer) {
    const std::string path = support::FieldText(nameBuffer);
    // The extension follows the last dot of the file's own name: a dot in a directory name is none.
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return;
    const std::string extension = path.substr(dot);
    CoreDebug("CoreGetDumpDataSize: dump file name fileExt  (%s)", extension.c_str());
    CoreDebug("CoreGetDumpDataSize: dump file name to send to client (%s)", extension.c_str());
    if (CoreCopyFile(path, extension) == kSuccess) support::SetFieldText(nameBuffer, extension);
}

void LogEchoRows(const char* label, ByteView data) {
    for (size_t offset = 0; offset < data.size(); offset += kLoggedRowSize) {
        std::array<uint8_t, kLoggedRowSize> row{};
        support::CopyBytes(row, data.clamp(offset));
        CoreDebug("CoreSendElsEcho: %s %02x %02x %02x %02x - %02x %02x %02x %02x\n.", label, row[0], row[1], row[2],
                  row[3], row[4], row[5], row[6], row[7]);
    }
}

SD_UINT32 SizeOf(ByteView bytes) { return static_cast<SD_UINT32>(bytes.size()); }

}  // namespace

void CarryBoardSettings(ByteView from, MutableByteView to) {
    for (const BoardSetting& setting : kBoardSettings) {
        for (size_t port = 0; port < setting.ports; ++port) {
            const size_t offset = setting.offset + port * formats::kBoardPortStride;
            CoreDebug("CorePreserveFCBrdCfgData: %s at offset %zu: adapter 0x%02x, new image 0x%02x", setting.name,
                      offset, from[offset], to[offset]);
            to[offset] = static_cast<uint8_t>((to[offset] & ~setting.mask) | (from[offset] & setting.mask));
        }
    }
}

int CorePreserveFCBrdCfgData(const SDMDevice* port, ByteView adapterImage, MutableByteView newImage) {
    if (!port) return kCoreFailure;
    if (CoreGetHCPType(port) < kChipAnvil) {
        CoreDebug("CorePreserveFCBrdCfgData: Unsupported operation");
        return kCoreFailure;
    }
    if (adapterImage.size() < formats::kBoardSettingsEnd || newImage.size() < formats::kBoardSettingsEnd)
        return kCoreFailure;
    auto header = *newImage.read<formats::FCBoardCfgHeader>();
    if (header.Signature != formats::kFcBoardConfigSignature) {
        CoreDebug("CorePreserveFCBrdCfgData: Signature not match!");
        return kCoreFailure;
    }
    const auto data = newImage.slice(0, header.tableSize());
    if (!data || data->size() < sizeof header) return kCoreFailure;
    CoreDebug("CorePreserveFCBrdCfgData: Version %d.%d.%d.%d", header.MajorVersion, header.MinorVersion,
              header.SubMinorVersion, header.TestVersion);

    CarryBoardSettings(adapterImage, newImage);
    header.CheckSum = 0;
    header.SubSystemVendorID = port->DeviceChipProperty.SubVendorID;
    header.SubSystemDeviceID = port->DeviceChipProperty.SubSystemID;
    newImage.write(0, header);
    return SealBoardConfig(*data);
}

int CorePreserveHCPDefaults(const SDMDevice* port, ByteView adapterImage, MutableByteView newImage) {
    if (CoreGetHCPType(port) < kChip2532) return kCoreFailure;
    const formats::CarryReport report = formats::CarryBiosDefaults(adapterImage, newImage, {.refuseCutDefaults = true});
    const auto placeOf = [](const auto& bios) { return bios.offset == 0 ? "initial" : "next"; };
    for (const auto& bios : report.biosImages) CoreDebug("%s BIOS Image size is %zu.\n", placeOf(bios), bios.length);
    if (report.end == formats::CarryEnd::BadBiosLength) {
        CoreError("Skipping %s image with length %zu.\n", placeOf(report.biosImages.back()),
                  report.biosImages.back().length);
    }
    return report.end == formats::CarryEnd::Done ? kSuccess : kCoreFailure;
}

bool CoreIsPLDMFwImage(ByteView buffer) {
    const auto header = ReadPldmHeader(buffer);
    if (!header) return false;
    const ByteView version =
        buffer.clamp(sizeof *header, header->versionStringLength).clamp(0, kLongestLoggedPldmVersion);
    CoreDebug("CoreIsPLDMFwImage: Revision %d, header size %d, released %s, component bitmap length %d",
              header->formatRevision, header->headerSize.value(), support::HexText(header->releaseTime).c_str(),
              header->componentBitmapLength.value());
    CoreDebug("CoreIsPLDMFwImage: Version (type %d) %s", header->versionStringType,
              support::FieldText(version).c_str());
    return true;
}

uint16_t CoreGetPLDMFwImageHeaderSize(ByteView buffer) {
    const auto header = ReadPldmHeader(buffer);
    return header ? header->headerSize.value() : 0;
}

int CoreGetAdapterLockDownState(const SDMDevice* port, SYSTEM_LOCKDOWN_INFO* info) {
    const auto refuse = [](int result, const char* reason) {
        CoreDebug("CoreGetAdapterLockDownState: %s", reason);
        return result;
    };
    if (!info) return refuse(kCoreFailure, "Invalid parameter");
    if (!port) return refuse(kCoreFailure, "Adapter not found (Invalid handle)!");
    if (!CoreIsDriverWithLockdownSupport(port)) {
        return refuse(kCoreDriverWithoutLockdown, "Driver not support lockdown feature!");
    }
    const SD_UINT32 status = SDGetAdapterLockdownState(port->DeviceHandle, kOnlyPort, info);
    if (status != SD_OK && status != SD_ERR_LOCKDOWN) {
        return refuse(kCoreFirmwareWithoutLockdown, "Firmware not support lockdown feature!");
    }
    if (info->HCPFwLockdown == 0) {
        return refuse(kCoreFirmwareWithoutLockdown, "Risc/Mpi Fw not support lockdown feature!");
    }
    const auto state = [&](uint32_t bit) { return (info->MPIFwLockdown.LockdownSupport & bit) != 0 ? "on" : "off"; };
    CoreDebug("CoreGetAdapterLockDownState: Config disable %s, firmware update disable %s, MPI disable %s",
              state(kConfigLockdown), state(kFirmwareUpdateLockdown), state(kMpiLockdown));
    return kSuccess;
}

int CoreGetSCMRProfile(SDMDevice* port, SCMRProfile* profile) {
    if (const int result = PrepareForProfile(port, profile, __func__); result != kSuccess) return result;
    profile->DisableScm = static_cast<uint8_t>(NvramValue(*port, NVRAMVarDisableScm));
    if (!DriverHasProfiles(*port, __func__)) return kCoreFailure;

    const SD_UINT32 source = NvramValue(*port, NVRAMVarScmrDriverDefault);
    if (source == kProfileFromNvram) {
        profile->ControlFlag = kProfileFromNvram;
        profile->Profile = static_cast<uint8_t>(NvramValue(*port, NVRAMVarScmrProfile));
        return kSuccess;
    }
    SCMHOSTCONFIG request{.Controls = SD_SCM_GET_PROFILE};
    if (source != kProfileFromDriver || !SendProfileRequest(*port, request, __func__)) return kCoreFailure;
    profile->ControlFlag = request.Profile.SCMRControlFlags & kProfileFromNvram;
    profile->Profile = request.Profile.SCMRProfile;
    return kSuccess;
}

int CoreSetSCMRProfile(SDMDevice* port, const SCMRProfile* profile) {
    if (const int result = PrepareForProfile(port, profile, __func__); result != kSuccess) return result;
    SCMHOSTCONFIG request{.Controls = SD_SCM_SET_PROFILE};
    request.Profile.SCMRControlFlags = profile->ControlFlag;
    request.Profile.SCMRProfile = profile->Profile;
    if (!DriverHasProfiles(*port, __func__) || !SendProfileRequest(*port, request, __func__)) return kCoreFailure;

    NvramImage& nvram = port->DeviceCurrentNVRAM;
    SDSetVariableValue(port->DeviceHandle, nvram.data(), NVRAMVarScmrDriverDefault, profile->ControlFlag);
    SDSetVariableValue(port->DeviceHandle, nvram.data(), NVRAMVarScmrProfile, profile->Profile);
    const SD_UINT32 status =
        SDUpdateNVRam(port->DeviceHandle, SD_RESET_DISABLED, SD_NVRAM_MODE_UPDATE, nvram.data(), nvram.size());
    if (status != SD_OK) {
        CoreDebug("CoreSetSCMRProfile: SDUpdateNVRam() return 0x%x (%s)", status, SDGetErrorString(status));
        return kCoreFailure;
    }
    if (CoreGetHCPType(port) < kChipVesper) return kSuccess;
    // The write went to the copy that is not in use, where nothing would ever read it. When switching to it fails
    // the result is -1, though the NVRAM was written: the profile is not in force.
    SD_ACTIVE_REGIONS regions{};
    return CoreUpdateAuxImageStatus(port, regions, true, kAuxVpdNvram) == kSuccess ? kSuccess : kCoreFailure;
}

SD_UINT32 CoreUpdateVersionInI2cVpdOverAll(int handle, uint16_t portNumber, std::string_view flashVersion,
                                           std::string_view date, uint32_t region) {
    if (region != kRegionVpd0 || flashVersion.empty()) return SD_OK;
    // The record has room for 35 characters and its NUL; a longer text is cut rather than written past it.
    std::array<char, kI2cVersionSize> record{};
    support::SetFieldText(
        record, support::Format("V:%s,D:%s,A:Y,T:M", std::string(flashVersion).c_str(), std::string(date).c_str()));
    const SD_UINT32 status = SDWriteSFPData(handle, portNumber, SD_SFP_ADDRESS_A0, record.data(), record.size(),
                                            kI2cVersionAddress, kI2cVersionOptions, nullptr);
    CoreDebug("CoreUpdateVersionInI2cVpdOverAll: Write of %s returns 0x%x", record.data(), status);
    return status != SD_OK ? status : AnnounceI2cVersion(handle, portNumber);
}

SD_UINT32 CoreHandleVersionInI2cVpdOverAll(int handle, uint32_t region, std::string_view flashVersion,
                                           std::string_view date) {
    return CoreUpdateVersionInI2cVpdOverAll(handle, kOnlyPort, flashVersion, date, region);
}

int CoreGetDumpDataSize(const SDMDevice* port, MutableByteView nameBuffer, int32_t& size) {
    if (!port || !nameBuffer.data()) return kCoreFailure;
    SD_UINT32 reported = SizeOf(nameBuffer);
    const SD_UINT32 status = SDGetFwDump(port->DeviceHandle, kOnlyPort, nameBuffer.data(), &reported);
    CoreDebug("CoreGetDumpDataSize: BufferSize = %d, result = (0x%x) (%s)", reported, status, SDGetErrorString(status));
    switch (status) {
        case SD_ERR_FW_DUMP_FILE: CopyDumpFileForClient(nameBuffer); [[fallthrough]];
        case SD_OK:
        case SD_ERR_BUFFER_TOO_SMALL: size = static_cast<int32_t>(reported); break;
        case SD_ERR_ADAPTER_NOT_READY: size = -1; break;
        default: return kCoreFailure;
    }
    return static_cast<int>(status);
}

SD_UINT32 CoreGetFirmwareDumpData(const SDMDevice* port, MutableByteView buffer, uint32_t dumpType) {
    if (!port) return SD_ERR_DEVICE_NOT_FOUND;
    if (!buffer.data()) return SD_ERR_INVALID_REQUEST;
    std::ranges::fill(buffer, 0);
    if (dumpType >= kDumpTypeMpi) return dumpType == kDumpTypeMpi ? SD_ERR_NOT_SUPPORTED : SD_ERR_DEVICE_NOT_FOUND;

    SD_UINT32 size = SizeOf(buffer);
    const SD_UINT32 status = SDGetFwDump(port->DeviceHandle, kOnlyPort, buffer.data(), &size);
    CoreDebug("GerFirmwareDumpData: SDGetFwDump() returns 0x%x (%s)", status, SDGetErrorString(status));
    return status;
}

int CoreGetMpiFwDump(const SDMDevice* /*port*/, std::string_view /*name*/) { return kCoreFailure; }

SD_UINT32 CoreGetMpiFwDumpSize(const SDMDevice* /*port*/, MutableByteView /*buffer*/, int32_t& /*size*/) {
    return SD_ERR_NOT_SUPPORTED;
}

SD_UINT32 CoreSendElsEcho(int handle, uint16_t portNumber, const DESTINATIONADDRESS& destination, ByteView request,
                          MutableByteView response, uint32_t& responseSize) {
    if (!request.data()) return SD_OK;
    LogEchoRows("pRequestData", request);
    responseSize = SizeOf(response);
    const SD_UINT32 status = SDSendElsPassThru(handle, portNumber, &destination, request.data(), SizeOf(request),
                                               response.data(), &responseSize, kElsEcho);
    if (status != SD_OK) {
        CoreDebug("CoreSendElsEcho:  Error Status %08X (%s)\n", status, SDGetErrorString(status));
        return status;
    }
    CoreDebug("CoreSendElsEcho:  (*pRespDataSize) %d\n", responseSize);
    LogEchoRows("pRespData", response.clamp(0, responseSize));
    return SD_OK;
}

SD_UINT32 CoreGetElsEchoPath(int handle, uint16_t portNumber, const DESTINATIONADDRESS& destination, ByteView request,
                             MutableByteView response, uint32_t& responseSize) {
    responseSize = SizeOf(response);
    const SD_UINT32 status = SDSendElsEcho(handle, portNumber, &destination, request.data(), SizeOf(request),
                                           response.data(), &responseSize);
    if (status != SD_OK) {
        CoreDebug("CoreGetElsEchoPath:  Error Status %08X\n", status);
    } else {
        CoreDebug("CoreGetElsEchoPath:  (*pRespDataSize) %d\n", responseSize);
    }
    return status;
}

uint32_t CoreCalcLunSize(uint64_t maxLogicalBlockAddress, uint32_t bytesPerBlock) {
    if (bytesPerBlock == 0) return 0;
    if (bytesPerBlock <= kLargestSmallBlock) {
        return static_cast<uint32_t>(maxLogicalBlockAddress / (kMegabyte / bytesPerBlock));
    }
    // Dividing 1 MiB by a block of more than 65535 bytes first, as for smaller blocks, would give 0 for blocks under
    // 1 MiB and drop the rest of larger ones. So the size is the address times the block size, in MiB: 80 blocks of
    // 128 KiB give 10. The product may wrap: that loses only bits above the 32 that are kept.
    return static_cast<uint32_t>(maxLogicalBlockAddress * bytesPerBlock / kMegabyte);
}

}  // namespace mgapi
