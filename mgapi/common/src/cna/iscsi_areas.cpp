/*
 * Works on iSCSI factory defaults and parameters held in memory: compares them with the board
 * configuration, derives names and MAC addresses from it and computes checksums; it also reads a
 * port's boot mode from flash. Shared helpers take a ConvergedBoardLayout, and thin public
 * wrappers pick Brd_Cfg_t or Tundra_Brd_Cfg_t for them. The Derive functions change an image
 * without updating its checksum, so the matching Compute function has to run after them.
 */
#include "mgapi/common/src/cna/iscsi_areas.hpp"

#include <algorithm>
#include <string>

#include "formats/iscsi_boot.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/converged_board.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::le16;
using support::le32;
using support::MutableByteView;
using Layout = ConvergedBoardLayout;

constexpr size_t kFactoryDefaultsChecksum = offsetof(iSCSI_Factory_Defaults, checksum);
constexpr uint32_t kControlBlockBytesPerPort = 0x600;
/// The most that the Tundra populate step copies at once.
constexpr uint32_t kLargestControlBlockCopy = 256;

// The board's MAC addresses that name ports 1 and 2.
constexpr size_t kPort1Mac = 4;
constexpr size_t kPort2Mac = 5;

/// The dated, reversed domain between "iqn." and the colon of the names that the factory defaults get.
constexpr const char* kNamingAuthorityKey = "node.iscsi.naming.authority";
constexpr const char* kDefaultNamingAuthority = "2006-03.com.corvan";

std::string MacText(const MacAddress& mac, const char* separator) { return support::HexText(mac, separator); }

// Checks identity, not integrity: signature, vendor and device must match, and the first mismatch
// ends the check with 0. The checksum is only logged; ValidateIscsiFactoryDefaultsChecksum tests
// it. `end` closes the error messages, whose ending differs between the two board families.
int FactoryDefaultsValid(const Layout& layout, ByteView image, ByteView board, const char* end) {
    const auto defaults = image.read<iSCSI_Factory_Defaults>();
    if (!defaults || board.empty()) return 0;
    const uint32_t ids = layout.boardIds(board);
    // The ids come packed, vendor in the low half and device in the high: 0x12345678 gives vendor
    // 0x5678 and device 0x1234.
    const uint16_t boardVendor = ids & 0xFFFF;
    const uint16_t boardDevice = ids >> 16;
    TcliDebug("[INFO] Signature %08X, checksum %08X, SSDID %04X, SSVID %04X, version %u.%u.%u", +defaults->signature,
              +defaults->checksum, +defaults->SSDID, +defaults->SSVID, defaults->versionMajor, defaults->versionMinor,
              defaults->versionSubminor);
    TcliDebug("[INFO] Board SSVID %04X, SSDID %04X", boardVendor, boardDevice);
    if (defaults->signature != kIscsiFactoryDefaultsSignature) {
        TcliDebug("[ERROR] Invalid Signature %08X%s", +defaults->signature, end);
        return 0;
    }
    if (defaults->SSVID != boardVendor) {
        TcliDebug("[ERROR] Invalid SSVID %04X%s", +defaults->SSVID, end);
        return 0;
    }
    if (defaults->SSDID != boardDevice) {
        TcliDebug("[ERROR] Invalid SSDID %04X%s", +defaults->SSDID, end);
        return 0;
    }
    return 1;
}

// The result says only that both MAC addresses and the checksum lie inside the image and that the
// board image is not empty. Their values go to the log and are not compared.
int ParametersValid(const Layout& layout, ByteView image, ByteView board) {
    const auto mac0 = image.read<MacAddress>(kIscsiParametersMac0);
    const auto mac1 = image.read<MacAddress>(kIscsiParametersMac1);
    const auto checksum = image.read<le16>(kIscsiParametersChecksum);
    if (!mac0 || !mac1 || !checksum || board.empty()) return 0;
    const uint32_t ids = layout.boardIds(board);
    TcliDebug("[INFO] MAC-0 %s, MAC-1 %s, checksum %04X, board SSVID %04X, SSDID %04X", MacText(*mac0, ":").c_str(),
              MacText(*mac1, ":").c_str(), +*checksum, ids & 0xFFFF, ids >> 16);
    return 1;
}

