#include "mgapi/common/src/flash/image_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "formats/boot_images.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/bios_image.hpp"
#include "mgapi/common/src/flash/fcode_efi_image.hpp"
#include "mgapi/common/src/flash/firmware_image.hpp"
#include "mgapi/common/src/flash/pci_rom.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::MutableByteView;

constexpr uint32_t kDellRiserSubsystemId = 0x170;

/// What became of one image of a chain.
struct ImageVerdict {
    int result;
    /// False for the result of the check after the stamping, which a multi-boot walk lets the next image overrule.
    bool stops;
};

/// Checks the common images of a chain and stamps them for one adapter.
class Personaliser {
public:
    Personaliser(MutableByteView image, const RomIdentity& adapter, int busType)
        : image_(image),
          adapter_(adapter),
          busType_(busType),
          name_(formats::ChipNameOf(adapter.deviceId)),
          digits_(formats::ChipDigitsOf(adapter.deviceId)) {
        if (adapter.subsysDeviceId == kDellRiserSubsystemId && adapter.subsysVendorId == subsystem_vendor::kDell) {
            name_ += 's';
            digits_ += 's';
        }
    }

    int checkAsFirmware() const { return validateFirmware(image_, name_, kRegionFirmware); }
    int checkBios(size_t offset) const { return Validate(image_, digits_, offset); }

    /// Empty for an image that is not a common one. With `mendsChecksum` a BIOS may come with a wrong checksum.
    std::optional<ImageVerdict> treat(const Pci_Data_t& data, size_t offset, bool mendsChecksum) const {
        if (IsBiosImage(data) && isCommonBIOSImage(image_, offset)) return treatBios(offset, mendsChecksum);
        if (IsFcodeImage(data) && isCommonFCodeImage(digits_)) {
            return stampBetweenChecks([&] { return validateFCode(image_, digits_, busType_, offset); },
                                      [&] { return updateImageFCode(image_, name_, offset); });
        }
        if (IsEfiImage(data) && isCommonEFIImage(digits_)) {
            return stampBetweenChecks([&] { return ValidateEFI(image_, digits_, offset); },
                                      [&] { return UpdateImageEFI(image_, name_, offset); });
        }
        TcliDebug("Image of code type %d at 0x%zx is not a common image", data.codetype, offset);
        return std::nullopt;
    }

private:
    static ImageVerdict stampBetweenChecks(auto check, auto stamp) {
        if (const int status = check()) return {status, true};
        if (const int status = stamp()) return {status, true};
        return {check(), false};
    }

    ImageVerdict treatBios(size_t offset, bool mendsChecksum) const {
        const int before = checkBios(offset);
        if (before != kSuccess && !(mendsChecksum && before == kImageChecksumWrong)) return {before, true};
        if (const int status =
                UpdateImage(adapter_.subsysDeviceId, adapter_.subsysVendorId, image_, adapter_.model, name_, offset))
            return {status, true};
        // A checksum that cannot be stored (an image that its buffer cuts short) is a wrong one, not a success.
        if (!ComputeChecksum(true, image_, offset)) return {kImageChecksumWrong, true};
        return {checkBios(offset), false};
    }

    MutableByteView image_;
    RomIdentity adapter_;
    int busType_;
    std::string name_;
    std::string digits_;
};

bool SettlesFirmwareRequest(int result) {
    return result == kFirmwareChecksumWrong || result == kWrongFirmwareImage || result == kFirmwareImageValid;
}

int ChainStatus(const formats::RomChain& chain) {
    if (chain.isWhole()) return kSuccess;
    return chain.end == formats::RomChainEnd::NoDataSignature ? kRomDataSignatureInvalid : kRomSignatureInvalid;
}

/// The images of a file, up to the last one, one without a length, or headers that cannot be read.
std::vector<formats::RomImage> ImagesOfFile(FILE* file) {
    std::vector<formats::RomImage> images;
    formats::RomImage image;
    while (GetFileImageHeader(file, image.header, image.data, static_cast<long>(image.offset))) {
        images.push_back(image);
        // An image without a length would be read again and again; the caller refuses such a chain with 22.
        if (IsLastImage(image.data) || GetImageLength(image.data) == 0) break;
        image.offset = image.end();
    }
    return images;
}

}  // namespace

UpdateOutcome ReadImageFile(const UpdateSubject& subject, Bytes& image) {
    const support::UniqueFd file = support::OpenFile(subject.path, O_RDONLY);
    if (!file) return subject.cannotOpen();
    std::optional<Bytes> content;
    // The file is the user's and may be larger than any buffer.
    if (!support::TryAllocate([&] { content = support::ReadAll(file.get()); }))
        return {kOutOfMemory, kNoReadBufferText};
    if (!content) return subject.corrupted();
    image = std::move(*content);
    return {};
}

UpdateOutcome ReadUnpackedImageFile(const UpdateSubject& subject, Bytes& image) {
    if (auto outcome = ReadImageFile(subject, image); outcome.failed()) return outcome;
    if (!CoreIsPLDMFwImage(image)) return {};
    const uint16_t headerSize = CoreGetPLDMFwImageHeaderSize(image);
    // A package header that claims more than the file holds leaves no image: the file is corrupted (33).
    if (headerSize > image.size()) return subject.corrupted();
    image.erase(image.begin(), image.begin() + headerSize);
    return {};
}

