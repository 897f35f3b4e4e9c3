// The chain of PCI option-ROM images in a boot-code file, and the BIOS image's length, checksum and defaults.
#include "formats/pci_rom.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const support::ByteView bytes(data, size);
    const formats::RomChain chain = formats::WalkRomChain(bytes);
    if (const auto end = chain.endOffset()) fuzz::Expect(*end <= size);
    formats::BiosImageLength(bytes);
    formats::FindBiosDefaults(bytes);
    for (const auto rule : {formats::BiosChecksumRule::WholeImage, formats::BiosChecksumRule::SkipSecondLastByte}) {
        support::Bytes sealed(bytes.begin(), bytes.end());
        if (formats::SealBiosImage(sealed, rule)) fuzz::Expect(formats::HasBiosChecksum(sealed, rule));
        // The defaults of the file carried into a copy of itself.
        formats::CarryBiosDefaults(bytes, sealed, {.rule = rule});
    }
    return 0;
}
