// Checks and personalises a whole chain of option-ROM images. The update procedures (pci_rom.hpp) and the
// flash-update engine (cvfu/pci_headers.hpp) take the same steps, each with its own routines for a single image.
#pragma once

#include <cstdio>
#include <string_view>

#include "formats/pci_rom.hpp"
#include "mgapi/common/src/flash/image_context.hpp"

namespace mgapi {

using formats::Pci_Data_t;
using formats::Pci_Header_t;

/// One updater's routines for a single image.
struct RomImageRules {
    using StampBios = int (*)(uint32_t subsysDeviceId, uint32_t subsysVendorId, support::MutableByteView data,
                              std::string_view model, std::string_view chipName, size_t offset);
    using Stamp = int (*)(support::MutableByteView data, std::string_view chipName, size_t offset);
    using Check = int (*)(support::ByteView data, std::string_view chipDigits, size_t offset);

    ImageLog log;
    StampBios stampBios;
    StampBios stampIscsiBios;
    Stamp stampEfi;
    Stamp stampFCode;
    Check checkBios;
    Check checkEfi;
    int (*checkFCode)(support::ByteView data, std::string_view chipDigits, int busType, size_t offset);
    /// Whether the check of an FCoE or iSCSI chain tests its BIOS images, or only logs them.
    bool checksBiosOfChain;
};

/// The PCI function whose boot code a chain is.
enum class BootFunction { Nic, NicPartition, Fcoe, Iscsi };

struct RomIdentity {
    uint32_t subsysVendorId;
    uint32_t subsysDeviceId;
    uint16_t deviceId;
    std::string_view model;
};

/// Whether the image holds a driver of one of the four known code types.
inline bool IsBootImage(const Pci_Data_t& data) { return data.isDriver() && data.hasKnownCodeType(); }

/// The chain as far as it consists of boot images whose lengths can be followed.
formats::RomChain WalkBootImages(support::ByteView chain);

/// Stamps every image of an FCoE, Fibre Channel or iSCSI chain. Returns 0, kRomSignatureInvalid for a chain that
/// breaks off, or the status of the step that failed.
int PersonaliseChain(const RomImageRules& rules, BootFunction function, support::MutableByteView chain,
                     const RomIdentity& adapter);

/// Whether the chain is whole and has no image that the function's check refuses.
bool CheckChain(const RomImageRules& rules, BootFunction function, support::ByteView chain, uint16_t deviceId);

void LogDataStructure(ImageLog log, const Pci_Data_t& data, int index);

/// Reads both headers of the image at `start`. Returns null, or the text that says what failed.
const char* ReadRomHeaders(FILE* file, Pci_Header_t& header, Pci_Data_t& data, long start);

}  // namespace mgapi
