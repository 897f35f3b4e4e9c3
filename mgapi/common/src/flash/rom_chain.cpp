#include "mgapi/common/src/flash/rom_chain.hpp"

#include <algorithm>
#include <array>

#include "formats/boot_images.hpp"
#include "mgapi/common/src/flash/fcode_efi_image.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using formats::RomChainEnd;
using formats::RomImage;
using support::ByteView;
using support::MutableByteView;

/// Keeps what is read or written for one image out of the image that follows it.
template <typename View>
View BytesOfImage(View chain, const RomImage& image) {
    return image.data.isLast() ? chain.clamp(image.offset) : chain.clamp(image.offset, image.data.imageBytes());
}

class ChainStamper {
public:
    ChainStamper(const RomImageRules& rules, BootFunction function, const RomIdentity& adapter)
        : rules_(rules), adapter_(adapter), iscsi_(function == BootFunction::Iscsi) {}

    int run(MutableByteView chain) const {
        rules_.log("%s: Entry for %s!", routine(), chipName_.c_str());
        const int status = stampImages(chain);
        rules_.log("%s:.......Exit!", routine());
        return status;
    }

private:
    const char* routine() const { return iscsi_ ? "UpdateiSCSIPciHeaders" : "UpdateAllPciHeaders"; }

    int stampImages(MutableByteView chain) const {
        const formats::RomChain walk = WalkBootImages(chain);
        for (const RomImage& image : walk.images) {
            if (const int status = stampImage(BytesOfImage(chain, image), image.data.codetype)) return status;
        }
        rules_.log("%s: %s", routine(), walk.isWhole() ? "Last Image Udpated" : "Invalid PCI header!");
        // A chain that breaks off fails for either function, also when the images before the break were stamped.
        return walk.isWhole() ? kSuccess : kRomSignatureInvalid;
    }

    int stampImage(MutableByteView image, uint8_t codeType) const {
        switch (codeType) {
            case formats::kCodeTypeBios: return stampBios(image);
            case formats::kCodeTypeEfi:
                return stamped(rules_.stampEfi(image, chipName_, 0),
                               "UUpdateAllPciHeaders: Unable to update EFI boot code");
            case formats::kCodeTypeFCode:
                return stamped(rules_.stampFCode(image, chipName_, 0),
                               "UpdateAllPciHeaders: Unable to update FCode boot code");
            default: rules_.log("%s: Not Updating PXE Image", routine()); return kSuccess;
        }
    }

    int stampBios(MutableByteView image) const {
        const auto stamp = iscsi_ ? rules_.stampIscsiBios : rules_.stampBios;
        const int status = stamp(adapter_.subsysDeviceId, adapter_.subsysVendorId, image, adapter_.model, chipName_, 0);
        if (status != kSuccess) return stamped(status, "UpdateAllPciHeaders: Unable to update BIOS boot code");
        // The checksum step says only whether it could store the sum; an image whose length leaves no room for it
        // (0, or past the buffer) is refused as one whose checksum is wrong, 12, rather than passed with a stale one.
        if (!formats::SealBiosImage(image, formats::BiosChecksumRule::SkipSecondLastByte)) {
            rules_.log("%s: Unable to Compute Checksum for BIOS", routine());
            return kImageChecksumWrong;
        }
        const int fit = rules_.checkBios(image, formats::ChipDigitsIn(chipName_), 0);
        rules_.log("%s: %s", routine(),
                   fit == kSuccess ? "BIOS image header/data updated successfully." : "Unable to Validate for BIOS");
        return fit;
    }

    int stamped(int status, const char* failureText) const {
        if (status != kSuccess)
            rules_.log("%s", iscsi_ ? "UpdateiSCSIPciHeaders: [ERROR] ERROR_UNKNOWN_HBA" : failureText);
        return status;
    }

    const RomImageRules& rules_;
    const RomIdentity& adapter_;
    const bool iscsi_;
    const std::string chipName_ = formats::ChipNameOf(adapter_.deviceId);
};

const char* CheckName(BootFunction function) {
    switch (function) {
        case BootFunction::Nic: return "ValidateNICPciHeaders";
        case BootFunction::NicPartition: return "ValidateNICPartitionHeaders";
        case BootFunction::Fcoe: return "ValidateFCoEPciHeaders";
        default: return "ValidateiSCSIPciHeaders";
    }
}

/// Only an EFI image for another chip is refused.
bool AcceptsNicImage(const RomImageRules& rules, ByteView image, const Pci_Data_t& data, uint16_t deviceId) {
    if (data.codetype == formats::kCodeTypeEfi) {
        const bool foreign = rules.checkEfi(image, formats::ChipDigitsOf(deviceId), 0) == kSubsystemIdMismatch;
        if (foreign) rules.log("ValidateNICPciHeaders: Invalid SSID");
        return !foreign;
    }
    constexpr std::array kAccepted{"ValidateNICPciHeaders: NIC/BIOS Image OK",
                                   "ValidateNICPciHeaders: NIC/FCODE Image OK",
                                   "ValidateNICPciHeaders: NIC/PXE Image OK"};
    if (data.did == deviceId) rules.log("%s", kAccepted.at(data.codetype));
    return true;
}

