// After a flash write: the new versions go into the VPD and, on some adapters, into the FRU EEPROM.
#include <algorithm>

#include "cvsdm/driver/busy_retry.hpp"
#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/nvram.hpp"
#include "cvsdm/driver/trace.hpp"
#include "cvsdm/driver/versions.hpp"
#include "formats/pci_rom.hpp"
#include "formats/vpd.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

constexpr ChipSet kChipsWithFlashVpd = kFcFlashLayoutChips | kChip8001;
constexpr ChipSet kChipsWithFixedVpd = kConvergedChips - kChip8001;

constexpr struct VersionKeyword {
    std::string_view keyword;
    std::optional<std::uint8_t> codeType;  ///< Empty for the firmware.
    const char* notFound;
} kVersionKeywords[] = {
    {"V1", formats::kCodeTypeEfi, "): efi image not found."},
    {"V3", std::nullopt, "): fw image not found."},
    {"V4", formats::kCodeTypeBios, "): bios image not found."},
    {"V5", formats::kCodeTypeFCode, "): fcode version not found."},
};

constexpr std::size_t kLongestVpdVersion = 19;

void UpdateKeyword(const Trace& trace, std::string_view keyword, OutBytes field, InBytes image, std::uint32_t region) {
    const auto* row = std::ranges::find(kVersionKeywords, keyword, &VersionKeyword::keyword);
    if (row == std::end(kVersionKeywords)) return trace.error("): unrecognized version=", keyword.substr(1));

    const auto version = row->codeType ? cvfcapi_get_bootcode_version(image, *row->codeType)
                                       : cvfcapi_get_24xx_fw_version(image, region);
    if (!version) return trace.error(row->notFound);

    // A boot-code version replaces its whole field; the firmware's leaves what lies behind its terminator.
    if (row->codeType) std::ranges::fill(field, 0);
    support::CopyBytes(field, support::TextBytes(version->substr(0, kLongestVpdVersion) + '\0'));
}

bool UpdateKeywords(const Trace& trace, OutBytes vpd, InBytes image, std::uint32_t region) {
    const formats::VpdWalk walk = formats::WalkVpd(vpd);
    for (const formats::VpdElement& element : walk.elements) {
        trace.info("): code=", Hex{element.tag});
        if (element.keyword.starts_with('V')) {
            UpdateKeyword(trace, element.keyword, vpd.clamp(element.dataOffset(), element.length), image, region);
        }
    }
    if (!walk.complete) trace.error("): exceeding vpd buf size. bidx=", walk.stopOffset);
    return walk.complete;
}

/// Where a port keeps its VPD: in a flash region, or behind the driver.
class VpdStore {
public:
    VpdStore(const cv_priv_db& port, std::uint32_t region) : port_(port), inFlash_(port.isIn(kChipsWithFlashVpd)) {
        if (inFlash_) range_ = FindRegion(port, region).value_or(FlashRange{});
    }

    [[nodiscard]] bool holds(std::size_t size) const { return !inFlash_ || range_.size >= size; }

    /// Shortens `vpd` to what the driver returned.
    DriverStatus read(OutBytes& vpd) const {
        if (inFlash_) return cvfcapi_read_flash(port_, vpd, range_.start);
        std::uint32_t length = 0;
        const DriverStatus status = cvfcapi_get_vpd(port_, vpd, length);
        vpd = vpd.clamp(0, length);
        return status;
    }

    [[nodiscard]] DriverStatus write(InBytes vpd) const {
        return RetryWhileBusy(
            [&] { return inFlash_ ? cvfcapi_write_flash(port_, vpd, range_.start) : cvfcapi_set_vpd(port_, vpd); });
    }

private:
    const cv_priv_db& port_;
    bool inFlash_;
    FlashRange range_;
};

DriverStatus CopyVpdToOtherPort(const Trace& trace, const cv_priv_db& record, InBytes vpd) {
    const cv_priv_db* other = cvfcapi_get_other_port_pdb_from_pdb(record);
    if (other == nullptr) return trace.fail(kDriverOk, "): port 1 does not present.");

    const VpdStore store(*other, kRegionVpd1);
    if (!store.holds(vpd.size())) return trace.fail(kDriverFailed, "): map region failed for port 1.");
    if (store.write(vpd) != kDriverOk) return trace.fail(kDriverFailed, "): vpd update failed for port 1.");
    return kDriverOk;
}

