// The all-information report of the older front end.
#include "mgapi/common/src/cli/all_information.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "mgapi/core/log.hpp"
#include "mgapi/foapi/features.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {
constexpr char kFeaturesAsked[] = "driver features asked";
constexpr uint32_t kTooSmall = 0x20000072;
}  // namespace

// Binds by port name, and leaves a line in the library's log each time it is asked.
SD_UINT32 SDGetHbaSupportedFeatureList(int, FEATURE_GET_LIST* list) {
    TcliDebug("%s", kFeaturesAsked);
    if (std::exchange(list->NoOfEntries, 1) < 1) return kTooSmall;
    list->Entry[0] = {.Feature = kFeatureBindByWwpn, .Current = 1};
    return 0;
}

namespace {

// The report loads the persistent list by port id whatever the mode, so asking for it first is all that the mode
// shows of itself.
TEST(AllInformation, TheBindingModeIsAskedBeforeThePersistentListIsLoaded) {
    const harness::Library library;
    harness::StartLibraryLog();
    harness::Printed([&] { AllInfoForThisOneDevice(library.port(0)); });
    const std::string log = harness::LibraryLog();
    const size_t loaded = log.find("PrintPersistentDeviceList");
    ASSERT_NE(loaded, std::string::npos) << log;
    EXPECT_LT(log.find(kFeaturesAsked), loaded) << log;
}

}  // namespace
}  // namespace mgapi
