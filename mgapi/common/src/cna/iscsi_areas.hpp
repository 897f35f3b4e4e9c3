// The flash areas of a converged adapter's iSCSI function: their images, checksums and validity, the iSCSI names and
// MAC addresses that come from the board configuration, and the port's iSCSI boot mode.
//
// An empty view stands for a missing image: the checks then fail and the derivations change nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/bytes.hpp"
#include "support/endian.hpp"

namespace mgapi {

struct SDMDevice;

/// The start of the parameter region (0x65). The bytes not named belong to the data that the data file fills.
struct iscsi_parameters {
    uint8_t unused_0[464];
    uint8_t MAC_0[6];  ///< port 1's iSCSI MAC address
    uint8_t unused_1[554];
    uint8_t unused_2[464];
    uint8_t MAC_1[6];  ///< port 2's
    uint8_t unused_3[552];
    support::le16 checksum;
};
static_assert(sizeof(iscsi_parameters) == 2048);

inline constexpr size_t kIscsiParametersSize = sizeof(iscsi_parameters);
inline constexpr size_t kIscsiParametersChecksum = offsetof(iscsi_parameters, checksum);
inline constexpr size_t kIscsiParametersMac0 = offsetof(iscsi_parameters, MAC_0);
inline constexpr size_t kIscsiParametersMac1 = offsetof(iscsi_parameters, MAC_1);
static_assert(kIscsiParametersChecksum == 2046 && kIscsiParametersMac0 == 464 && kIscsiParametersMac1 == 1488);

/// A port's iSCSI boot settings: its flags word, whose high byte is the boot mode.
struct iscsi_bootinfo {
    uint16_t ISCSIFlags = 0;
    uint16_t unused = 0;
    uint8_t ISCSIMode = 0;  ///< 0 to 4
    uint8_t FCBFSEnabled = 0;
    uint8_t reserved[128] = {};
};

/// The factory defaults (region 0x6F).
inline constexpr uint32_t kIscsiFactoryDefaultsSignature = 0x5555AAAA;
inline constexpr size_t kIscsiFactoryDefaultsSize = 0x1820;

struct IscsiSet {
    uint8_t ACB[256];
    char IQN_name[224];
    uint8_t reserved[36];
    uint8_t IPv6[252];
};
static_assert(sizeof(IscsiSet) == 768);

/// Eight sets: port n's own and its secondary set ("ns"), for ports 1 to 4.
struct iSCSI_Factory_Defaults {
    support::le32 signature;
    support::le32 checksum;
    support::le32 headerSize;
    support::le32 dataSize;
    support::le16 port_0_Offset, port_1_Offset, port_2_Offset, port_3_Offset;
    support::le16 SSVID;
    support::le16 SSDID;
    uint8_t versionSubminor, versionMinor, versionMajor;
    uint8_t reserved0;
    IscsiSet sets[8];
};
static_assert(sizeof(iSCSI_Factory_Defaults) == kIscsiFactoryDefaultsSize);
static_assert(offsetof(iSCSI_Factory_Defaults, sets) + offsetof(IscsiSet, IQN_name) == 288);

/// The 16-bit checksum of a parameter image, stored at its byte 2046 after that field is cleared.
uint16_t ComputeIscsiParametersChecksum(support::MutableByteView image);
/// The sum of the image's words, checksum included: 0 for a sound image.
uint16_t ValidateIscsiParametersChecksum(support::ByteView image);

/// The 32-bit checksum of a factory-defaults image, stored at its byte 4 after that field is cleared.
uint32_t ComputeIscsiFactoryDefaultsChecksum(support::MutableByteView image);
uint32_t ComputeTundraIscsiFactoryDefaultsChecksum(support::MutableByteView image);
/// The sum of the image's words, checksum included: 0 for a sound image.
uint32_t ValidateIscsiFactoryDefaultsChecksum(support::ByteView image);
uint32_t ValidateTundraIscsiFactoryDefaultsChecksum(support::ByteView image);

/// 1 when the image has its signature and the board's PCI function 4 subsystem ids, else 0.
int IsIscsiFactoryDefaultsValid(support::ByteView iscsi_fd_ptr, support::ByteView brd_cfg_flash);
int IsTundraIscsiFactoryDefaultsValid(support::ByteView iscsi_fd_ptr, support::ByteView brd_cfg_flash);
/// Log the image and return 1; the Tundra check returns 0 for a missing image.
int IsIscsiParametersValid(support::ByteView iscsi_para_ptr, support::ByteView brd_cfg_flash);
int IsTundraIscsiParametersValid(support::ByteView iscsi_para_ptr, support::ByteView brd_cfg_flash);

/// Writes the names of ports 1 and 2 and of their secondary sets, made from the board's MAC addresses 4 and 5.
void DeriveIqnInfoFromBrdConfig(support::MutableByteView iscsi_fd_ptr, support::ByteView brd_cfg_flash);
void DeriveIqnInfoFromTundraBrdConfig(support::MutableByteView iscsi_fd_ptr, support::ByteView brd_cfg_flash);
/// Ports 1 and 2 get the board's MAC addresses 4 and 5.
void DeriveMacIscsiMacAddressesFromBrdConfig(support::MutableByteView ipara, support::ByteView brd_cfg_ptr);
void DeriveTundraMacIscsiMacAddressesFromBrdConfig(support::MutableByteView ipara, support::ByteView brd_cfg_ptr);

/// The control block's size per port.
uint32_t GetFCBSizeFromISCSIFactoryDefault(support::ByteView iscsi_fd_ptr);
/// Leave the control block as the caller filled it: its blocks are larger than the step copies.
void PopulateIFCBfromIscsiFactoryDefaults(support::ByteView iscsi_fd_ptr, support::MutableByteView iscsiIFCB,
                                          uint32_t iscsiRegSize);
/// Returns kSuccess, or kFailure without copying.
int PopulateTundraIFCBfromIscsiFactoryDefaults(support::ByteView iscsi_fd_ptr, support::MutableByteView iscsiIFCB);

/// The port's iSCSI boot mode, 0 to 4; 0 when it does not boot so. Returns 0, kAdapterNotFound, kAdapterUnsupported,
/// kOutOfMemory or the failure of the region read, with `bootMode` unchanged.
int GetiSCSIBootConfigInfo(SDMDevice* device, uint8_t& bootMode);

}  // namespace mgapi
