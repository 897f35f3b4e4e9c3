// The simulated host, through the channel alone.
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vmkmgmt.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>

#include "formats/pci_rom.hpp"
#include "platform/sim/driver/driver.hpp"
#include "platform/sim/family.hpp"
#include "support/checksum.hpp"
#include "support/process.hpp"
#include "support/text.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/images.hpp"

namespace {

using namespace cvsdm;
using namespace harness;
using support::Bytes;
using support::ByteView;
using support::HexText;

Bytes Hex(std::string text) {
    std::erase(text, ' ');
    return cvsim::ParseHex(text).value();
}

class Simulator : public testing::Test {
protected:
    ~Simulator() override { vmk_MgmtUserDestroy(handle_); }

    int open() { return vmk_MgmtUserInit(&signature_, kFcInterface.cookie, &handle_); }

    void start(const std::string& description = "demo", const std::vector<Setting>& settings = {}) {
        CreateHost(description, settings);
        ASSERT_EQ(open(), VMK_OK);
    }

    int invoke(Callback callback, void* record) {
        return vmk_MgmtUserCallbackInvokeInt(handle_, 0, InfoOf(callback).id, 1, record);
    }

    /// Sends the record that `fill` prepares for a port.
    template <Callback Which>
    auto ask(
        size_t port, std::function<void(RecordOf<Which>&)> fill = [](auto&) {}) {
        auto record = std::make_unique<RecordOf<Which>>();
        support::MutableBytesOf(*record).write(0, le64(cvsim::kFirstHostNumber + port));
        fill(*record);
        EXPECT_EQ(invoke(Which, record.get()), VMK_OK);
        return record;
    }

    uint32_t writeFlash(uint32_t address, uint32_t size, uint8_t value) {
        return ask<Callback::WriteFlash>(0,
                                         [&](cv_flash_cb& request) {
                                             request.data.start_addr = address;
                                             request.data.region_len = request.data.len = size;
                                             std::fill_n(request.data.data.begin(), size, value);
                                         })
            ->status;
    }

    Bytes passThrough(uint32_t subCode, const Bytes& frame) {
        const auto answer = ask<Callback::MsiocbPassthru>(0, [&](cv_msiocb_passthru_cb& request) {
            const size_t header = subCode == kPassthruEls ? sizeof(EXT_ELS_PT_REQ) : 0;
            request.sub_code = subCode;
            request.data.els_pt_req = {.Id = {0xFE, 0xFF, 0xFF}, .ValidMask = 4};
            request.data.request_length = header + support::CopyBytes(request.data.data_buffer, frame);
            request.data.response_length = 2048;
        });
        const auto& buffer = answer->data.data_buffer;
        return {buffer.begin(), buffer.begin() + answer->data.response_length};
    }

    auto scsi(uint16_t lun, const std::string& cdb) {
        return ask<Callback::ScsiPassthru>(0, [&](cv_scsi_passthru_cb& request) {
            request.data.TargetAddr.Lun = lun;
            request.data.CdbLength = support::CopyBytes(request.data.Cdb, Hex(cdb));
            request.data.Direction = kDirectionRead;
            request.data.length = 4096;
            request.data.SenseLength = 80;
        });
    }

