#include "mgapi/common/src/flash/pci_rom.hpp"

#include "mgapi/common/src/flash/bios_image.hpp"
#include "mgapi/common/src/flash/fcode_efi_image.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::MutableByteView;

constexpr RomImageRules kRules{
    .log = TcliDebug,
    .stampBios = UpdateImage,
    .stampIscsiBios = UpdateiSCSIImage,
    .stampEfi = UpdateImageEFI,
    .stampFCode = updateImageFCode,
    .checkBios = Validate,
    .checkEfi = ValidateEFI,
    .checkFCode = validateFCode,
    .checksBiosOfChain = true,
};

}  // namespace

uint16_t GetDataOffset(ByteView image) {
    return image.read<support::le16>(offsetof(Pci_Header_t, dataoffset)).value_or(0);
}

bool GetHeaderAndData(ByteView image, Pci_Header_t& header, Pci_Data_t& data) {
    const auto headers = formats::ReadRomImage(image);
    if (!headers) return false;
    header = headers->header;
    data = headers->data;
    return IsBootImage(data);
}

bool GetFileImageHeader(FILE* file, Pci_Header_t& header, Pci_Data_t& data, long offset) {
    const char* failure = ReadRomHeaders(file, header, data, offset);
    if (failure) TCLILogMessage(kLogError, "%s", failure);
    return !failure;
}

std::optional<size_t> GetBootCodeEnd(ByteView chain) { return formats::WalkRomChain(chain).endOffset(); }

void PrintDataStructure(const Pci_Data_t& data, int index) { LogDataStructure(TcliDebug, data, index); }

int UpdateAllPciHeaders(MutableByteView chain, uint32_t ssvid, uint32_t ssdid, uint16_t deviceID,
                        std::string_view model) {
    return PersonaliseChain(kRules, BootFunction::Fcoe, chain, {ssvid, ssdid, deviceID, model});
}

int UpdateiSCSIPciHeaders(MutableByteView chain, uint32_t ssvid, uint32_t ssdid, uint16_t deviceID,
                          std::string_view model) {
    return PersonaliseChain(kRules, BootFunction::Iscsi, chain, {ssvid, ssdid, deviceID, model});
}

bool ValidateNICPciHeaders(ByteView chain, uint16_t deviceId) {
    return CheckChain(kRules, BootFunction::Nic, chain, deviceId);
}

bool ValidateFCoEPciHeaders(ByteView chain, uint16_t deviceId) {
    return CheckChain(kRules, BootFunction::Fcoe, chain, deviceId);
}

bool ValidateiSCSIPciHeaders(ByteView chain, uint16_t deviceId) {
    return CheckChain(kRules, BootFunction::Iscsi, chain, deviceId);
}

bool ValidateNICPartitionPciHeaders(ByteView chain, uint16_t deviceId) {
    return CheckChain(kRules, BootFunction::NicPartition, chain, deviceId);
}

}  // namespace mgapi