// The built-in default stands when the configuration file cannot be opened.
std::string NamingAuthority() {
    std::string authority = kDefaultNamingAuthority;
    if (PreferenceFile file = OpenConfigFile()) TCLIPrefGetProperty(file.get(), kNamingAuthorityKey, authority);
    return authority;
}

// Overwrites the four names in the caller's image, or does nothing if either view is too short.
// The old checksum stays in place, so ComputeIscsiFactoryDefaultsChecksum must follow.
void DeriveNames(const Layout& layout, MutableByteView image, ByteView board) {
    if (image.size() < sizeof(iSCSI_Factory_Defaults) || board.size() < layout.size) return;
    for (size_t i = 0; i < Layout::kMacAddresses; ++i)
        TcliDebug("[INFO] MAC-%zu : %s", i, MacText(layout.macAddress(board, i), ":").c_str());
    auto* defaults = reinterpret_cast<iSCSI_Factory_Defaults*>(image.data());
    TcliDebug("[INFO] File version %u.%u.%u", defaults->versionMajor, defaults->versionMinor,
              defaults->versionSubminor);

    const std::string authority = NamingAuthority();
    struct Name {
        size_t set, mac;
        const char* suffix;
        const char* log;
    };
    // Each port owns two neighbouring sets that share its MAC address: 0 and 1 for port 1, 2 and 3
    // for port 2. Only the suffix keeps the two names of a port apart.
    constexpr Name kNames[] = {{0, kPort1Mac, "4", "[INFO] IQN Port 1 : %s\n"},
                               {1, kPort1Mac, "4s", "[INFO] IQN Port 1s: %s\n"},
                               {2, kPort2Mac, "5", "[INFO] IQN Port 2 : %s\n"},
                               {3, kPort2Mac, "5s", "[INFO] IQN Port 2s: %s\n"}};
    for (const Name& name : kNames) {
        // With authority 2001-04.com.example and MAC address 00:11:22:33:44:55, set 0 gets
        // iqn.2001-04.com.example:hcp8214.001122334455.4 and set 1 the same with 4s at the end.
        const std::string text = support::Format("iqn.%s:hcp8214.%s.%s", authority.c_str(),
                                                 MacText(layout.macAddress(board, name.mac), "").c_str(), name.suffix);
        support::SetFieldText(defaults->sets[name.set].IQN_name, text);
        TcliDebug(name.log, text.c_str());
    }
}

// Both sizes are tested before the first write, so a short view leaves both addresses as they
// were. ComputeIscsiParametersChecksum must run afterwards, since the checksum covers these bytes.
void DeriveMacs(const Layout& layout, MutableByteView image, ByteView board) {
    if (image.size() < kIscsiParametersSize || board.size() < layout.size) return;
    image.write(kIscsiParametersMac0, layout.macAddress(board, kPort1Mac));
    image.write(kIscsiParametersMac1, layout.macAddress(board, kPort2Mac));
}

}  // namespace

uint16_t ComputeIscsiParametersChecksum(MutableByteView image) {
    TcliDebug("ComputeIscsiParametersChecksum: iscsiFactoryDefBufferSize: 0x%zx", image.size());
    const MutableByteView area = image.clamp(0, kIscsiParametersSize);
    // The old checksum has to be zero while summing, or it would count towards the new one. If the
    // field does not fit, 0 is returned; 0 is also the checksum of an area that sums to zero, so
    // it does not prove failure.
    if (!area.write(kIscsiParametersChecksum, le16(0))) return 0;
    // Negating the sum makes the whole area add up to zero in 16 bits: a sum of 0x1234 gives
    // 0xEDCC, and the two together 0x10000.
    const auto checksum = static_cast<uint16_t>(0 - support::Sum16(area));
    area.write(kIscsiParametersChecksum, le16(checksum));
    TcliDebug("ComputeIscsiParametersChecksum: checksum: 0x%x", checksum);
    return checksum;
}

