// Writing boot code without losing the settings that the BIOS in flash holds.
#include "cvsdm/sd/boot_code.hpp"

#include "cvsdm/driver/versions.hpp"
#include "formats/pci_rom.hpp"

namespace cvsdm {
namespace {

constexpr size_t kMaxImages = 10;
// The marker of the settings lies in the first 128 KiB; this many bytes hold the last possible block.
constexpr size_t kSettingsSearchSize = 0x1FFFB + formats::kBiosDefaultsSize;

constexpr ChipSet kMirroredChips = kDriverVpdChips;
constexpr size_t kMirrorOffset = 0x40000;

constexpr uint16_t kFruSubsystemVendor = 0x1077;
constexpr uint16_t kFruSubsystemId = 0x0175;

bool StartsWithBios(ByteView code) {
    const auto header = code.read<formats::Pci_Header_t>();
    return header &&
           code.read<uint8_t>(header->dataoffset + offsetof(formats::Pci_Data_t, codetype)) == formats::kCodeTypeBios;
}

// A chain that cannot be followed is written as it stands. A settings block that the buffer or the image's own
// length cuts short counts as absent: it cannot be copied without writing into the next image.
void PreserveSettings(const Trace& trace, ByteView current, MutableByteView image) {
    if (!StartsWithBios(current)) {
        trace.info("): BIOS not found, nothing to preserve.");
        return;
    }
    const auto report =
        formats::CarryBiosDefaults(current.clamp(0, kSettingsSearchSize), image, {.imageLimit = kMaxImages});
    switch (report.end) {
        case formats::CarryEnd::Done: break;
        case formats::CarryEnd::NoRomSignature: trace.error("): No Valid Sig. ret=", SD_OK); break;
        case formats::CarryEnd::NoDataSignature: trace.error("): PCI data struct not found pcir_adr=", "none"); break;
        default: trace.error("): Invalid image length."); break;
    }
}

/// The image with its first 256 KiB repeated behind them.
Bytes Mirrored(ByteView image) {
    Bytes mirrored(image.begin(), image.end());
    mirrored.resize(std::max(mirrored.size(), 2 * kMirrorOffset));
    MutableByteView(mirrored).writeBytes(kMirrorOffset, image.clamp(0, kMirrorOffset));
    return mirrored;
}

SD_UINT32 UpdateFru(const Trace& trace, const cv_priv_db& port, ByteView image, uint32_t region) {
    if (port.adapter().sub_vendor_id != kFruSubsystemVendor || port.adapter().sub_system_id != kFruSubsystemId)
        return SD_OK;
    if (const DriverStatus status = cvfcapi_fill_and_update_fru_versions(port, image, region)) {
        return trace.fail(SDXlateSDMErr(status, 0), "): Update FRU version fields failed.");
    }
    if (region != kRegionFirmware) return SD_OK;
    const DriverStatus status = cvfcapi_pulse_fru_status(port);
    return status == kDriverOk ? SD_OK : trace.fail(SDXlateSDMErr(status, 0), "): pulse FRU status failed.");
}

}  // namespace

SD_UINT32 cvfcapi_preserve_update_flash(const cv_priv_db& port, MutableByteView image, uint32_t region,
                                        FlashRange range) {
    const TraceScope trace(__func__, port);
    if (!image.data()) return trace.fail(SD_ERR_INVALID_PARAMETER, "): Invalid parameter.");

    Bytes current(range.size);
    if (const DriverStatus status = cvfcapi_read_flash(port, current, range.start)) {
        return SDXlateSDMErr(trace.check(status, "): read flash callback failed. status="), 0);
    }
    PreserveSettings(trace, current, image);

    const bool mirror =
        !image.empty() && port.isIn(kMirroredChips) && (region == kRegionBootCode || region == kRegionWholeFlash);
    const Bytes mirrored = mirror ? Mirrored(image) : Bytes();
    const ByteView written = mirror ? ByteView(mirrored) : ByteView(image);
    if (const DriverStatus status = cvfcapi_write_flash(port, written, range.start)) {
        return SDXlateSDMErr(trace.check(status, "): write flash callback failed. status="), 0);
    }

    if (port.isIn((kAllChips - kConvergedChips) | kChip8001) &&
        cvfcapi_update_vpd_versions(port, written, region) != kDriverOk) {
        return trace.fail(SD_ERR_VPD_UPDATE_FAILED, "): Update VPD version fields failed.");
    }
    return UpdateFru(trace, port, image, region);
}

}  // namespace cvsdm
