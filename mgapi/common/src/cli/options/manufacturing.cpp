#include <algorithm>
#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "support/row_text.hpp"
#include "support/text.hpp"

namespace mgapi::options {
namespace {

// What follows the sub-option.
enum Operands { kFile, kFileAndId, kId, kRegionAndId, kRegionAndFile };

struct Step {
    support::RowText<8> word;
    int operation;
    Operands operands = kFile;
    support::RowText<5> region = "";  ///< to be requested; kWholeImage takes the file
};
constexpr std::string_view kWholeImage = "all";

constexpr Step kSteps[] = {
    {"--cfl", 51, kFileAndId},
    {"--cfs", 82},
    {"--nvl", 52, kFileAndId},
    {"--nvs", 80, kFileAndId},
    {"--nvfs", 97},
    {"--nvc", 83},
    {"--fnl", 53, kFileAndId},
    {"--fns", 81},
    {"--fnc", 84},
    {"--fal", 54, kFileAndId},
    {"--fac", 95},
    {"--fjl", 55, kFileAndId},
    {"--fcl", 56, kFileAndId},
    {"--fcc", 85},
    {"--fcs", 98, kFile, "0xA6"},
    {"--fbl", 57, kFileAndId},
    {"--fbs", 96, kFile, "0xBA"},
    {"--fbc", 86},
    {"--fll", 65, kFileAndId},
    {"--flc", 87},
    {"--ecl", 62, kFileAndId},
    {"--ecc", 88},
    {"--ldc", 63, kFile, kWholeImage},
    {"--cdc", 89},
    {"--lac", 64, kFileAndId},
    {"--cac", 90},
    {"--sil", 60, kFileAndId, kWholeImage},
    {"--sic", 91},
    {"--rsl", 58, kFileAndId},
    {"--rsc", 92},
    {"--uil", 61, kFileAndId},
    {"--uic", 93},
    {"--mtl", 59, kFileAndId},
    {"--mtc", 94},
    {"--idl", 66, kFileAndId},
    {"--ipl", 67, kFileAndId},
    {"--dxl", 69, kFileAndId},
    {"--lsa", 71, kFileAndId},
    {"--fcfwl", 72, kFileAndId},
    {"--fefwl", 73, kFileAndId},
    {"--ffl", 73, kFileAndId},
    {"--efd", 99, kFile, "0xFF"},
    {"--srl", 74, kFileAndId},
    {"--pcl", 75, kFileAndId},
    {"--pcld", 77, kFileAndId},
    {"--pol", 76, kFileAndId},
    {"--cie", 106, kId},
    {"--pbe", 107, kId},
    {"--ibe", 108, kId},
    {"--bse", 155, kId},
    {"--rfe", 109, kRegionAndId},
    {"--rfd", 99, kRegionAndFile},
    {"--rfl", 200, kRegionAndFile},
    {"--ufc", 201, kFileAndId, kWholeImage},
};

// Without that word the id stays as the reset left it. A word that is not hexadecimal, or one past 16 bits, is
// refused: read anyway it would stamp the adapter with an id that nobody gave.
void ReadSubsystemId(size_t position) {
    if (position >= Count()) return;
    std::string digits = support::ToLower(Word(position));
    if (digits.starts_with("0x")) digits.erase(0, 2);
    const auto id = support::ParseUnsigned(digits, 16);
    if (!id || *id > UINT16_MAX) RefuseWord(position, kInvalidArgument);
    g_SubSysDeviceId = static_cast<uint32_t>(*id);
}

void ReadOperands(const Step& step) {
    switch (step.operands) {
        case kFileAndId: ReadSubsystemId(4); [[fallthrough]];
        case kFile: return SetFileName(Word(3));
        case kId: return ReadSubsystemId(3);
        case kRegionAndId: ReadSubsystemId(4); return RequestFlashRegion("region", Word(3).c_str());
        case kRegionAndFile:
            RequireInput(Count() > 4);
            SetFileName(Word(4));
            return RequestFlashRegion("region", Word(3).c_str());
    }
}

void ParseStepWithoutOperands() {
    constexpr SubOption kBareSteps[] = {{"--dre", 70}, {"--ifc", 68}, {"--brc", kOpManufacturingBootCode}};
    const auto operation = FindOperation(Word(2), kBareSteps);
    if (!operation) RefuseWord(2, kInvalidArgument);
    g_CmdOperation = *operation;
    if (operation == kOpManufacturingBootCode) RequestFlashRegion("bios", nullptr);
}

}  // namespace

void Manufacturing() {
    RequireInput(Count() >= 3);
    ReadAdapter();
    if (Count() == 3) return ParseStepWithoutOperands();
    const auto* step = std::ranges::find_if(kSteps, [](const Step& row) { return WordIs(2, row.word.view()); });
    if (step == std::end(kSteps)) RefuseWord(2, kInvalidArgument);
    g_CmdOperation = step->operation;
    ReadOperands(*step);
    if (step->region.view() == kWholeImage) {
        RequestFlashRegion("all", FileName.c_str());
    } else if (!step->region.view().empty()) {
        RequestFlashRegion("region", step->region);
    }
}

}  // namespace mgapi::options