/// An EFI or FCode image for another chip passes, since stamping replaces its device id.
bool AcceptsStorageImage(const RomImageRules& rules, const char* routine, ByteView image, const Pci_Data_t& data,
                         uint16_t deviceId) {
    const std::string digits = formats::ChipDigitsOf(deviceId);
    rules.log("%s: Image of code type %d", routine, data.codetype);
    int status = kSuccess;
    if (data.codetype == formats::kCodeTypeEfi) status = rules.checkEfi(image, digits, 0);
    if (data.codetype == formats::kCodeTypeFCode) status = rules.checkFCode(image, digits, kPciFCode, 0);
    if (data.codetype == formats::kCodeTypeBios && rules.checksBiosOfChain) status = rules.checkBios(image, digits, 0);

    if (status != kImageChecksumWrong && status != kImageDoesNotFit) return true;
    rules.log("%s: %s", routine,
              status == kImageChecksumWrong ? "[ERROR] ERROR_MISMATCH_CHECKSUM" : "[ERROR] ERROR_INVALID_SSID");
    return false;
}

const char* DataImageText(uint16_t deviceId) {
    switch (deviceId) {
        case formats::kVpdDataImageId: return "(VPD data)";
        case formats::kFirmware2200ImageId: return "(2200 firmware)";
        case formats::kFirmware2300ImageId: return "(2300 firmware)";
        default: return "";
    }
}

}  // namespace

formats::RomChain WalkBootImages(ByteView chain) {
    formats::RomChain walk = formats::WalkRomChain(chain);
    if (walk.end == RomChainEnd::ZeroLength || walk.end == RomChainEnd::Truncated) walk.images.pop_back();
    const auto other = std::ranges::find_if_not(walk.images, IsBootImage, &RomImage::data);
    if (other != walk.images.end()) {
        walk.images.erase(other, walk.images.end());
        walk.end = RomChainEnd::NoDataSignature;
    }
    return walk;
}

int PersonaliseChain(const RomImageRules& rules, BootFunction function, MutableByteView chain,
                     const RomIdentity& adapter) {
    return ChainStamper(rules, function, adapter).run(chain);
}

bool CheckChain(const RomImageRules& rules, BootFunction function, ByteView chain, uint16_t deviceId) {
    const formats::RomChain walk = WalkBootImages(chain);
    const auto accepts = [&](const RomImage& image) {
        const ByteView bytes = BytesOfImage(chain, image);
        if (function == BootFunction::NicPartition) return true;
        if (function == BootFunction::Nic) return AcceptsNicImage(rules, bytes, image.data, deviceId);
        return AcceptsStorageImage(rules, CheckName(function), bytes, image.data, deviceId);
    };
    if (!std::ranges::all_of(walk.images, accepts)) return false;
    if (!walk.isWhole()) rules.log("%s: Last Image not found", CheckName(function));
    return walk.isWhole();
}

void LogDataStructure(ImageLog log, const Pci_Data_t& data, int index) {
    constexpr std::array kCodeTypes{"(Intel X86 PC compatible)", "(PCI Open firmware)", "(HP PA RISC)", "(EFI driver)"};
    log("Image %d  %s", index, data.isLast() ? "(Last)" : "(More)");
    log("Signature %.4s", reinterpret_cast<const char*>(data.signature));
    log("Vendor Id %04X", data.vid.value());
    log("Device Id %04X %s", data.did.value(), DataImageText(data.did));
    log("Revision  %02d.%02d", data.majorVersion(), data.minorVersion());
    log("Length    %ld bytes", static_cast<long>(data.imageBytes()));
    log("Code Type %02X  %s", data.codetype, data.hasKnownCodeType() ? kCodeTypes[data.codetype] : "");
}

const char* ReadRomHeaders(FILE* file, Pci_Header_t& header, Pci_Data_t& data, long start) {
    if (!file || std::fseek(file, start, SEEK_SET) != 0) return "Failed to wind file to header!";
    if (std::fread(&header, sizeof header, 1, file) != 1) return "Failed to read header from file!";
    if (!support::BytesOf(header).matches(0, formats::kRomSignature)) return "Failed to recognize header signature!";
    if (std::fseek(file, start + header.dataoffset, SEEK_SET) != 0) return "Failed to wind file to data!";
    if (std::fread(&data, sizeof data, 1, file) != 1) return "Failed to read data from file!";
    if (!support::BytesOf(data).matches(0, formats::kPciDataSignature)) return "Failed to recognize data signature!";
    return nullptr;
}

}  // namespace mgapi
