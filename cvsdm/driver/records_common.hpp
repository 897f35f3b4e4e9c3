// Field types and addresses that several families of callback records share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/endian.hpp"

namespace cvsdm {

using support::le16;
using support::le32;
using support::le64;

template <std::size_t Size>
using Octets = std::array<std::uint8_t, Size>;

/// A world-wide name in transmission order.
using WireName = Octets<8>;

/// The two sizes that most data areas have.
inline constexpr std::size_t kRecordBufferSize = 262144;
inline constexpr std::size_t kRecordPageSize = 4096;

struct EXT_SCSI_ADDR {
    le16 Bus;
    le16 Target;
    le16 Lun;
};
static_assert(sizeof(EXT_SCSI_ADDR) == 6);
static_assert(offsetof(EXT_SCSI_ADDR, Target) == 2 && offsetof(EXT_SCSI_ADDR, Lun) == 4);

struct EXT_FC_SCSI_ADDR {
    WireName WWNN;
    WireName WWPN;
    Octets<4> Id;
    le16 Lun;
};
static_assert(sizeof(EXT_FC_SCSI_ADDR) == 22);
static_assert(offsetof(EXT_FC_SCSI_ADDR, WWPN) == 8 && offsetof(EXT_FC_SCSI_ADDR, Id) == 16 &&
              offsetof(EXT_FC_SCSI_ADDR, Lun) == 20);

}  // namespace cvsdm
