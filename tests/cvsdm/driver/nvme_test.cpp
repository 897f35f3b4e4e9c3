#include "cvsdm/driver/nvme.hpp"

#include "cvsdm/driver/library.hpp"
#include "tests/cvsdm/driver/scripted_driver.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"

namespace cvsdm {
namespace {

using namespace std::literals;
using support::TextBytes;
using testing::ElementsAre;
using testing::Field;

class Nvme : public ScriptedDriver {
protected:
    Nvme() {
        on<Callback::PortSummary>([](auto& r) {
            r.data.TotalDevices = 100000;
            OutBytes(r.data.response_buffer)
                .write(164, EXT_DEVICEDATAENTRY{.PortWWN = {0x20, 7},
                                                .PortID = {1, 2, 3},
                                                .TargetAddress = {.Target = 4},
                                                .DeviceFlags = 0x800});
        });
        on<Callback::NvmeCtrlNums>([](auto& r) {
            r.data.ValidCtrlNumCount = 2;
            r.data.CtrlNums[5] = 11;
            r.data.CtrlNums[70] = 12;
            r.data.CtrlNums[71] = 13;
        });
        on<Callback::NvmeQueueIds>([](auto& r) {
            r.data.ValidQueueIDCount = 2;
            r.data.QID[0] = 2;
            r.data.QID[1] = 3;
        });
        port = &load();
        target = &port->nvme_tgt_list.front();
    }

    /// The next Identify must ask for this subject and namespace, and gets `data` at `offset`.
    void identify(uint32_t subject, uint32_t namespaceId, size_t offset, std::string_view data) {
        on<Callback::NvmePassthru>([=](auto& r) {
            const cv_nvme_passthru& c = r.data;
            EXPECT_THAT(
                (std::array<uint32_t, 7>{c.Valid, c.CtrlNum, c.QueueID, c.Length, c.Cmd.CDW0, c.Cmd.CDW1, c.Cmd.CDW10}),
                ElementsAre(1, 11, 1, 262144, 6, namespaceId, subject));
            OutBytes(r.data.Buffer).writeBytes(offset, TextBytes(data));
            if (subject == 0) r.data.Buffer[130] = 12;
        });
    }

    /// The first `room` bytes after a translation; '.' where it wrote nothing.
    std::string answer(auto translation, uint32_t lun, size_t room, DriverStatus expected = 0) {
        Bytes buffer(room + 40, '.');
        EXPECT_EQ(translation(*port, *target, lun, OutBytes(buffer).first(room)), expected);
        EXPECT_TRUE(support::AllBytesAre(InBytes(buffer).clamp(room), '.'));
        return std::string(InBytes(buffer).chars().substr(0, room));
    }

    cv_priv_db* port;
    cv_nvme_tgt* target;
};

TEST_F(Nvme, TheLoadFindsTargetsControllersAndQueues) {
    EXPECT_EQ(port->nvme_tgt_list.size(), 1U);
    EXPECT_THAT(target->ctrl_list, ElementsAre(Field(&cv_nvme_ctrl::ctrl_no, 11), Field(&cv_nvme_ctrl::ctrl_no, 12)));
    EXPECT_THAT(target->ctrl_list.back().qid_list,
                ElementsAre(Field(&cv_nvme_qid::qid_no, 1), Field(&cv_nvme_qid::qid_no, 64)));
    EXPECT_EQ(cvfcapi_get_nvme_tgt(*port, NvmeTargetKey::kPortName, WireName{0x20, 7}), target);
    EXPECT_EQ(cvfcapi_get_nvme_tgt(*port, NvmeTargetKey::kNodeName, WireName{0x20, 7}), nullptr);
    EXPECT_EQ(cvfcapi_get_nvme_tgt(*port, NvmeTargetKey::kPortId, Bytes{1, 2, 3, 9}), target);
    EXPECT_EQ(cvfcapi_get_nvme_tgt(*port, NvmeTargetKey::kTargetNumber, Bytes{4}), target);

    target->ctrl_list.clear();
    answer(cvfcapi_send_nvme_fc_scsi_inq, 0, 36, 1);
}

/// What a list takes for one entry: its two links, then the entry.
template <typename Entry>
constexpr size_t kListNode = (2 * sizeof(void*) + sizeof(Entry) + alignof(void*) - 1) / alignof(void*) * alignof(void*);

// Once armed, the first allocation of this size fails.
size_t refusedSize = 0;
bool armed = false;

bool RefuseOnce(size_t size) {
    if (!armed || size != refusedSize) return false;
    armed = false;
    return true;
}

// The lists are built as far as memory allows: a failure ends only the level where it happens, and the load keeps
// the port with what was built.
TEST_F(Nvme, AnAllocationFailureEndsOnlyThatLevelOfTheLists) {
    const struct {
        size_t refused;
        bool armedByControllerNumbers;
        size_t targets, controllers, queuesOfFirst, queuesOfLast;
    } cases[] = {
        {kListNode<cv_nvme_tgt>, false, 0, 0, 0, 0},
        {kListNode<cv_nvme_ctrl>, true, 1, 0, 0, 0},
        {kListNode<cv_nvme_qid>, true, 1, 2, 0, 2},
    };
    bool armsOnAnswer = false;
    on<Callback::NvmeCtrlNums>([&](auto& r) {
        r.data.ValidCtrlNumCount = 2;
        r.data.CtrlNums[5] = 11;
        r.data.CtrlNums[70] = 12;
        armed = armed || std::exchange(armsOnAnswer, false);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        cvfcapi_unload_lib();
        refusedSize = c.refused;
        armed = !c.armedByControllerNumbers;
        armsOnAnswer = c.armedByControllerNumbers;
        uint64_t loaded = 99;
        {
            const harness::AllocationFailures refused(RefuseOnce);
            loaded = cvfcapi_load_lib();
        }
        EXPECT_FALSE(armed) << "nothing of that size was asked for";
        ASSERT_EQ(loaded, 0U);
        ASSERT_EQ(cvfcapi_pdb.size(), ports.size());
        const auto& targets = cvfcapi_pdb.front().nvme_tgt_list;
        ASSERT_EQ(targets.size(), c.targets);
        if (targets.empty()) continue;
        const auto& controllers = targets.front().ctrl_list;
        ASSERT_EQ(controllers.size(), c.controllers);
        if (controllers.empty()) continue;
        EXPECT_EQ(controllers.front().qid_list.size(), c.queuesOfFirst);
        EXPECT_EQ(controllers.back().qid_list.size(), c.queuesOfLast);
    }
}

// The controller numbers are one level: without room for them a target has no controllers, and the walk goes on.
TEST_F(Nvme, NoRoomForATargetsControllerNumbersEndsOnlyItsControllers) {
    on<Callback::PortSummary>([](auto& r) {
        r.data.TotalDevices = 2;
        for (const uint8_t index : {0, 1}) {
            OutBytes(r.data.response_buffer)
                .write(index * sizeof(EXT_DEVICEDATAENTRY),
                       EXT_DEVICEDATAENTRY{.PortWWN = {0x20, index}, .DeviceFlags = 0x800});
        }
    });
    bool first = true;
    on<Callback::NvmeCtrlNums>([&](auto& r) {
        r.data.ValidCtrlNumCount = 1;
        r.data.CtrlNums[5] = 11;
        armed = armed || std::exchange(first, false);
    });
    cvfcapi_unload_lib();
    refusedSize = sizeof(uint16_t);
    armed = false;
    {
        const harness::AllocationFailures refused(RefuseOnce);
        ASSERT_EQ(cvfcapi_load_lib(), 0U);
    }
    EXPECT_FALSE(armed) << "the numbers were not asked for";
    const auto& targets = cvfcapi_pdb.front().nvme_tgt_list;
    ASSERT_EQ(targets.size(), 2U);
    EXPECT_TRUE(targets.front().ctrl_list.empty());
    EXPECT_THAT(targets.back().ctrl_list, ElementsAre(Field(&cv_nvme_ctrl::ctrl_no, 11)));
}

TEST_F(Nvme, InquiryComesFromTheControllerAndStaysWithinTheResponse) {
    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_inq_pg_80, 1, 5), ".\x80.\0."sv);

