// Versions of firmware and boot code: in images, in the flash and in the driver; and the active image set.
// The routines without a result are best effort: what cannot be read is traced and stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

// cv_hba_node::flash_versions_valid
inline constexpr std::uint32_t kValidFlashFirmware = 0x1;
inline constexpr std::uint32_t kValidFlashEfi = 0x2;
inline constexpr std::uint32_t kValidFlashFcode = 0x4;

// The members of cv_active_regions.
inline constexpr std::uint8_t kActivePrimary = 1;
inline constexpr std::uint8_t kActiveSecondary = 2;

struct BootImage {
    std::size_t offset;      ///< Where it starts in the buffer.
    std::size_t next_image;  ///< The distance from it to the next image; 0 for the last.
    std::uint8_t major;
    std::uint8_t minor;
};

/// The first image of a code type in an expansion-ROM chain.
std::optional<BootImage> cvfcapi_find_image(InBytes buffer, std::uint8_t ctype);

/// That image's version, such as " 3.21".
std::optional<std::string> cvfcapi_get_bootcode_version(InBytes buffer, std::uint8_t ctype);

/// The offset of the firmware in an image for `region`, when both its arrays fit and have good checksums.
std::optional<std::size_t> cvfcapi_find_24xx_fw(InBytes buffer, std::uint32_t region);

/// That firmware's version, such as " 9.01.05".
std::optional<std::string> cvfcapi_get_24xx_fw_version(InBytes buffer, std::uint32_t region);

/// Writes the versions of `buffer`, just flashed to `region`, into the VPD of this port and its neighbour.
/// Returns 0, the status of a failed VPD read, or kDriverFailed. May wait for minutes on a busy driver.
DriverStatus cvfcapi_update_vpd_versions(const cv_priv_db& record, InBytes buffer, std::uint32_t region);

/// Writes the same versions into the FRU EEPROM. kDriverFailed when the firmware region holds no firmware.
DriverStatus cvfcapi_fill_and_update_fru_versions(const cv_priv_db& record, InBytes buffer, std::uint32_t region);

/// Clears and sets again the status bit that tells the enclosure of new FRU data.
DriverStatus cvfcapi_pulse_fru_status(const cv_priv_db& record);

// These three fill the version fields of a converged adapter's record.
DriverStatus cvfcapi_query_adapter_versions(const cv_priv_db& record);
void cvfcapi_get_flash_mpi_edc_versions(const cv_priv_db& record);
void cvfcapi_get_nic_bootcode_version(const cv_priv_db& record);

/// Fills the flash version fields of `node`.
void cvfcapi_read_flash_versions(const cv_priv_db& record, cv_hba_node& node);

/// Sets the adapter record's `active_image` from the two image-status records.
void cvfcapi_get_active_image_set(const cv_priv_db& record);

/// kDriverNotSupported unless the chip is a current one; any other failure leaves the output zeroed.
DriverStatus cvfcapi_get_active_regions(const cv_priv_db& record, cv_active_regions& active_regions);

/// The MPI and PEP versions of the active image set.
void cvfcapi_get_flash_mpi_pep_versions(const cv_priv_db& record, std::span<std::uint8_t, 4> mpi,
                                        std::span<std::uint8_t, 4> pep);

}  // namespace cvsdm
