#include "mgapi/cvfu/pci_headers.hpp"

#include "formats/pci_rom.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/cvfu/boot_images.hpp"
#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::MutableByteView;

constexpr RomImageRules kRules{
    .log = cvfuDebug,
    .stampBios = cvfuUpdateImage,
    .stampIscsiBios = cvfuUpdateiSCSIImage,
    .stampEfi = cvfuUpdateImageEFI,
    .stampFCode = cvfuUpdateImageFCode,
    .checkBios = cvfuValidate,
    .checkEfi = cvfuValidateEFI,
    .checkFCode = cvfuValidateFCode,
    .checksBiosOfChain = false,
};

template <typename Test>
bool ImagePasses(ByteView image, Test test) {
    const auto headers = formats::ReadRomImage(image);
    return headers && test(headers->data);
}

/// Copies a header from the image's start, whose padding need not be there; false when the image is too short.
template <typename Header>
bool CopyHeader(ByteView image, size_t offset, Header& header) {
    if (!image.contains(offset, offsetof(Header, pad))) return false;
    header = Header{};
    support::CopyBytes(support::MutableBytesOf(header), image.clamp(offset));
    return true;
}

/// The data structure where the image's header points, when it is there and says "PCIR". The ROM signature is
/// left to the caller: these tests take an image that has passed it.
std::optional<Pci_Data_t> DataStructureOf(ByteView image) {
    Pci_Data_t data;
    const uint16_t offset = GetDataOffset(image);
    if (!image.contains(0, offsetof(Pci_Header_t, pad)) || !CopyHeader(image, offset, data) ||
        !image.matches(offset, formats::kPciDataSignature)) {
        return std::nullopt;
    }
    return data;
}

}  // namespace

bool cvfuIsThisPciImage(ByteView image) { return ImagePasses(image, IsBootImage); }

bool cvfuIsThisBIOSImage(ByteView image) { return ImagePasses(image, IsBiosImage); }

bool cvfuIsThisEFIImage(ByteView image) { return ImagePasses(image, IsEfiImage); }

bool cvfuIsThisFcodeImage(ByteView image) { return ImagePasses(image, IsFcodeImage); }

bool cvfuIsThisPXEImage(ByteView image) {
    const auto data = DataStructureOf(image);
    return data && cvfuIsPXEImage(*data);
}

bool cvfuIsThisLastImage(ByteView image) { return ImagePasses(image, IsLastImage); }

bool ValidateBIOS(ByteView image, uint16_t deviceID) {
    const auto data = DataStructureOf(image);
    return data && data->did == deviceID;
}

bool cvfuGetHeaderAndData(ByteView image, Pci_Header_t& header, Pci_Data_t& data) {
    if (!image.matches(0, formats::kRomSignature) || !CopyHeader(image, 0, header)) return false;
    const uint16_t offset = header.dataoffset;
    return CopyHeader(image, offset, data) && image.matches(offset, formats::kPciDataSignature) && IsBootImage(data);
}

size_t ImageSectorLength(ByteView image) {
    const auto headers = formats::ReadRomImage(image);
    return headers ? headers->data.imageBytes() : 0;
}

std::optional<size_t> cvfuGetBootCodeEnd(ByteView chain) { return WalkBootImages(chain).endOffset(); }

uint16_t cvfu_cvpci_chg_endian(ByteView bytes) {
    return bytes.size() == sizeof(support::le16) ? bytes.read<support::le16>()->value() : uint16_t{0};
}

int cvfuUpdateAllPciHeaders(MutableByteView chain, uint32_t ssvid, uint32_t ssdid, uint16_t deviceID,
                            std::string_view model) {
    return PersonaliseChain(kRules, BootFunction::Fcoe, chain, {ssvid, ssdid, deviceID, model});
}

int cvfuUpdateiSCSIPciHeaders(MutableByteView chain, uint32_t ssvid, uint32_t ssdid, uint16_t deviceID,
                              std::string_view model) {
    return PersonaliseChain(kRules, BootFunction::Iscsi, chain, {ssvid, ssdid, deviceID, model});
}

bool cvfuValidateNICPciHeaders(ByteView chain, uint16_t deviceID) {
    return CheckChain(kRules, BootFunction::Nic, chain, deviceID);
}

bool cvfuValidateFCoEPciHeaders(ByteView chain, uint16_t deviceID) {
    return CheckChain(kRules, BootFunction::Fcoe, chain, deviceID);
}

bool cvfuValidateiSCSIPciHeaders(ByteView chain, uint16_t deviceID) {
    return CheckChain(kRules, BootFunction::Iscsi, chain, deviceID);
}

bool cvfuValidateNICPartitionPciHeaders(ByteView chain, uint16_t deviceID) {
    return CheckChain(kRules, BootFunction::NicPartition, chain, deviceID);
}

void cvfuPrintDataStructure(const Pci_Data_t& data, int index) { LogDataStructure(cvfuDebug, data, index); }

bool cvfuGetFileImageHeader(FILE* file, Pci_Header_t& header, Pci_Data_t& data, long start) {
    const char* failure = ReadRomHeaders(file, header, data, start);
    if (failure) cvfuLogMessage(CVFU_LOG_ERROR, "%s", failure);
    return !failure;
}

int cvfuPreserveHCPDefaults(support::ByteView current, support::MutableByteView update) {
    // A defaults block that the buffer or its image cuts short gives -1 too: copied, it would write into the next
    // image or past the buffer; passed over, the adapter would lose its defaults while the update reports success.
    const formats::CarryReport report = formats::CarryBiosDefaults(
        current, update, {.rule = formats::BiosChecksumRule::SkipSecondLastByte, .refuseCutDefaults = true});
    for (const auto& [offset, length] : report.biosImages) {
        cvfuDebug(offset == 0 ? "initial BIOS Image size is %d.\n" : "next BIOS Image size is %d.\n",
                  static_cast<int>(length));
    }
    if (report.end == formats::CarryEnd::BadBiosLength) {
        const auto& [offset, length] = report.biosImages.back();
        cvfuLogMessage(
            CVFU_LOG_ERROR,
            offset == 0 ? "Skipping initial image with length %d.\n" : "Skipping next image with length %d.\n",
            static_cast<int>(length));
    }
    return report.end == formats::CarryEnd::Done ? kSuccess : kFailure;
}

}  // namespace mgapi
