// The answer to a Read Diagnostic Parameters request: its descriptors, and each as text in both styles.
#include "formats/rdp.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const formats::RdpDescriptor& descriptor : formats::RdpDescriptors(support::ByteView(data, size))) {
        formats::RdpSection(descriptor, formats::RdpStyle::Brief);
        formats::RdpSection(descriptor, formats::RdpStyle::Detailed);
        formats::DecodeSwitchVendorFromOpticalProductDescriptor(descriptor);
    }
    return 0;
}