    std::array<vmk_MgmtCallbackInfo, 63> descriptors_ = MakeDescriptors<Interface::Fc>();
    vmk_MgmtApiSignature signature_ = MakeSignature(kFcInterface, descriptors_);
    vmk_MgmtUserHandle handle_ = nullptr;
};

TEST_F(Simulator, HasNoDriverWithoutAHost) {
    EXPECT_NE(open(), VMK_OK);
    CreateHost("demo", {{"/driver/loaded", "false"}});
    EXPECT_NE(open(), VMK_OK);
    CreateHost();
    unsetenv("CVFC_SIM_DIR");
    EXPECT_NE(open(), VMK_OK);
}

TEST_F(Simulator, RefusesWhatADriverWould) {
    descriptors_[0].parmSizes[0] = 16;
    start();
    cv_hba_cnt_cb count{};
    EXPECT_EQ(invoke(Callback::HbaCount, &count), VMK_INVALID_MEMMAP);
    EXPECT_EQ(ask<Callback::HbaPort>(4)->status, 9U);
    EXPECT_EQ(writeFlash(0x800000, 0x100, 0), 6U);
    EXPECT_EQ(writeFlash(0xFF0000, 0x20000, 0), 6U);
    EXPECT_TRUE(support::AllBytesAre(ReadFlash(0, 0xFF0000, 0x10000), 0xFF));
}

TEST_F(Simulator, RoutesACallbackByItsFirstDeclaration) {
    // The row of HostNo declares HbaCount again, wrongly: the first declaration counts, and HostNo has none.
    descriptors_[1].callbackId = descriptors_[0].callbackId;
    descriptors_[1].parmSizes[0] = 16;
    start();
    cv_hba_cnt_cb count{};
    EXPECT_EQ(invoke(Callback::HbaCount, &count), VMK_OK);
    cv_host_no_cb host{};
    EXPECT_EQ(invoke(Callback::HostNo, &host), VMK_NOT_FOUND);
    for (const uint64_t id : {uint64_t{0}, uint64_t{1000}, UINT64_MAX}) {
        EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(handle_, 0, id, 1, &count), VMK_NOT_FOUND) << id;
    }
}

TEST_F(Simulator, ReadsWhatAnotherProcessWroteToFlash) {
    start();
    const auto read = [&] {
        const auto answer = ask<Callback::ReadFlash>(0, [](cv_flash_cb& request) {
            request.data.start_addr = 0x800000;
            request.data.region_len = request.data.len = 3;
        });
        return HexText(ByteView(answer->data.data).first(3));
    };
    EXPECT_EQ(read(), "FFFFFF");
    WriteFlash(0, 0x800000, Hex("0A0B0C"));  // through a chip of its own, as the tool or another process would
    EXPECT_EQ(read(), "0A0B0C");
}

/// Removes the files of the host folder and makes a host there again, as `rm` and `cvsim create` would.
void MakeFolderAnew(const std::string& description) {
    const std::filesystem::path folder = getenv("CVFC_SIM_DIR");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry);
    CreateHost(description);
}

TEST_F(Simulator, OpensTheHostOfAFolderMadeAnewOnceNoInterfaceHasItOpen) {
    const auto hbaCount = [&] {
        cv_hba_cnt_cb count{};
        EXPECT_EQ(invoke(Callback::HbaCount, &count), VMK_OK);
        return count.hba_cnt;
    };
    const auto reopen = [&] {
        vmk_MgmtUserDestroy(std::exchange(handle_, nullptr));
        ASSERT_EQ(open(), VMK_OK);
    };
    start();
    EXPECT_EQ(hbaCount(), 4U);
    CreateHost("single");  // in place: the count of changes tells it
    reopen();
    EXPECT_EQ(hbaCount(), 2U);
    MakeFolderAnew("demo");
    reopen();
    EXPECT_EQ(hbaCount(), 4U);
}

TEST_F(Simulator, NeverWritesAChipOfAFolderMadeAnew) {
    start();
    ask<Callback::ReadFlash>(0, [](cv_flash_cb& request) { request.data.region_len = request.data.len = 3; });
    // The files that the open host reads are removed and made again while an interface has it open; its own chip is
    // gone with them.
    MakeFolderAnew("demo");
    const auto request = std::make_unique<cv_flash_cb>();
    support::MutableBytesOf(*request).write(0, le64(cvsim::kFirstHostNumber));
    request->data.start_addr = 0x800000;
    request->data.region_len = request->data.len = 0x10000;
    std::fill_n(request->data.data.begin(), 0x10000, 0x0F);
    EXPECT_EQ(invoke(Callback::WriteFlash, request.get()), VMK_FAILURE);
    EXPECT_EQ(HexText(ReadFlash(0, 0x800000, 3)), "FFFFFF");
}