// Sums the area with its stored checksum included, so 0 means that they agree and a non-zero value
// is the error, the reverse of the convention in FactoryDefaultsValid.
uint16_t ValidateIscsiParametersChecksum(ByteView image) {
    TcliDebug("ValidateIscsiParametersChecksum: iscsiParametersBufferSize: 0x%zx", image.size());
    const uint16_t sum = support::Sum16(image.clamp(0, kIscsiParametersSize));
    TcliDebug("ValidateIscsiParametersChecksum: sum: 0x%x", sum);
    return sum;
}

// Same scheme as for the parameters, with a 32-bit sum and field: a sum of 1 stores 0xFFFFFFFF.
// Here too the field must be cleared first.
uint32_t ComputeIscsiFactoryDefaultsChecksum(MutableByteView image) {
    const MutableByteView area = image.clamp(0, kIscsiFactoryDefaultsSize);
    if (!area.write(kFactoryDefaultsChecksum, le32(0))) return 0;
    const uint32_t checksum = 0 - support::Sum32(area);
    area.write(kFactoryDefaultsChecksum, le32(checksum));
    return checksum;
}

// Both board families share one checksum scheme for the factory defaults, so a change to the
// common function reaches both.
uint32_t ComputeTundraIscsiFactoryDefaultsChecksum(MutableByteView image) {
    return ComputeIscsiFactoryDefaultsChecksum(image);
}

uint32_t ValidateIscsiFactoryDefaultsChecksum(ByteView image) {
    return support::Sum32(image.clamp(0, kIscsiFactoryDefaultsSize));
}

uint32_t ValidateTundraIscsiFactoryDefaultsChecksum(ByteView image) {
    return ValidateIscsiFactoryDefaultsChecksum(image);
}

int IsIscsiFactoryDefaultsValid(ByteView iscsi_fd_ptr, ByteView brd_cfg_flash) {
    return FactoryDefaultsValid(Brd_Cfg_t, iscsi_fd_ptr, brd_cfg_flash, ".\n");
}

int IsTundraIscsiFactoryDefaultsValid(ByteView iscsi_fd_ptr, ByteView brd_cfg_flash) {
    return FactoryDefaultsValid(Tundra_Brd_Cfg_t, iscsi_fd_ptr, brd_cfg_flash, "");
}

int IsIscsiParametersValid(ByteView iscsi_para_ptr, ByteView brd_cfg_flash) {
    ParametersValid(Brd_Cfg_t, iscsi_para_ptr, brd_cfg_flash);
    return 1;
}

int IsTundraIscsiParametersValid(ByteView iscsi_para_ptr, ByteView brd_cfg_flash) {
    return ParametersValid(Tundra_Brd_Cfg_t, iscsi_para_ptr, brd_cfg_flash);
}

void DeriveIqnInfoFromBrdConfig(MutableByteView iscsi_fd_ptr, ByteView brd_cfg_flash) {
    DeriveNames(Brd_Cfg_t, iscsi_fd_ptr, brd_cfg_flash);
}

void DeriveIqnInfoFromTundraBrdConfig(MutableByteView iscsi_fd_ptr, ByteView brd_cfg_flash) {
    DeriveNames(Tundra_Brd_Cfg_t, iscsi_fd_ptr, brd_cfg_flash);
}

void DeriveMacIscsiMacAddressesFromBrdConfig(MutableByteView ipara, ByteView brd_cfg_ptr) {
    DeriveMacs(Brd_Cfg_t, ipara, brd_cfg_ptr);
}

void DeriveTundraMacIscsiMacAddressesFromBrdConfig(MutableByteView ipara, ByteView brd_cfg_ptr) {
    DeriveMacs(Tundra_Brd_Cfg_t, ipara, brd_cfg_ptr);
}

