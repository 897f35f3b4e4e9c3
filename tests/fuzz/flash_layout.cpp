// The flash layout table that an adapter keeps at a fixed place of its flash.
#include <cstring>

#include "formats/flash_layout.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const formats::FlashLayout layout = formats::ParseFlashLayout(support::ByteView(data, size));
    if (layout.fault != formats::FlashLayoutFault::None) {
        fuzz::Expect(layout.rows.empty());
        return 0;
    }
    // A valid table of whole rows reads back as the same rows. A length that ends inside a row is valid too, and
    // leaves that part out.
    if (layout.header.length != layout.rows.size() * sizeof(formats::FlashRegion)) return 0;
    const formats::FlashLayout again = formats::ParseFlashLayout(formats::BuildFlashLayout(layout.rows));
    fuzz::Expect(again.fault == formats::FlashLayoutFault::None && again.rows.size() == layout.rows.size());
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        fuzz::Expect(std::memcmp(&again.rows[i], &layout.rows[i], sizeof(formats::FlashRegion)) == 0);
    }
    return 0;
}
