// A flash image as the update engine checks it before it writes any region: the layout table, its card lists and
// every component that is for the adapter.
#include "mgapi/common/src/flash/multiboot_versions.hpp"
#include "mgapi/cvfu/validation.hpp"
#include "tests/fuzz/input.hpp"

namespace {

// One adapter of each family.
constexpr uint16_t kDeviceIds[] = {0x2422, 0x2532, 0x8001, 0x8021, 0x2031, 0x8031, 0x8044, 0x2261, 0x2281};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t choice = input.byte();
    const mgapi::CardIdentity card{.deviceID = kDeviceIds[choice % std::size(kDeviceIds)]};
    mgapi::MultibootVersions versions{};
    int16_t cardType = 0;
    mgapi::cvfuValidateFlash(card, choice >> 4, input.bytes(), &versions, &cardType);
    return 0;
}