    identify(1, 0, 4, "SERIAL\0             VNDR X100 flash array model             1.2.3"sv);
    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_inq, 0, 37), "........VNDR....X100 flash array1.2..");
    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_inq, 1, 18), "........VNDR....X1");
    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_inq_pg_80, 1, 7), ".\x80.\6SER");
    EXPECT_EQ(callsOf(Callback::NvmePassthru).size(), 1U);

    identify(1, 0, 24, "ABCDEFGHijklmnopqrstuvwxYZ");
    setStatus(Callback::NvmePassthru, 8);
    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_inq, 0, 32, 8), "........ABCDEFGHijklmnopqrstuvwx");
}

TEST_F(Nvme, CapacityIsTheNamespacesUtilization) {
    identify(0, 3, 16, "\1\2\3\4");
    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_readcap, 3, 8), "\4\3\2\1\0\0\x10\0"sv);
    identify(0, 3, 16, "\1\2\3\4\5");
    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_readcap, 3, 8), "\xFF\xFF\xFF\xFF\0\0\x10\0"sv);
    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_readcap_16, 3, 13), "\0\0\0\5\4\3\2\1\0\0\x10\0."sv);
    answer(cvfcapi_send_nvme_fc_scsi_readcap, 3, 7, 16);
    answer(cvfcapi_send_nvme_fc_scsi_readcap_16, 3, 11, 16);
}

TEST_F(Nvme, ReportLunsListsTheNamespacesThatALunCanName) {
    identify(2, 0, 0, "\3\0\0\0\0\x40\0\0\1\1\0\0"sv);  // 3, 16384, 257
    answer(cvfcapi_send_nvme_fc_scsi_rlc, 0, 23, 16);
    EXPECT_EQ(cvfcapi_send_nvme_fc_scsi_tur(*port, *target, 0), 0U);
    EXPECT_EQ(cvfcapi_send_nvme_fc_scsi_tur(*port, *target, 3), 1U);

    EXPECT_EQ(answer(cvfcapi_send_nvme_fc_scsi_rlc, 0, 24), "\0\0\0\x10.....\3......\x41\1......"sv);
    EXPECT_EQ(cvfcapi_send_nvme_fc_scsi_tur(*port, *target, 257), 0U);
    EXPECT_EQ(cvfcapi_send_nvme_fc_scsi_tur(*port, *target, 1), 1U);

    // Without room for a namespace the list ends where memory did.
    refusedSize = kListNode<cv_nvme_lun>;
    armed = true;
    {
        const harness::AllocationFailures refused(RefuseOnce);
        EXPECT_FALSE(cvfcapi_nvme_add_lun_in_list(*target, 9));
    }
    EXPECT_FALSE(armed);
    EXPECT_THAT(target->lun_list, ElementsAre(Field(&cv_nvme_lun::lun_no, 3), Field(&cv_nvme_lun::lun_no, 16384),
                                              Field(&cv_nvme_lun::lun_no, 257)));
}

}  // namespace
}  // namespace cvsdm
