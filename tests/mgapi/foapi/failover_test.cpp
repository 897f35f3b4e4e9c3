/*
 * Checks the failover calls that go to the driver: how its statuses become return values, where
 * each field lies in requests and replies, and what happens without memory. A test sets up
 * `driver` and `api_priv_data`, makes the call, then compares the caller's structure with the
 * reply and `driver.lastInput` with the expected request. The tests share these globals and do not
 * put them back, yet the last one expects `lastRequest` to be 0, so each needs a fresh state.
 */
#include <cerrno>
#include <cstring>

#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/foapi/failover_driver.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::MutableByteView;

TEST(Failover, DriverStatusesAreMapped) {
    driver.detailStatus = 0x1234;
    // Statuses 18 and 21 count as success, and 15 hands on the driver's detail status, hence the
    // 0x1234 set above.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},       {1, 0x20000066},  {6, 0x20000064}, {13, 0x20000071}, {14, 0x20000037},
        {15, 0x1234}, {16, 0x20000072}, {18, 0},         {20, 0x20000073}, {21, 0},
    };
    for (const auto& [status, expected] : cases) {
        driver.status = status;
        EXPECT_EQ(ISDFoResetStatistics(1, 0), expected) << status;
    }
    EXPECT_EQ(driver.lastRequest, 0xC07479CD);
    driver.status = 0;
    // A failed ioctl returns its errno as the status; with errno 0 that would read as success, so
    // a code of its own is expected.
    for (const auto& [error, expected] : {std::pair(EIO, 5U), {0, 0x20000075U}}) {
        driver.ioctlResult = -1;
        driver.ioctlErrno = error;
        EXPECT_EQ(ISDFoResetStatistics(1, 0), expected) << "a failed ioctl with errno " << error;
    }
    driver.ioctlResult = 0;
    EXPECT_EQ(ISDFoResetStatistics(0, 0), 0x2000006DU);
    EXPECT_EQ(ISDFoResetStatistics(1, 32), 0x20000064U);
    api_priv_data[0].features = 0x20;
    EXPECT_EQ(ISDFoResetStatistics(1, 0), 0x20000066U);

    char version[5];
    EXPECT_EQ(ISDFoGetApiVersion(version, sizeof(version)), 0x03000109U);
    EXPECT_STREQ(version, "3.0.");
    char longer[16];
    // The filler shows that the last byte is really written: the text is 12 characters long and
    // its own terminator is at index 12, not 15.
    std::memset(longer, 'x', sizeof longer);
    EXPECT_EQ(ISDFoGetApiVersion(longer, sizeof longer), 0x03000109U);
    EXPECT_STREQ(longer, "3.0.1 build9");
    EXPECT_EQ(longer[15], '\0') << "the last byte of the buffer ends it too";
}

TEST(Failover, PathsAreAddressedAndReadInTheDriversLayout) {
    api_priv_data[2].drvr_inst = 7;
    // The path count is at 40, the 256 current indexes start at 44 and the 28-byte path entries at
    // 300, so the last write is byte 5 of entry 1.
    driver.answer = [](MutableByteView reply) {
        reply[40] = 2;
        reply[44 + 255] = 1;
        reply[44 + 256 + 28 + 5] = 0x21;
    };
    FOGETPATHS request{.HbaInstance = 2, .HbaAddr = {.AddressType = 4, .LunNumber = 9}};
    request.HbaAddr.AddressUsing.ScsiTarget = {1, 3};
    FOPATHSINFO paths{};
    ASSERT_EQ(ISDFoGetPaths(1, &request, &paths, 0), 0U);

    // The 7 is the port's drvr_inst, not the HbaInstance 2 of the request. The 1 and 3 come from
    // ScsiTarget and the 9 from LunNumber, each with its low byte first.
    Bytes expected{7, 0, 1, 0, 3, 0, 0, 0, 0, 0, 5, 0, 9, 0};
    expected.resize(40);
    EXPECT_EQ(driver.lastInput, expected);
    EXPECT_EQ(driver.lastReplySize, 7484U);
    EXPECT_EQ(paths.PathCount, 2);
    EXPECT_EQ(paths.CurrentPathIndex[255], 1);
    EXPECT_EQ(paths.PathEntry[1].PortName[0], 0x21);
}

