// The versions inside boot-code and firmware images.
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/trace.hpp"
#include "cvsdm/driver/versions.hpp"
#include "formats/pci_rom.hpp"
#include "formats/risc_firmware.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

using formats::FirmwareWord;
using formats::SegmentSumsToZero;
using support::be32;

// A firmware image is two arrays of big-endian words, each summing to 0.
constexpr std::size_t kFirmwareInWholeFlash = 0x80000;
constexpr std::size_t kMajorWord = 4;
constexpr std::size_t kMinorWord = 5;
constexpr std::size_t kSubMinorWord = 6;

}  // namespace

std::optional<BootImage> cvfcapi_find_image(InBytes buffer, std::uint8_t ctype) {
    const formats::RomChain chain = formats::WalkRomChain(buffer);
    if (const formats::RomImage* image = chain.find(ctype)) {
        return BootImage{
            .offset = image->offset,
            .next_image = image->data.isLast() ? 0 : image->data.imageBytes(),
            .major = image->data.majorVersion(),
            .minor = image->data.minorVersion(),
        };
    }
    if (chain.end == formats::RomChainEnd::NoDataSignature) {
        Trace(__func__).error(": PCI data signature does not match.");
    }
    return std::nullopt;
}

std::optional<std::string> cvfcapi_get_bootcode_version(InBytes buffer, std::uint8_t ctype) {
    const Trace trace(__func__);
    if (buffer.data() == nullptr) {
        trace.info(": invalid parameter.");
    } else if (const auto image = cvfcapi_find_image(buffer, ctype)) {
        return support::Format("%2d.%.2d", image->major, image->minor);
    } else {
        trace.error(": image not found. type=", Hex{ctype});
    }
    return std::nullopt;
}

std::optional<std::size_t> cvfcapi_find_24xx_fw(InBytes buffer, std::uint32_t region) {
    const Trace trace(__func__);
    const auto reject = [&](const auto&... pieces) {
        trace.error(pieces...);
        return std::nullopt;
    };
    const std::size_t start = region == kRegionWholeFlash ? kFirmwareInWholeFlash : 0;
    const InBytes firmware = buffer.clamp(start);
    const std::size_t room = firmware.size() / sizeof(be32);

    const std::size_t first = FirmwareWord(firmware, formats::kSegmentLengthWord);
    trace.info(": first array length=", first);
    if (first == 0 || first > room) return reject(": Invalid length=", first);

    const std::size_t second = FirmwareWord(firmware, first + formats::kSegmentLengthWord);
    trace.info(": second array length=", second);
    if (second == 0 || second > room) return reject(": Invalid length=", second);
    if (first + second > room) return reject(": Invalid total length=", first + second, ", image not found.");

    if (!SegmentSumsToZero(firmware.clamp(0, first * sizeof(be32)))) return reject(": first array chksum err.");
    if (!SegmentSumsToZero(firmware.clamp(first * sizeof(be32), second * sizeof(be32)))) {
        return reject(": second array chksum err.");
    }
    return start;
}

std::optional<std::string> cvfcapi_get_24xx_fw_version(InBytes buffer, std::uint32_t region) {
    const auto start = cvfcapi_find_24xx_fw(buffer, region);
    if (!start) {
        Trace(__func__).error(": Firmware Image does not exist");
        return std::nullopt;
    }
    const InBytes firmware = buffer.clamp(*start);
    return support::Format("%2u.%.2u.%.2u", FirmwareWord(firmware, kMajorWord), FirmwareWord(firmware, kMinorWord),
                           FirmwareWord(firmware, kSubMinorWord));
}

}  // namespace cvsdm