int validateOptionROMFile(const std::string& path, MutableByteView buffer) {
    const support::UniqueFd file = support::OpenFile(path, O_RDONLY);
    if (!file) return kFileOpenFailed;
    std::optional<Bytes> content;
    if (!support::TryAllocate([&] { content = support::ReadAll(file.get(), buffer.size()); })) return kOutOfMemory;
    if (!content) return errno == EFBIG ? kWrongFileSize : kFileReadFailed;
    support::CopyBytes(buffer, *content);
    return kSuccess;
}

int dumpFlashBufferToFile(MutableByteView buffer, const std::string& path) {
    if (!support::WriteFile(path, buffer)) {
        TcliDebug(kCannotWriteFileText, path.c_str());
        return kFileSaveFailed;
    }
    TcliDebug("%s: %zu bytes written", __func__, buffer.size());
    std::ranges::fill(buffer, 0);
    const auto content = support::ReadFile(path, buffer.size());
    if (!content) {
        TcliDebug(kCannotReadFileText, path.c_str());
        return kFileOpenFailed;
    }
    support::CopyBytes(buffer, *content);
    return kSuccess;
}

int scanOptionROMFile(const std::string& path) {
    const support::UniqueStream file = support::ToStream(support::OpenFile(path, O_RDONLY), "rb");
    if (!file) return kFileOpenFailed;
    int index = 0;
    int start = 0;
    for (const formats::RomImage& image : ImagesOfFile(file.get())) {
        start = static_cast<int>(image.offset);
        PrintDataStructure(image.data, index++);
        TcliDebug("Boot code address is: 0x%x (%d)", start, start);
    }
    TcliDebug("FW address is: 0x%x (%d)", start, start);
    return kSuccess;
}

int ReadImagePciHeader(const SDMDevice* device, ByteView chain) {
    if (device) TcliDebug("%s: Device ID 0x%04x", __func__, device->DeviceChipProperty.DeviceID);
    const formats::RomChain walk = formats::WalkRomChain(chain);
    int index = 0;
    bool seenBios = false;
    for (const formats::RomImage& image : walk.images) {
        PrintDataStructure(image.data, index++);
        if (IsBiosImage(image.data)) {
            TcliDebug("%s: Found %s BIOS image", __func__, std::exchange(seenBios, true) ? "a second" : "a");
        } else if (!IsFcodeImage(image.data) && !IsEfiImage(image.data)) {
            TcliDebug("%s: Unknown code type %d", __func__, image.data.codetype);
        }
    }
    return ChainStatus(walk);
}

int validateUpdateOptionROM(FILE* file, uint32_t subsysDeviceId, uint32_t subsysVendorId, MutableByteView image,
                            std::string_view model, uint16_t deviceId, int busType) {
    const Personaliser personaliser(image, {subsysVendorId, subsysDeviceId, deviceId, model}, busType);
    int result = kImageDoesNotFit;
    if (RequestedRegion() == kRegionFirmware) {
        result = personaliser.checkAsFirmware();
        if (SettlesFirmwareRequest(result)) return result;
    }

    const std::vector<formats::RomImage> images = ImagesOfFile(file);
    if (images.empty()) return kFirmwareChecksumWrong;
    const bool startsWithBios = IsBiosImage(images.front().data);
    if (startsWithBios && !isCommonBIOSImage(image, 0)) return personaliser.checkBios(0);
    // The first image is treated only as a BIOS; an FCode or EFI image there is left as the file has it.
    for (const formats::RomImage& each : std::span(images).subspan(startsWithBios ? 0 : 1)) {
        const auto verdict = personaliser.treat(each.data, each.offset, false);
        if (!verdict) continue;
        result = verdict->result;
        if (result != kSuccess) return result;
    }
    // A walk that stopped at an image without a length, or at one the file cuts short, has no last image: 22.
    const Pci_Data_t& last = images.back().data;
    return IsLastImage(last) || GetImageLength(last) != 0 ? result : kRomSignatureInvalid;
}

int validateUpdateMultibootOptionROM(uint32_t subsysDeviceId, uint32_t subsysVendorId, MutableByteView image,
                                     std::string_view model, uint16_t deviceId, int busType) {
    const Personaliser personaliser(image, {subsysVendorId, subsysDeviceId, deviceId, model}, busType);
    int result = kImageDoesNotFit;
    const uint32_t region = RequestedRegion();
    if (region == kRegionFirmware) {
        if (image.size() > kMultibootPartSize) return kFirmwareFileUnfit;
        result = personaliser.checkAsFirmware();
        if (SettlesFirmwareRequest(result)) return result;
    } else if (region == kRegionBootCode) {
        if (image.size() != kMultibootPartSize) return kBootCodeFileUnfit;
    } else {
        if (OptionROMUserRequest* request = getUserOptionROMReq()) request->Region = kRegionAll;
        const bool askedForAll = region == kRegionAll || region == kRequestBareOptionRom;
        if (askedForAll && image.size() != kMultibootImageSize) return kDataFileUnfit;
    }

    TcliDebug("Parsing the PCI header...");
    const formats::RomChain chain = formats::WalkRomChain(image);
    for (const formats::RomImage& each : chain.images) {
        const auto verdict = personaliser.treat(each.data, each.offset, true);
        if (!verdict) continue;
        result = verdict->result;
        if (verdict->stops) return result;
    }
    return chain.isWhole() ? result : ChainStatus(chain);
}

}  // namespace mgapi