TEST(Failover, LiveListsFollowTheLunSpace) {
    // Each case holds the feature word, the size of a LUN row and the size of a target row.
    const std::array<size_t, 3> spaces[] = {{0, 2080, 68}, {0x40, 4128, 548}};
    for (const auto& space : spaces) {
        const size_t lunRow = space[1];
        const size_t targetRow = space[2];
        api_priv_data[0].features = space[0];
        const auto luns = std::make_unique<FOLUNDATALIST>();
        driver.answer = [&](MutableByteView reply) {
            // More than the list can hold, so the count is cut to 256.
            reply.write(2, support::le16(300));
            reply.write(32 + lunRow + 18, std::array<uint8_t, 2>{5, 6});
            reply.write(32 + 2 * lunRow - 1, uint8_t{0x80});
        };
        ASSERT_EQ(ISDFoGetLunData(1, 0, nullptr, luns.get(), 0), 0U);
        EXPECT_EQ(luns->EntryCount, 256);
        EXPECT_EQ(luns->DataEntry[1].TargetId, 5);
        EXPECT_EQ(luns->DataEntry[1].Dev_No, 6);
        ASSERT_EQ(ISDFoSetLunData(1, 0, nullptr, luns.get(), 0), 0U);
        ASSERT_EQ(driver.lastInput.size(), 64 + 256 * lunRow);
        // The last byte of row 1 comes back behind a header of 64 bytes instead of 32: with rows
        // of 2080 it moves from 4191 to 4223.
        EXPECT_EQ(driver.lastInput[64 + 2 * lunRow - 1], 0x80);

        FOPORTSUMMARYLISTBUFFER targets{};
        // The reply gives no count; its single nonzero row makes EntryCount 1. The request puts 32
        // bytes before the rows, so with rows of 68 this byte moves from 636 to 668.
        driver.answer = [&](MutableByteView reply) { reply.write(9 * targetRow + 24, uint8_t{0x21}); };
        ASSERT_EQ(ISDFoGetTargetData(1, 0, nullptr, &targets, 0), 0U);
        EXPECT_EQ(targets.EntryCount, 1);
        ASSERT_EQ(ISDFoSetTargetData(1, 0, nullptr, &targets, 0), 0U);
        ASSERT_EQ(driver.lastInput.size(), 32 + 256 * targetRow);
        EXPECT_EQ(driver.lastInput[32 + 9 * targetRow + 24], 0x21);
    }
}

// The driver's tables take up to a megabyte, the paths some kilobytes: without room for them the driver is not asked.
TEST(Failover, ALiveBufferThatCannotBeHadGives0x20000074) {
    for (const uint32_t space : {0U, 0x40U}) {
        api_priv_data[0].features = space;
        const auto luns = std::make_unique<FOLUNDATALIST>();
        luns->EntryCount = 77;
        FOPORTSUMMARYLISTBUFFER targets{.EntryCount = 77};
        const FOGETPATHS request{};
        FOPATHSINFO paths{.PathCount = 7};
        std::array<uint32_t, 5> statuses{};
        {
            // The paths' reply takes 7484 bytes, so this limit refuses it and the larger tables
            // but lets small allocations pass. The lists above must exist before it applies.
            const harness::AllocationFailures refused([](size_t size) { return size >= 7484; });
            statuses = {ISDFoGetLunData(1, 0, nullptr, luns.get(), 0), ISDFoSetLunData(1, 0, nullptr, luns.get(), 0),
                        ISDFoGetTargetData(1, 0, nullptr, &targets, 0), ISDFoSetTargetData(1, 0, nullptr, &targets, 0),
                        ISDFoGetPaths(1, &request, &paths, 0)};
        }
        EXPECT_THAT(statuses, testing::Each(0x20000074U));
        EXPECT_EQ(driver.lastRequest, 0U);
        EXPECT_EQ(luns->EntryCount, 77);
        EXPECT_EQ(targets.EntryCount, 77);
        EXPECT_EQ(paths.PathCount, 7);
    }
}

}  // namespace
}  // namespace mgapi
