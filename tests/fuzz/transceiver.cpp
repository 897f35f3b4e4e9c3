// The memory pages of an SFP or QSFP module: every field of its table as text, and its digital diagnostics, as the
// plug-in and the library each decode them.
#include "formats/sff_diagnostics.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace formats::sff;
    for (const Dialect dialect : {kPlugin, kLibrary}) {
        const Module module{.bytes = support::ByteView(data, size), .dialect = dialect};
        for (const FieldTable* field : module.fields()) FieldEntry(*field, module);
        MediaOf(module);
        if (!HasDiagnostics(module)) continue;
        float values[kQuantities][kLevels] = {};
        float slopes[kQuantities] = {};
        float offsets[kQuantities] = {};
        float rxPower[kRxPowerTerms] = {};
        const Diagnostics diagnostics{values, slopes, offsets, rxPower};
        diagnostics.calculate(module);
        diagnostics.table();
    }
    return 0;
}
