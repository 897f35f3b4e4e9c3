// NVRAM and VPD through the driver, and the fields inside their images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

inline constexpr std::size_t kMaxNvramSize = 4096;
inline constexpr std::size_t kVpdSize = 512;

/// The tag that asks cvfcapi_get_field_from_vpd for the identifier string.
inline constexpr std::string_view kVpdIdentifierTag = "\x82";

// kDriverInvalidParameter for an empty buffer, kDriverFailed for one above kMaxNvramSize.
DriverStatus cvfcapi_get_nvram(const cv_priv_db& record, OutBytes buffer);
/// Reads the image back and writes it once more when it reads back different; then kDriverDataCompareFailed. Its last
/// word may read back as a check word that the driver set, one that makes the words sum to 0.
DriverStatus cvfcapi_set_nvram(const cv_priv_db& record, InBytes buffer);

// kDriverNotSupported unless the chip is one of kOlderChips: the others keep their VPD in flash regions.
/// `length` receives the length that the driver returned, which may exceed what was copied.
DriverStatus cvfcapi_get_vpd(const cv_priv_db& record, OutBytes buffer, std::uint32_t& length);
/// kDriverInvalidParameter for an empty buffer or one above kVpdSize. Reads the VPD back as cvfcapi_set_nvram does
/// the image, all of it.
DriverStatus cvfcapi_set_vpd(const cv_priv_db& record, InBytes buffer);

/// The value of parameter `nvar` (an EnumNVRAMVar); 0 when it is unknown, absent or outside the image.
std::uint32_t cvfcapi_get_nvram_param(InBytes nvram, std::uint32_t nvar);

/// kDriverInvalidParameter when the parameter is unknown or outside the image; an absent one is ignored.
DriverStatus cvfcapi_set_nvram_param(OutBytes nvram, std::uint32_t nvar, std::uint32_t setto);

/// Zeroes `field` and copies into it the identifier string or the keyword `tag` from the first kVpdSize bytes of
/// `vpd`. A value that fills `field` has no terminator. kDriverFailed when it is missing or blank.
DriverStatus cvfcapi_get_field_from_vpd(InBytes vpd, std::string_view tag, std::span<char> field);

bool cvfcapi_is_all_spaces(std::string_view string);

}  // namespace cvsdm
