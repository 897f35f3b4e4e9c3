// The engine's tests of option-ROM images, and its checks and personalisation of whole chains.
#pragma once

#include "mgapi/common/src/flash/pci_rom.hpp"

namespace mgapi {

// What the engine has in common with the update procedures.
inline constexpr auto& cvfuCompareSignature = CompareSignature;
inline constexpr auto& cvfuIsBIOSImage = IsBiosImage;
inline constexpr auto& cvfuIsBiosImage = IsBiosImage;
inline constexpr auto& cvfuIsFcodeImage = IsFcodeImage;
inline constexpr auto& cvfuIsEfiImage = IsEfiImage;
inline constexpr auto& cvfuIsLastImage = IsLastImage;
inline constexpr auto& cvfuGetDataOffset = GetDataOffset;
inline constexpr auto& cvfuGetImageLength = GetImageLength;

inline bool cvfuIsVendorImage(const Pci_Data_t& data) { return data.vid == formats::kCorvanVendorId; }
inline bool cvfuIsDriverImage(const Pci_Data_t& data) { return data.isDriver(); }
/// Here x86 code counts as PXE too.
inline bool cvfuIsPXEImage(const Pci_Data_t& data) { return IsBiosImage(data) || IsPXEImage(data); }
inline uint16_t cvfuGetDataLength(const Pci_Data_t& data) { return data.pcidatalen; }

/// Copies the header once the image starts with the ROM signature, and the data structure that it points to where
/// that lies in the image. True when the latter says "PCIR" and the image is a BIOS, FCode, PXE or EFI driver.
bool cvfuGetHeaderAndData(support::ByteView image, Pci_Header_t& header, Pci_Data_t& data);

// The same tests on a whole image, which must have both signatures.
bool cvfuIsThisPciImage(support::ByteView image);
bool cvfuIsThisBIOSImage(support::ByteView image);
bool cvfuIsThisEFIImage(support::ByteView image);
bool cvfuIsThisFcodeImage(support::ByteView image);
bool cvfuIsThisLastImage(support::ByteView image);
// These two need only the data structure: their callers have tested the ROM signature.
bool cvfuIsThisPXEImage(support::ByteView image);
/// Whether the image is for that device.
bool ValidateBIOS(support::ByteView image, uint16_t deviceID);
/// The image's length in bytes; 0 without its signatures.
size_t ImageSectorLength(support::ByteView image);

/// The offset behind the chain's last image; empty for a chain that breaks off.
std::optional<size_t> cvfuGetBootCodeEnd(support::ByteView chain);

/// Two bytes as a little-endian value; 0 for any other size.
uint16_t cvfu_cvpci_chg_endian(support::ByteView bytes);

/// Stamps the adapter's identity into every image but PXE ones. Returns 0, 22 for a chain that breaks off, or the
/// status of the step that failed.
int cvfuUpdateAllPciHeaders(support::MutableByteView chain, uint32_t ssvid, uint32_t ssdid, uint16_t deviceID,
                            std::string_view model);
int cvfuUpdateiSCSIPciHeaders(support::MutableByteView chain, uint32_t ssvid, uint32_t ssdid, uint16_t deviceID,
                              std::string_view model);

// Whether the chain is whole; a NIC chain must also have no EFI image for another chip.
bool cvfuValidateNICPciHeaders(support::ByteView chain, uint16_t deviceID);
bool cvfuValidateFCoEPciHeaders(support::ByteView chain, uint16_t deviceID);
bool cvfuValidateiSCSIPciHeaders(support::ByteView chain, uint16_t deviceID);
bool cvfuValidateNICPartitionPciHeaders(support::ByteView chain, uint16_t deviceID);

void cvfuPrintDataStructure(const Pci_Data_t& data, int index);

/// Reads both headers of the image at `start` of a file; false, with a line in the log, without them.
bool cvfuGetFileImageHeader(FILE* file, Pci_Header_t& header, Pci_Data_t& data, long start);

/// Carries the adapter's subsystem id and BIOS defaults from `current`, its boot-code region, into each x86 image of
/// `update`. Returns kSuccess, or kFailure for a chain that cannot be followed or a defaults block cut short by the
/// buffer or by its image's end; earlier images keep their changes.
// The two records it reads, known to the core as _CORE_PCI_ROM_HEADER and _CORE_PCI_DATA_STRUCT, are Pci_Header_t
// and Pci_Data_t: one layout for every walk of a chain. No caller of the engine sees them, so they get no second
// name (and names of that form are the compiler's).
int cvfuPreserveHCPDefaults(support::ByteView current, support::MutableByteView update);

}  // namespace mgapi
