// Records of the callbacks for NVMe remote ports. `Id` holds the address in bytes 0 to 2.
#pragma once

#include "cvsdm/driver/records_common.hpp"

namespace cvsdm {

struct cv_nvme_ctrl_nums {
    WireName WWNN;
    WireName WWPN;
    Octets<4> Id;
    std::uint8_t Valid;
    std::uint8_t Reserved0;
    le16 Reserved1;
    le32 Reserved2;
    le32 ValidCtrlNumCount;
    std::array<le16, 65536> CtrlNums;  ///< 0 marks an empty entry
    std::array<le32, 64> Reserved3;
};
static_assert(sizeof(cv_nvme_ctrl_nums) == 131360);
static_assert(offsetof(cv_nvme_ctrl_nums, WWPN) == 8 && offsetof(cv_nvme_ctrl_nums, Id) == 16 &&
              offsetof(cv_nvme_ctrl_nums, Valid) == 20 && offsetof(cv_nvme_ctrl_nums, Reserved0) == 21 &&
              offsetof(cv_nvme_ctrl_nums, Reserved1) == 22 && offsetof(cv_nvme_ctrl_nums, Reserved2) == 24 &&
              offsetof(cv_nvme_ctrl_nums, ValidCtrlNumCount) == 28 && offsetof(cv_nvme_ctrl_nums, CtrlNums) == 32 &&
              offsetof(cv_nvme_ctrl_nums, Reserved3) == 131104);

struct cv_nvme_ctrl_nums_cb {
    le64 host_no;
    cv_nvme_ctrl_nums data;
    le32 status;
};
static_assert(sizeof(cv_nvme_ctrl_nums_cb) == 131372);
static_assert(offsetof(cv_nvme_ctrl_nums_cb, data) == 8 && offsetof(cv_nvme_ctrl_nums_cb, status) == 131368);

struct cv_nvme_queue_ids {
    WireName WWNN;
    WireName WWPN;
    Octets<4> Id;
    std::uint8_t Valid;
    std::uint8_t Reserved0;
    le16 CtrlNum;
    le32 Reserved1;
    le32 ValidQueueIDCount;
    std::array<le64, 1024> QID;  ///< bit b of word w stands for queue w * 64 + b
    std::array<le32, 64> Reserved2;
};
static_assert(sizeof(cv_nvme_queue_ids) == 8480);
static_assert(offsetof(cv_nvme_queue_ids, WWPN) == 8 && offsetof(cv_nvme_queue_ids, Id) == 16 &&
              offsetof(cv_nvme_queue_ids, Valid) == 20 && offsetof(cv_nvme_queue_ids, Reserved0) == 21 &&
              offsetof(cv_nvme_queue_ids, CtrlNum) == 22 && offsetof(cv_nvme_queue_ids, Reserved1) == 24 &&
              offsetof(cv_nvme_queue_ids, ValidQueueIDCount) == 28 && offsetof(cv_nvme_queue_ids, QID) == 32 &&
              offsetof(cv_nvme_queue_ids, Reserved2) == 8224);

struct cv_nvme_queue_ids_cb {
    le64 host_no;
    cv_nvme_queue_ids data;
    le32 status;
};
static_assert(sizeof(cv_nvme_queue_ids_cb) == 8492);
static_assert(offsetof(cv_nvme_queue_ids_cb, data) == 8 && offsetof(cv_nvme_queue_ids_cb, status) == 8488);

struct cv_nvme_cmd {
    le32 CDW0;
    le32 CDW1;
    le32 CDW2;
    le32 CDW3;
    le32 CDW4;
    le32 CDW5;
    le32 CDW6;
    le32 CDW7;
    le32 CDW8;
    le32 CDW9;
    le32 CDW10;
    le32 CDW11;
    le32 CDW12;
    le32 CDW13;
    le32 CDW14;
    le32 CDW15;
};
static_assert(sizeof(cv_nvme_cmd) == 64);
static_assert(offsetof(cv_nvme_cmd, CDW1) == 4 && offsetof(cv_nvme_cmd, CDW2) == 8 &&
              offsetof(cv_nvme_cmd, CDW3) == 12 && offsetof(cv_nvme_cmd, CDW4) == 16 &&
              offsetof(cv_nvme_cmd, CDW5) == 20 && offsetof(cv_nvme_cmd, CDW6) == 24 &&
              offsetof(cv_nvme_cmd, CDW7) == 28 && offsetof(cv_nvme_cmd, CDW8) == 32 &&
              offsetof(cv_nvme_cmd, CDW9) == 36 && offsetof(cv_nvme_cmd, CDW10) == 40 &&
              offsetof(cv_nvme_cmd, CDW11) == 44 && offsetof(cv_nvme_cmd, CDW12) == 48 &&
              offsetof(cv_nvme_cmd, CDW13) == 52 && offsetof(cv_nvme_cmd, CDW14) == 56 &&
              offsetof(cv_nvme_cmd, CDW15) == 60);

struct cv_nvme_passthru {
    WireName WWNN;
    WireName WWPN;
    Octets<4> Id;
    std::uint8_t Valid;
    std::uint8_t Direction;
    le16 Reserved;
    le32 CtrlNum;
    le32 QueueID;
    cv_nvme_cmd Cmd;
    le32 Timeout;
    le32 Length;
    Octets<kRecordBufferSize> Buffer;
    std::array<le32, 64> Reserved1;
};
static_assert(sizeof(cv_nvme_passthru) == 262504);
static_assert(offsetof(cv_nvme_passthru, WWPN) == 8 && offsetof(cv_nvme_passthru, Id) == 16 &&
              offsetof(cv_nvme_passthru, Valid) == 20 && offsetof(cv_nvme_passthru, Direction) == 21 &&
              offsetof(cv_nvme_passthru, Reserved) == 22 && offsetof(cv_nvme_passthru, CtrlNum) == 24 &&
              offsetof(cv_nvme_passthru, QueueID) == 28 && offsetof(cv_nvme_passthru, Cmd) == 32 &&
              offsetof(cv_nvme_passthru, Timeout) == 96 && offsetof(cv_nvme_passthru, Length) == 100 &&
              offsetof(cv_nvme_passthru, Buffer) == 104 && offsetof(cv_nvme_passthru, Reserved1) == 262248);

struct cv_nvme_passthru_cb {
    le64 host_no;
    cv_nvme_passthru data;
    le32 status;
};
static_assert(sizeof(cv_nvme_passthru_cb) == 262516);
static_assert(offsetof(cv_nvme_passthru_cb, data) == 8 && offsetof(cv_nvme_passthru_cb, status) == 262512);

}  // namespace cvsdm
