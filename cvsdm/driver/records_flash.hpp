// Records of the callbacks that reach an adapter's non-volatile memories: flash, NVRAM, VPD, FCP priorities, I2C.
#pragma once

#include "cvsdm/driver/records_common.hpp"

namespace cvsdm {

inline constexpr std::size_t kFlashChunkSize = 2097152;
inline constexpr std::size_t kFcpPrioDataSize = 32768;
inline constexpr std::size_t kI2cChunkSize = 64;

/// `cv_reset_fw_cb::sub_code`.
inline constexpr std::uint32_t kResetFirmware = 1;
inline constexpr std::uint32_t kResetMpi = 2;
inline constexpr std::uint32_t kResetFcoeContext = 3;
inline constexpr std::uint32_t kResetRefreshVersions = 4;
inline constexpr std::uint32_t kResetLink = 5;

/// `cv_fcp_prio_cb::sub_code`.
inline constexpr std::uint32_t kFcpPrioDisable = 0;
inline constexpr std::uint32_t kFcpPrioEnable = 1;
inline constexpr std::uint32_t kFcpPrioGetConfig = 2;
inline constexpr std::uint32_t kFcpPrioSetConfig = 3;

/// `cv_i2c_op_cb::sub_code`.
inline constexpr std::uint32_t kI2cWrite = 1;
inline constexpr std::uint32_t kI2cRead = 2;

/// One chunk, `len` bytes at `offset`, of a transfer of `region_len` bytes that starts at `start_addr`.
struct cv_flash_data {
    le64 region_len;
    le64 start_addr;
    le64 offset;
    le64 len;
    Octets<kFlashChunkSize> data;
};
static_assert(sizeof(cv_flash_data) == 2097184);
static_assert(offsetof(cv_flash_data, start_addr) == 8 && offsetof(cv_flash_data, offset) == 16 &&
              offsetof(cv_flash_data, len) == 24 && offsetof(cv_flash_data, data) == 32);

struct cv_flash_cb {
    le64 host_no;
    cv_flash_data data;
    le32 status;
};
static_assert(sizeof(cv_flash_cb) == 2097196);
static_assert(offsetof(cv_flash_cb, data) == 8 && offsetof(cv_flash_cb, status) == 2097192);

struct cv_nvram_data {
    le64 len;
    Octets<kRecordPageSize> data;
};
static_assert(sizeof(cv_nvram_data) == 4104);
static_assert(offsetof(cv_nvram_data, data) == 8);

struct cv_nvram_cb {
    le64 host_no;
    cv_nvram_data data;
    le32 status;
};
static_assert(sizeof(cv_nvram_cb) == 4116);
static_assert(offsetof(cv_nvram_cb, data) == 8 && offsetof(cv_nvram_cb, status) == 4112);

struct cv_vpd_data {
    le64 len;
    Octets<kRecordPageSize> data;
};
static_assert(sizeof(cv_vpd_data) == 4104);
static_assert(offsetof(cv_vpd_data, data) == 8);

struct cv_vpd_cb {
    le64 host_no;
    cv_vpd_data data;
    le32 status;
};
static_assert(sizeof(cv_vpd_cb) == 4116);
static_assert(offsetof(cv_vpd_cb, data) == 8 && offsetof(cv_vpd_cb, status) == 4112);

/// Activates what was written to flash.
struct cv_reset_fw_cb {
    le64 host_no;
    le32 sub_code;
    le32 status;
};
static_assert(sizeof(cv_reset_fw_cb) == 16);
static_assert(offsetof(cv_reset_fw_cb, sub_code) == 8 && offsetof(cv_reset_fw_cb, status) == 12);

struct cv_fcp_prio_data {
    le64 len;
    Octets<kFcpPrioDataSize> data;
};
static_assert(sizeof(cv_fcp_prio_data) == 32776);
static_assert(offsetof(cv_fcp_prio_data, data) == 8);

struct cv_fcp_prio_cb {
    le64 host_no;
    le32 sub_code;
    cv_fcp_prio_data data;
    le32 status;
};
static_assert(sizeof(cv_fcp_prio_cb) == 32792);
static_assert(offsetof(cv_fcp_prio_cb, sub_code) == 8 && offsetof(cv_fcp_prio_cb, data) == 12 &&
              offsetof(cv_fcp_prio_cb, status) == 32788);

struct cv_i2c_op_data {
    le16 device;
    le16 offset;
    le16 option;
    le16 length;
    Octets<kI2cChunkSize> buffer;
};
static_assert(sizeof(cv_i2c_op_data) == 72);
static_assert(offsetof(cv_i2c_op_data, offset) == 2 && offsetof(cv_i2c_op_data, option) == 4 &&
              offsetof(cv_i2c_op_data, length) == 6 && offsetof(cv_i2c_op_data, buffer) == 8);

struct cv_i2c_op_cb {
    le64 host_no;
    le32 sub_code;
    cv_i2c_op_data data;
    le32 status;
};
static_assert(sizeof(cv_i2c_op_cb) == 88);
static_assert(offsetof(cv_i2c_op_cb, sub_code) == 8 && offsetof(cv_i2c_op_cb, data) == 12 &&
              offsetof(cv_i2c_op_cb, status) == 84);

/// Which copy of each flash area is active: 1 the primary, 2 the secondary, 0 none recorded.
struct cv_active_regions {
    std::uint8_t ActiveGlobalRegions;
    std::uint8_t ActiveBoardConfig;
    std::uint8_t ActiveVpdNvram;
    std::uint8_t ActiveNpivConfig01;
    std::uint8_t ActiveNpivConfig23;
    Octets<32> Reserved;
};
static_assert(sizeof(cv_active_regions) == 37);
static_assert(offsetof(cv_active_regions, ActiveBoardConfig) == 1 && offsetof(cv_active_regions, ActiveVpdNvram) == 2 &&
              offsetof(cv_active_regions, ActiveNpivConfig01) == 3 &&
              offsetof(cv_active_regions, ActiveNpivConfig23) == 4 && offsetof(cv_active_regions, Reserved) == 5);

struct cv_get_active_regions_cb {
    le64 hostNo;
    cv_active_regions data;
    le32 status;
};
static_assert(sizeof(cv_get_active_regions_cb) == 49);
static_assert(offsetof(cv_get_active_regions_cb, data) == 8 && offsetof(cv_get_active_regions_cb, status) == 45);

}  // namespace cvsdm