TEST_F(Simulator, ReadsFlashExactlyAtEveryLengthAndAlignment) {
    start();
    // Written whole from an aligned address, then read back in pieces that start and end anywhere, through the
    // mapping (small reads) and through the file (large ones), up to the last byte of the chip.
    constexpr uint32_t kStart = 0x800000;
    Bytes pattern(0x2040);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 37 + 11);
    WriteFlash(0, kStart, pattern);
    for (size_t offset = 0; offset < 17; ++offset) {
        for (const size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 31, 33, 4095, 4096, 4097, 0x2000}) {
            SCOPED_TRACE(testing::Message() << offset << " " << length);
            EXPECT_EQ(ReadFlash(0, kStart + offset, length),
                      Bytes(pattern.begin() + offset, pattern.begin() + offset + length));
        }
    }
    const uint32_t end = cvsim::FamilyOf(DescribedHost().adapters[0].deviceId).flashSize;
    WriteFlash(0, end - pattern.size(), pattern);
    for (const size_t length : {1, 3, 17, 4095, 4097}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(ReadFlash(0, end - length, length), Bytes(pattern.end() - length, pattern.end()));
    }
}

TEST_F(Simulator, NamesTheMistakeInADescription) {
    const std::vector<std::pair<Setting, std::string>> cases{
        {{"/adapters/0/ports/1/lnik", "down"}, "/adapters/0/ports/1/lnik is not a known key"},
        {{"/adapters/0/ports/0/link", "sideways"}, "cannot be \"sideways\""},
        {{"/adapters/1/device_id", "0x12345"}, "is not a number up to 65535"},
        {{"/adapters/0/ports/0/targets", "[3]"}, "not described"},
        {{"/targets/0/luns/1/id", "2"}, "is not above the LUNs before it"},
        {{"/targets/0/wwpn", "null"}, "/targets/0/wwpn is missing"},
    };
    for (const auto& row : cases) {
        EXPECT_THAT([&] { CreateHost("demo", {row.first}); },
                    testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr(row.second)));
    }
}

TEST_F(Simulator, GivesEveryFamilyASoundFlash) {
    using cvsim::Content;
    for (const cvsim::Family& family : cvsim::Families()) {
        SCOPED_TRACE(family.name);
        CreateHostWithChip(family.deviceIds[0]);
        const cvsim::Description host = DescribedHost();
        uint32_t end = 0;
        std::vector<cvsim::Region> layout = cvsim::LayoutOf(family);
        std::erase_if(layout, [](const cvsim::Region& region) { return region.content == Content::Erased; });
        std::ranges::sort(layout, {}, &cvsim::Region::start);
        for (const cvsim::Region& region : layout) {
            EXPECT_GE(region.start, std::exchange(end, region.start + region.size)) << region.code;
            EXPECT_LE(cvsim::BuildRegion(host.adapters[0], region).size(), region.size) << region.code;
        }
        const Bytes nvram = ReadNvram(1);
        EXPECT_TRUE(ByteView(nvram).matches(0, "HCP "));
        EXPECT_EQ(support::Sum32(nvram), 0U);
        EXPECT_EQ(HexText(ByteView(nvram).clamp(0x14, 8)), "210002C04A556671");
    }
}

// A chip that the device library passes over is still built as the others of its family, with the boot images and
// the adapter type code that the maker's tools give its own function.
TEST_F(Simulator, BuildsAChipAsTheOthersOfItsFamily) {
    struct Row {
        uint16_t chip, sibling, bootCode;
        uint8_t biosTypeCode;
    };
    constexpr size_t kAdapterTypeCode = 0x14;
    constexpr Row kRows[] = {
        {0x2171, 0x2071, 0x07, 0x40},
        {0x2371, 0x2071, 0x07, 0x40},
        {0x2061, 0x2261, 0x07, 0x40},  // named by no stamping list: its family's code, and every kind of image
        {0x8041, 0x8044, 0xA2, 0x41},  // the boot code of its FCoE function, which is the chip itself
    };
    using Placed = std::tuple<uint16_t, uint32_t, uint32_t, bool>;
    const auto placed = [] {
        std::vector<Placed> regions;
        for (const cvsim::Region& region : FlashLayout(0))
            regions.emplace_back(region.code, region.start, region.size, region.secondary);
        return regions;
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(support::Format("chip 0x%04X", row.chip));
        CreateHostWithChip(row.sibling);
        const std::vector<Placed> layout = placed();
        const Bytes table = ReadRegion(0, 0x1C);
        const cvsim::Adapter sibling = DescribedHost().adapters[0];
        CreateHostWithChip(row.chip);
        EXPECT_EQ(placed(), layout);
        EXPECT_TRUE(ReadRegion(0, 0x1C) == table);
        const cvsim::Adapter adapter = DescribedHost().adapters[0];
        EXPECT_EQ(adapter.model, sibling.model);
        EXPECT_EQ(adapter.subsystemId, sibling.subsystemId);

        const Bytes boot = ReadRegion(0, row.bootCode);
        const formats::RomChain chain = formats::WalkRomChain(boot);
        ASSERT_TRUE(chain.isWhole());
        std::vector<uint8_t> kinds;
        for (const formats::RomImage& image : chain.images) {
            kinds.push_back(image.data.codetype);
            EXPECT_EQ(image.data.did, row.chip);
        }
        EXPECT_THAT(kinds,
                    testing::ElementsAre(formats::kCodeTypeBios, formats::kCodeTypeFCode, formats::kCodeTypeEfi));
        EXPECT_EQ(boot.at(chain.images.at(0).offset + kAdapterTypeCode), row.biosTypeCode);
    }
}