constexpr std::uint16_t kFruEeprom = 0xA0;
constexpr std::uint16_t kFruStatusDevice = 0xE0;
constexpr std::uint16_t kFruStatusIn = 0;
constexpr std::uint16_t kFruStatusOut = 1;
constexpr std::uint16_t kFruOption = 0x2000;
constexpr std::uint8_t kFruPulseBit = 0x10;
constexpr std::size_t kFruRecordSize = 36;
constexpr std::size_t kLongestFruVersion = 15;

struct FruRecord {
    const char* name;
    std::uint16_t offset;
    char type;
    std::uint8_t codeType = 0;
};

constexpr FruRecord kFruFirmware{"FW", 0x406, 'G'};
constexpr FruRecord kFruBootCode[] = {
    {"BIOS", 0x472, 'B', formats::kCodeTypeBios},
    {"FCODE", 0x44E, 'F', formats::kCodeTypeFCode},
    {"EFI", 0x42A, 'E', formats::kCodeTypeEfi},
};

DriverStatus WriteFruRecord(const Trace& trace, const cv_priv_db& record, const FruRecord& fru, std::string version) {
    version.resize(std::min(version.size(), kLongestFruVersion));
    if (version.starts_with(' ') || version.starts_with('0')) version.erase(0, 1);

    Octets<kFruRecordSize> text{};
    support::SetFieldText(OutBytes(text), support::Format("V:%s,D:00000000,A:Y,T:%c", version.c_str(), fru.type));
    const DriverStatus status = cvfcapi_set_i2c_buffer(record, kFruEeprom, fru.offset, kFruOption, text);
    if (status != kDriverOk) trace.error("): set FRU ", fru.name, " version failed. status=", status);
    return status;
}

DriverStatus WriteFruBootCode(const Trace& trace, const cv_priv_db& record, InBytes image) {
    for (const FruRecord& fru : kFruBootCode) {
        const auto version = cvfcapi_get_bootcode_version(image, fru.codeType);
        if (!version) {
            trace.error("): ", fru.name, " version not found.");
        } else if (const DriverStatus status = WriteFruRecord(trace, record, fru, *version)) {
            return status;
        }
    }
    return kDriverOk;
}

}  // namespace

DriverStatus cvfcapi_update_vpd_versions(const cv_priv_db& record, InBytes buffer, std::uint32_t region) {
    TraceScope trace(__func__, record);
    if (record.isIn(kChipsWithFixedVpd)) return trace.fail(kDriverFailed, "): vpd update not allowed.");

    const VpdStore store(record, kRegionVpd0);
    if (!store.holds(kVpdSize)) return trace.fail(kDriverFailed, "): map region failed for port 0.");
    Octets<kVpdSize> storage{};
    OutBytes vpd(storage);
    if (const DriverStatus status = store.read(vpd)) return trace.check(status, "): get vpd failed, status=");

    if (!UpdateKeywords(trace, vpd, buffer, region)) return trace.leave(kDriverFailed);
    formats::SealVpd(vpd);  // An image without a checksum keyword is written as it is.

    if (store.write(vpd) != kDriverOk) return trace.fail(kDriverFailed, "): vpd update failed for port 0.");
    return trace.leave(CopyVpdToOtherPort(trace, record, vpd));
}

DriverStatus cvfcapi_fill_and_update_fru_versions(const cv_priv_db& record, InBytes buffer, std::uint32_t region) {
    TraceScope trace(__func__, record);
    if (region == kRegionBootCode) return trace.leave(WriteFruBootCode(trace, record, buffer));
    if (region != kRegionFirmware) return trace.leave(kDriverOk);

    const auto version = cvfcapi_get_24xx_fw_version(buffer, region);
    if (!version) return trace.fail(kDriverFailed, "): fw image not found.");
    return trace.leave(WriteFruRecord(trace, record, kFruFirmware, *version));
}

DriverStatus cvfcapi_pulse_fru_status(const cv_priv_db& record) {
    TraceScope trace(__func__, record);
    Octets<1> value{};
    if (const DriverStatus status = cvfcapi_get_i2c_buffer(record, kFruStatusDevice, kFruStatusIn, kFruOption, value)) {
        return trace.check(status, "): get status reg failed. status=");
    }
    const auto store = [&] {
        return cvfcapi_set_i2c_buffer(record, kFruStatusDevice, kFruStatusOut, kFruOption, value);
    };

    value[0] &= static_cast<std::uint8_t>(~kFruPulseBit);
    if (const DriverStatus status = store()) return trace.check(status, "): reset status reg failed. status=");
    value[0] |= kFruPulseBit;
    return trace.check(store(), "): set status reg failed. status=");
}

}  // namespace cvsdm
