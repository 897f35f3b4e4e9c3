// The PCI option-ROM header routines of the update procedures. To walk a chain, use `formats::WalkRomChain`.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "mgapi/common/src/flash/rom_chain.hpp"

namespace mgapi {

inline bool CompareSignature(support::ByteView bytes, std::string_view signature) {
    return bytes.matches(0, signature);
}

/// The offset of the image's PCI data structure; 0 for an image too short to hold it.
uint16_t GetDataOffset(support::ByteView image);

/// Copies both headers. False unless they have their signatures and the image is a BIOS, FCode, PXE or EFI driver.
bool GetHeaderAndData(support::ByteView image, Pci_Header_t& header, Pci_Data_t& data);

/// Reads both headers of the image at `offset` of a file; false, with an error in the log, without them.
bool GetFileImageHeader(FILE* file, Pci_Header_t& header, Pci_Data_t& data, long offset);

inline size_t GetImageLength(const Pci_Data_t& data) { return data.imageBytes(); }
inline bool IsBiosImage(const Pci_Data_t& data) { return data.codetype == formats::kCodeTypeBios; }
inline bool IsFcodeImage(const Pci_Data_t& data) { return data.codetype == formats::kCodeTypeFCode; }
inline bool IsPXEImage(const Pci_Data_t& data) { return data.codetype == formats::kCodeTypePxe; }
inline bool IsEfiImage(const Pci_Data_t& data) { return data.codetype == formats::kCodeTypeEfi; }
inline bool IsLastImage(const Pci_Data_t& data) { return data.isLast(); }

/// The offset behind the chain's last image; empty for a chain that breaks off.
std::optional<size_t> GetBootCodeEnd(support::ByteView chain);

void PrintDataStructure(const Pci_Data_t& data, int index);

/// Stamps the adapter's identity into every image but PXE ones. Returns 0, kRomSignatureInvalid for a chain that
/// breaks off, or the status of the step that failed.
int UpdateAllPciHeaders(support::MutableByteView chain, uint32_t ssvid, uint32_t ssdid, uint16_t deviceID,
                        std::string_view model);
int UpdateiSCSIPciHeaders(support::MutableByteView chain, uint32_t ssvid, uint32_t ssdid, uint16_t deviceID,
                          std::string_view model);

// Whether the chain is whole and fit for the function with that PCI device id.
bool ValidateNICPciHeaders(support::ByteView chain, uint16_t deviceId);
bool ValidateFCoEPciHeaders(support::ByteView chain, uint16_t deviceId);
bool ValidateiSCSIPciHeaders(support::ByteView chain, uint16_t deviceId);
bool ValidateNICPartitionPciHeaders(support::ByteView chain, uint16_t deviceId);

}  // namespace mgapi