TEST_F(Simulator, ActiveRegionsFollowTheRecordsInFlash) {
    struct Row {
        bool firstMarked, secondMarked;
        uint16_t secondGeneration;
        bool secondAreasMarked;
        std::string expected;
    };
    start();
    for (const Row& row : std::vector<Row>{{true, false, 9, false, "0101010101"},
                                           {false, true, 1, false, "0201010101"},
                                           {true, true, 5, false, "0101010101"},
                                           {true, true, 6, false, "0202020202"},
                                           {true, false, 1, true, "0101020102"}}) {
        WriteRegion(0, 0x95, cvsim::BuildStatusRecord(0xFACEFADF, row.firstMarked, 5));
        WriteRegion(0, 0x96, cvsim::BuildStatusRecord(0xFACEFADF, row.secondMarked, row.secondGeneration));
        WriteRegion(0, 0x125, cvsim::BuildStatusRecord(0xFACEFAED, false, 1));
        WriteRegion(0, 0x126, cvsim::BuildStatusRecord(0xFACEFAED, row.secondAreasMarked, 2, 0b1010));
        EXPECT_EQ(HexText(support::BytesOf(ask<Callback::ActiveRegions>(1)->data).first(5)), row.expected);
    }
}

TEST_F(Simulator, RunsNewFirmwareOnlyAfterAReset) {
    start();
    WriteRegion(0, 0x01, cvsim::BuildFirmware(DescribedHost().adapters[0], {9, 12, 1}, 0x80));
    const auto running = [&] { return support::FieldText(ask<Callback::HbaNode>(0)->data.running_fw_version); };
    EXPECT_EQ(HexText(ask<Callback::HbaNode>(0)->data.flash_fw_version), "090C0100");
    EXPECT_EQ(running(), "9.10.05");
    ask<Callback::ResetFw>(0, [](cv_reset_fw_cb& request) { request.sub_code = kResetFirmware; });
    EXPECT_EQ(running(), "9.12.01");
}

TEST_F(Simulator, NodeGivesTheFirstBootImageOfEachType) {
    start();
    // The FCode image marked as a second BIOS: the first one counts, and the chain has no FCode.
    WriteRegion(0, 0x07, Patched(BootChain(0x2281), kFCodeImage + kRomCodeType, {0}));
    const auto node = ask<Callback::HbaNode>(0);
    EXPECT_EQ(HexText(node->data.flash_bios_version), "033E0000");
    EXPECT_EQ(HexText(node->data.flash_fcode_version), "00000000");
    EXPECT_EQ(HexText(node->data.flash_efi_version), "07180000");
}

