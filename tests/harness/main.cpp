// The entry point of every test program. The product uses its real paths and semaphore keys, so no test may run on
// the machine itself: each selected case is run by a new process of this program in a sandbox of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/process.hpp"
#include "tests/harness/paths.hpp"

namespace {

constexpr const char* kInsideVariable = "CVFC_TEST_INSIDE";

bool PassesInSandbox(const testing::TestInfo& test) {
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    return support::RunProgram({harness::SourcePath("scripts/sandbox"), "--scratch",
                                std::filesystem::read_symlink("/proc/self/exe"), "--gtest_filter=" + name}) == 0;
}

/// Takes over once GoogleTest has applied its filter, before it runs anything.
class SandboxLauncher : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest& program) override {
        setenv(kInsideVariable, "1", 1);
        setenv("CVFC_BUILD_DIR", harness::BuiltPath("").c_str(), 1);
        int failed = 0;
        for (int s = 0; s < program.total_test_suite_count(); ++s) {
            const testing::TestSuite& suite = *program.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t) {
                const testing::TestInfo& test = *suite.GetTestInfo(t);
                if (test.should_run() && !PassesInSandbox(test)) ++failed;
            }
        }
        if (program.test_to_run_count() > 1) std::printf("%d of %d failed\n", failed, program.test_to_run_count());
        std::exit(failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv(kInsideVariable) == nullptr) {
        testing::UnitTest::GetInstance()->listeners().Append(new SandboxLauncher);
    }
    return RUN_ALL_TESTS();
}
