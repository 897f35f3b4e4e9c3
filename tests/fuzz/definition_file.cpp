// The definition files of NVRAM images and other data areas: lines of typed fields that fill an image.
#include "mgapi/common/src/nvram/definition_file.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const size_t imageSize = 64 * (1 + input.byte() % 16);
    const mgapi::DefinitionRules rules{
        .subsystemIds = input.byte() & 1 ? std::optional(mgapi::NvramSubsystemIds{}) : std::nullopt,
        .zeroVendorFitsAll = true};
    const fuzz::MemoryFile file(input.bytes());

    mgapi::DefinitionLayout layout;
    uint8_t sum = 0;  // reads every byte handed over
    mgapi::WalkDefinitionFile(
        file.path(), imageSize, rules,
        [&](const mgapi::DefinitionField& field) {
            for (const uint8_t byte : field.bytes) sum += byte;
        },
        layout);
    fuzz::Expect(layout.checksumStart <= layout.checksumEnd);
    support::Bytes image(imageSize);
    mgapi::ReadPlainDefinitionFile(file.path(), image);
    return 0;
}