// The size is a fixed 0x600 (1536) bytes; the image is not consulted.
uint32_t GetFCBSizeFromISCSIFactoryDefault(ByteView /*iscsi_fd_ptr*/) { return kControlBlockBytesPerPort; }

void PopulateIFCBfromIscsiFactoryDefaults(ByteView iscsi_fd_ptr, MutableByteView /*iscsiIFCB*/,
                                          uint32_t /*iscsiRegSize*/) {
    TcliDebug("PopulateIFCBfromIscsiFactoryDefaults: bytesToCopy=0x%X",
              GetFCBSizeFromISCSIFactoryDefault(iscsi_fd_ptr));
}

int PopulateTundraIFCBfromIscsiFactoryDefaults(ByteView iscsi_fd_ptr, MutableByteView iscsiIFCB) {
    constexpr size_t kPort2ControlBlock = 32768;
    constexpr size_t kPort1Defaults = offsetof(iSCSI_Factory_Defaults, sets);
    constexpr size_t kPort2Defaults = kPort1Defaults + 2 * sizeof(IscsiSet);
    if (iscsi_fd_ptr.empty() || iscsiIFCB.empty()) return kFailure;
    const uint32_t bytesToCopy = GetFCBSizeFromISCSIFactoryDefault(iscsi_fd_ptr);
    if (bytesToCopy > kLargestControlBlockCopy) return kFailure;
    const auto port1 = iscsi_fd_ptr.slice(kPort1Defaults, bytesToCopy);
    const auto port2 = iscsi_fd_ptr.slice(kPort2Defaults, bytesToCopy);
    if (!port1 || !port2 || !iscsiIFCB.writeBytes(0, *port1) || !iscsiIFCB.writeBytes(kPort2ControlBlock, *port2))
        return kFailure;
    return kSuccess;
}

int GetiSCSIBootConfigInfo(SDMDevice* device, uint8_t& bootMode) {
    TcliDebug("GetiSCSIBootConfigInfo: Enter...");
    if (!device) return kAdapterNotFound;
    // The comparison leans on the order of the chip type values: everything up to and including
    // kChip8001 is refused, so where a new type is placed decides whether it reaches the isFCoECNA
    // test.
    if (CoreGetHCPType(device) <= kChip8001 || !isFCoECNA(device)) {
        TcliDebug("Error unsupported HBA!");
        return kAdapterUnsupported;
    }
    support::Bytes region;
    // A non-zero status is returned as it is, with `bootMode` untouched.
    if (const int status = ReadWholeRegion(device, kRegionIscsiParameters, region)) return status;

    const int port = GetPortIndex(device);
    // Port numbers start at 1 and the decoder counts from 0, so port 2 becomes 1. A number below 1
    // becomes kIscsiPorts, past the last index, instead of wrapping to a huge size_t.
    const formats::IscsiBootFlags boot =
        formats::DecodeIscsiBootFlags(region, port >= 1 ? static_cast<size_t>(port - 1) : formats::kIscsiPorts);
    // An unknown port or a mode out of range is logged but is not an error: the function still
    // succeeds and hands out the mode that the decoder gave.
    if (!boot.portKnown) TcliDebug("GetiSCSIBootConfigInfo: physicalPort value out of range 1..4");
    if (boot.modeOutOfRange)
        TcliDebug("GetiSCSIBootConfigInfo: Invalid mode  pBootInfo->ISCSIFlags = 0x%4.4x", boot.flags);
    const iscsi_bootinfo info{.ISCSIFlags = boot.flags, .ISCSIMode = boot.mode};
    bootMode = info.ISCSIMode;
    TcliDebug("GetiSCSIBootConfigInfo: iBootMode=0x%x", info.ISCSIMode);
    TcliDebug("GetiSCSIBootConfigInfo:  exit %d", kSuccess);
    return kSuccess;
}

}  // namespace mgapi
