#include "mgapi/core/reset_wait.hpp"

#include <gmock/gmock.h>

#include <vector>

namespace mgapi {
namespace {

struct RetryCase {
    const char* name;
    std::vector<SD_UINT32> answers;  // the last one repeats
    SD_UINT32 result;
    int calls;
};

TEST(RetryWhileResetting, CallsAgainOnlyWhileTheAdapterIsBeingReset) {
    const RetryCase kCases[] = {
        {"done at once", {SD_OK}, SD_OK, 1},
        {"another failure stands", {SD_ERR_INVALID_PARAMETER}, SD_ERR_INVALID_PARAMETER, 1},
        {"busy, then done", {SD_ERR_BUSY, SD_ERR_UNKNOWN, SD_OK}, SD_OK, 3},
        {"busy, then a failure", {SD_ERR_BUSY, SD_ERR_NOT_ACTIVATED}, SD_ERR_NOT_ACTIVATED, 2},
        {"never settles", {SD_ERR_UNKNOWN}, SD_ERR_UNKNOWN, kResetAttempts},
    };
    for (const RetryCase& test : kCases) {
        int calls = 0;
        std::vector<SD_UINT32> waits;
        const SD_UINT32 status = RetryWhileResetting(
            std::chrono::seconds(1), [&] { return test.answers[std::min<size_t>(calls++, test.answers.size() - 1)]; },
            [&](SD_UINT32 answer) { waits.push_back(answer); });
        EXPECT_EQ(status, test.result) << test.name;
        EXPECT_EQ(calls, test.calls) << test.name;
        // Every answer but a settled last one was waited out.
        const size_t waited = IsResetInProgress(status) ? size_t(calls) : size_t(calls - 1);
        EXPECT_EQ(waits.size(), waited) << test.name;
        for (const SD_UINT32 answer : waits) EXPECT_TRUE(IsResetInProgress(answer)) << test.name;
    }
}

}  // namespace
}  // namespace mgapi
