// A flash image as the update procedures read it: the layout table, which card list names the adapter, and the
// version of each component.
#include "mgapi/common/src/flash/image_analysis.hpp"
#include "mgapi/common/src/flash/image_context.hpp"
#include "tests/fuzz/input.hpp"

namespace {

// The PCI device ids of one adapter of each family that takes a layout table.
constexpr uint16_t kDeviceIds[] = {0x2031, 0x8031, 0x8044, 0x2261, 0x2281};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t choice = input.byte();
    mgapi::sHbaIdentifiers adapter{};
    adapter.vendorId = 0x1077;
    adapter.deviceId = 0x0123;
    adapter.deviceHCP = kDeviceIds[choice % std::size(kDeviceIds)];
    adapter.chipRev = choice >> 4;
    adapter.bufSize = static_cast<uint32_t>(input.bytes().size());
    mgapi::FlashComponentVersion versions{};
    mgapi::ReadFlashImageILT(input.bytes(), adapter, versions, true);
    versions = {};
    mgapi::ReadImageComponents(input.bytes(), versions, adapter);
    return 0;
}
