// The vital product data of an adapter: the walk over its tags and keywords, and its checksum.
#include "formats/vpd.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const auto zeroTag = input.byte() & 1 ? formats::VpdZeroTag::Padding : formats::VpdZeroTag::Keyword;
    const support::ByteView image = input.bytes();
    const formats::VpdWalk walk = formats::WalkVpd(image, zeroTag);
    for (const formats::VpdElement& element : walk.elements) {
        fuzz::Expect(element.offset < image.size());
        fuzz::Expect(element.data.empty() || element.dataOffset() + element.data.size() <= image.size());
    }
    walk.findKeyword("SN");
    walk.findTag(0x82);
    support::Bytes sealed(image.begin(), image.end());
    if (formats::SealVpd(sealed)) fuzz::Expect(formats::HasValidVpdChecksum(sealed));
    return 0;
}