TEST_F(Simulator, ProcessesThatFindTheStateNewMakeItOnce) {
    CreateHost();
    // As a new file: every process that starts now finds it unusable, and only one may make it.
    std::filesystem::resize_file(std::string(getenv("CVFC_SIM_DIR")) + "/driver.state", 0);
    constexpr int kProcesses = 8;
    constexpr int kCalls = 50;
    std::array<int, 2> start{};
    ASSERT_EQ(pipe(start.data()), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(start[1]);
            char none = 0;
            bool served = read(start[0], &none, 1) == 0 && open() == VMK_OK;  // all at once, when the pipe closes
            for (int call = 0; call < kCalls; ++call) {
                cv_hba_cnt_cb count{};
                served = served && invoke(Callback::HbaCount, &count) == VMK_OK && count.hba_cnt == 4U;
            }
            _exit(served ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(CallCount(Callback::HbaCount), uint64_t{kProcesses * kCalls});
}

TEST_F(Simulator, FaultsStrikeTheCallsTheyName) {
    start();
    AnswerStatus(Callback::BoardTemp, 2, {.call = 2, .times = 2, .port = 1});
    std::vector<uint32_t> statuses;
    for (const size_t port : {1, 0, 1, 0, 1, 1}) statuses.push_back(ask<Callback::BoardTemp>(port)->status);
    EXPECT_THAT(statuses, testing::ElementsAre(0, 0, 2, 0, 2, 0));
    EXPECT_EQ(CallCount(Callback::BoardTemp), 6U);
    EXPECT_EQ(Requests(Callback::BoardTemp).at(1).at(0), cvsim::kFirstHostNumber);

    CorruptFlashWrite({.times = 1}, 1);
    EXPECT_EQ(writeFlash(0x800000, 0x10000, 0x0F), 0U);
    EXPECT_EQ(HexText(ReadFlash(0, 0x800000, 3)), "0FF00F");

    KillProcessAt(Callback::WriteFlash, 2);
    EXPECT_EXIT((writeFlash(0x800000, 0x10000, 1), writeFlash(0x800000, 0x10000, 2)), testing::KilledBySignal(SIGKILL),
                "");
    EXPECT_EQ(HexText(ReadFlash(0, 0x800000, 1)), "01");

    DropLinkAt(Callback::HbaPort, 1);
    EXPECT_EQ(ask<Callback::HbaPort>(0)->data.port_state, 2);
    ClearFaults();
    EXPECT_EQ(ask<Callback::HbaPort>(0)->data.port_state, 0);
}

TEST_F(Simulator, ToolChangesTheHostUnderARunningProcess) {
    const std::string folder = getenv("CVFC_SIM_DIR");
    ASSERT_EQ(support::RunProgram({"cvsim", "create", folder}), 0);
    ASSERT_EQ(open(), VMK_OK);
    ask<Callback::AenReg>(0, [](cv_aen_reg_cb& request) { request.data.Enable = 1; });
    ASSERT_EQ(support::RunProgram({"cvsim", "set", folder, "/adapters/0/ports/0/link=down"}), 0);
    ASSERT_EQ(support::RunProgram({"cvsim", "fault", folder, "HbaCount", "channel"}), 0);
    EXPECT_EQ(support::RunProgram({"cvsim", "fault", folder, "HbaCount", "sulk"}), 2);

    EXPECT_EQ(ask<Callback::HbaPort>(0)->data.disc_tgt_cnt, 0);
    const auto events = ask<Callback::AenGet>(0, [](cv_aen_get_cb& request) { request.data.response_length = 1024; });
    EXPECT_EQ(events->data.response_length, 16);
    EXPECT_EQ(ByteView(events->data.data_buffer).read<le32>(), 0x8012U);
    cv_hba_cnt_cb count{};
    EXPECT_EQ(invoke(Callback::HbaCount, &count), VMK_FAILURE);
}

TEST_F(Simulator, FabricAnswersFromItsModel) {
    start();
    const std::string first = "100002C05A000001";
    const std::string second = "100002C05A000002";
    const std::string accept = "8002 0000 00000000";
    // Service, then the request and the answer from the command code on.
    const std::vector<std::array<std::string, 3>> cases{
        {"FA01", "0101 0000 00000000", accept + "00000002" + first + "00000001" + second + "00000001"},
        {"FA01", "0101 0001 00000000", "8002 0006 00000000 00000002"},
        {"FA01", "0112 0000 00000000" + second, accept + "00020000"},
        {"FC02", "011C 0000 00000000 00021000", accept + "201002C05A000002"},
        {"FC02", "0121 0000 00000000 5002C05B00002001", accept + "00011100"},
        {"FA01", "0401 0001 00000000 00000001 00020008 5002C05B00001001 00001234", accept + "00001234"},
        {"FA01",
         "0400 01D3 00000000 00000001 00020008 210002C04A112230 00020008 5002C05B00001001 00000007" +
             std::string(32, '0') + "00000032",
         accept + "00000001 00000007" + std::string(40, '0') + "00000002" + first +
             "00000001 200102C05A000001 00000001 202F02C05A000001 0000002F" + second +
             "00000002 202E02C05A000002 0000002E 201002C05A000002 00000010"},
        {"FA01", "0112 0000 00000000 100002C05A000003", "8001 0000 00090000"},
        {"FA01", "0112 0000 00000000 1000", "8001 0000 00040000"},
        {"FC02", "0101 0000 00000000", "8001 0000 000B0000"},
    };
    for (const auto& [service, request, answer] : cases) {
        const std::string preamble = "01000000" + service + "0000";
        EXPECT_EQ(HexText(passThrough(kPassthruCt, Hex(preamble + request))), HexText(Hex(preamble + answer)));
    }

    EXPECT_EQ(passThrough(kPassthruEls, Hex("10000000 CAFE")), Hex("02000000 CAFE"));
    EXPECT_EQ(passThrough(kPassthruEls, Hex("18000000 0C000000 00000003 00000004 00010100")), Hex("01000000 00030000"));
    const Bytes diagnostics = passThrough(kPassthruEls, Hex("18000000 0000000C 00000003 00000004 00010100"));
    EXPECT_EQ(ByteView(diagnostics).read<support::be32>(4), diagnostics.size() - 8);
    EXPECT_LE(diagnostics.size(), 512U);
}

TEST_F(Simulator, TargetsDecodeTheirCommands) {
    start("demo", {{"/targets/0/luns/-", R"({"id": 300, "sense": {"key": 2, "asc": 4, "ascq": 3}})"},
                   {"/targets/0/luns/-", R"({"id": 301, "count": 40})"}});
    const auto data = [&](uint16_t lun, const std::string& cdb) {
        const auto answer = scsi(lun, cdb);
        const ByteView sense(answer->data.SenseData);
        if (answer->status == 15U) return "sense " + HexText(sense.clamp(2, 1)) + HexText(sense.clamp(12, 2));
        return HexText(ByteView(answer->data.data_buffer).first(answer->data.length));
    };
    EXPECT_EQ(data(1, "25000000000000000000"), "0C7FFFFF00000200");
    EXPECT_EQ(data(3, "25000000000000000000"), "FFFFFFFF00000200");
    EXPECT_EQ(data(3, "9E100000000000000000 0000000C 0000"), "00000001FFFFFFFF00000200");
    EXPECT_EQ(data(0, "A00000000000 00000100 0000").substr(80, 16), "412C000000000000");
    // The list of 45 LUNs, longer than most answers, is cut at the allocation length or sent whole.
    EXPECT_EQ(data(0, "A00000000000 00000100 0000").size(), 2 * 256U);
    const std::string luns = data(0, "A00000000000 00001000 0000");
    EXPECT_EQ(luns.size(), 2 * (8 + 45 * 8U));
    EXPECT_EQ(luns.substr(0, 16), "0000016800000000");
    EXPECT_EQ(luns.substr(luns.size() - 32), "41530000000000004154000000000000");
    EXPECT_EQ(data(4, "120000000100"), "7F");
    EXPECT_EQ(data(4, "000000000000"), "sense 052500");
    EXPECT_EQ(data(300, "000000000000"), "sense 020403");
    EXPECT_EQ(data(0, "1201B1004000"), "sense 052400");
    EXPECT_EQ(data(0, "250000000000"), "sense 052400");

    // Judged by a decoder that we did not write.
    const auto decoded = [&](const std::string& program, const std::string& cdb) {
        support::WriteFile("in.hex", support::TextBytes(HexText(Hex(data(2, cdb)), " ") + "\n"));
        EXPECT_EQ(support::RunProgram({"sh", "-c", program + " --inhex=in.hex >out.txt"}), 0);
        return support::ReadTextFile("out.txt").value();
    };
    EXPECT_THAT(decoded("sg_inq", "12000000FF00"), testing::HasSubstr("Product identification: Ledger 4200"));
    EXPECT_THAT(decoded("sg_vpd", "120180004000"), testing::HasSubstr("Unit serial number: NB4200A17731"));
    EXPECT_THAT(decoded("sg_vpd", "120183004000"), testing::HasSubstr("0x6002c05b000010000000000000000002"));
}

}  // namespace
