// The image layout table at the start of a flash image: its structure, card lists and time stamp, and the versions
// in the headers and trailers of the components that its rows point to.
#include "formats/image_layout.hpp"
#include "formats/component_headers.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const support::ByteView image(data, size);
    const formats::ImageLayout layout(image);
    if (!layout.hasSignature()) return 0;
    layout.versionText(".");
    layout.structureFault();
    layout.liesInsideImage();
    layout.tableSum();
    layout.timeStamp();
    size_t end = 0;
    for (const formats::CardList& list : layout.cardLists(&end)) fuzz::Expect(list.header != nullptr);
    layout.countRows(0, {});
    for (const formats::ILT_Region_t& row : layout.rows()) {
        const support::ByteView component = formats::ComponentOf(image, row);
        formats::FirmwareVersionOf(component);
        formats::PepVersionOf(component);
        formats::ConfigVersionOf(component);
        formats::CheckedNicFirmwareVersion(component);
    }
    return 0;
}
