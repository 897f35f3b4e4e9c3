#include <gtest/gtest.h>

#include "mgapi/common/src/san/binding_save.hpp"
#include "mgapi/foapi/failover.hpp"
#include "mgapi/foapi/features.hpp"
#include "mgapi/foapi/persistent_entries.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

TEST(Failover, IsRefusedByThisDeviceLibrary) {
    const harness::Library library;
    const int handle = library.port()->DeviceHandle;
    uint32_t capability = 0;
    EXPECT_EQ(ISDFoGetFoCapability(handle, &capability), 0U);
    EXPECT_EQ(capability, 0x30000002U);
    EXPECT_EQ(ISDFoResetStatistics(handle, 0), 0x20000066U);
    EXPECT_EQ(SDSetHbaFeature(handle, 8, 1, 0), 0x20000064U);
    const FOPERSISTENTDEVICEENTRY entry{{1}};
    EXPECT_EQ(ISDFoDeletePersistentDeviceEntry(&entry), 0x20000064U);
    EXPECT_EQ(AutoConfigureTargetPersistentBinding(library.port()), 114);
}

}  // namespace
}  // namespace mgapi
