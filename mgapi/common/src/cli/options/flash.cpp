#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi::options {
namespace {

// The word that follows the switch, wherever that stands; null without the switch.
const std::string* FindWordAfter(std::string_view spelling) {
    for (size_t at = 2; at < Count(); ++at) {
        if (WordIs(at, spelling)) return &Word(at + 1);
    }
    return nullptr;
}

// The flash version configuration file must exist; a missing one refuses the line.
const std::string* FindSourceFile() {
    const std::string* path = FindWordAfter("-src");
    if (path == nullptr) return nullptr;
    RequireInput(!path->empty());
    if (!isFileExists(*path)) End(ParseError(kFileOpenFailed, kCannotReadFileText, path->c_str()));
    return path;
}

// The switch counts only with an existing file after it; without one the words are read as the other forms.
const std::string* FindGlobalNvramFile() {
    const std::string* path = FindWordAfter("-gnvl");
    return path != nullptr && !path->empty() && isFileExists(*path) ? path : nullptr;
}

void RequestImage(const std::string& region, const std::string& image) {
    RequestFlashRegion(region, image.c_str());
    SetFileName(image);
    bUpdateOptionROM = 1;
    CoreSetTargestLUNDiscoveryOption(0);
}

void SaveFlash() {
    ReadSingleAdapter();
    RequireSupported(Count() == 4, kInvalidArgument);
    SetFileName(Word(3));
    bUpdateOptionROM = 0;
}

void UpdateByConfigurationFile() {
    if (!WordIsOneOf(3, {"0", "1", "2"})) RefuseWord(3, kInvalidArgument);
    g_iFlashMode = static_cast<uint32_t>(LeadingInteger(Word(3))) + 1;
    bUpdateFlashByCfgFile = 1;
    bUpdateOptionROM = 0;
    bSaveFlashToFile = 0;
    RequestFlashRegion("all", nullptr);
}

void RequireUpdatableRegion() {
    if (WordIs(3, "all")) return;
    const bool bootCode = WordIs(3, "boot");
    if (!bootCode && !WordIsOneOf(3, {"fw", "fw8300fc", "fw8300fcoe", "fw2700", "fw2800"})) {
        End(ParseError(kUnknownOption, "Unknown flash update region!"));
    }
    const char* key = bootCode ? "node.hba.utility.bootupdate.enable" : "node.hba.utility.fwupdate.enable";
    if (TCLIPreferenceGetKeyValue(key) == 0) RefuseWord(3, kUnknownOption);
}

void UpdateWithModifier() {
    if (const std::string* nvram = FindGlobalNvramFile()) {
        TcliDebug("Global nvram file=%s", nvram->c_str());
        bUpdateGlobalNVRAM = 1;
        RequestImage("all", Word(2));
    } else if (WordIs(2, "-rg")) {
        RequireUpdatableRegion();
        RequestImage(Word(3), Word(4));
    } else if (WordIs(2, "--activate") || WordIs(2, "-act")) {
        if (!WordIsOneOf(3, {"0", "1"})) RefuseWord(3, kInvalidArgument);
        RequestFlashRegion("act", Word(3).c_str());
        RequestImage("all", Word(4));
    } else {
        RefuseWord(2, kInvalidArgument);
    }
}

struct TableOperations {
    int version;
    int update;
    int save;
    std::optional<int> debug;
};

void ParseFirmwareTable(const TableOperations& operations) {
    RequireInput(Count() >= 3);
    ReadAdapterToLoadOrSave();
    if (Count() == 3) {
        const bool version = WordIs(2, "--version");
        g_CmdOperation = version ? operations.version : operations.update;
        if (!version) SetFileName(Word(2));
        return;
    }
    RequireSupported(Count() == 4, kInvalidArgument);
    const auto operation = WordIs(2, "save") ? operations.save : WordIs(2, "debug") ? operations.debug : std::nullopt;
    if (!operation) RefuseOption(kUnknownOption);
    g_CmdOperation = *operation;
    SetDataFileName(Word(3));
}

}  // namespace

void Flash() {
    RequireInput(Count() >= 3);
    if (const std::string* source = FindSourceFile()) {
        g_FlashVersionCfgFileName = source->substr(0, kLongestFileName);
        TcliDebug("User file=%s", source->c_str());
    }
    if (WordIs(2, "save") || WordIs(2, "--save")) return SaveFlash();
    ReadAdapter();
    if (WordIs(2, "-op") && (Count() == 4 || Count() == 6)) return UpdateByConfigurationFile();
    if (Count() == 5) return UpdateWithModifier();
    RequireSupported(Count() == 3, kInvalidArgument);
    RequireImageFile(Word(2));
    RequestImage("all", Word(2));
}

void PreloadTable() { ParseFirmwareTable({kOpPreloadVersion, kOpPreloadUpdate, kOpPreloadSave, kOpPreloadDebug}); }

void SerdesTable() {
    ParseFirmwareTable({kOpSerdesVersion, kOpSerdesUpdate, kOpSerdesSave, std::nullopt});
    if (g_CmdOperation == kOpSerdesVersion) return;
    RequestFlashRegion("sp", g_CmdOperation == kOpSerdesUpdate ? FileName.c_str() : nullptr);
}

void PepConfiguration() { ParseFirmwareTable({kOpPepVersion, kOpPepUpdate, kOpPepSave, std::nullopt}); }

void EdcFirmware() {
    RequireInput(Count() >= 3);
    TcliDebug("argumentCount=%d", static_cast<int>(Count()));
    ReadAdapter();
    TcliDebug("count=%d", static_cast<int>(Count()) - 2);
    ForEachPair(2, [](const std::string& name, const std::string& value) {
        TcliDebug("Param Name=%s Value=%s", name.c_str(), value.c_str());
        Check(parseUserEdcInputs(name, value));
    });
}

void ImageVersions() {
    constexpr SubOption kOfAdapter[] = {{"--crbinit", 122}, {"--pegtune", 176}, {"--info", 134},
                                        {"--mbi", 46},      {"--ffv", 144},     {"--rec", 146},
                                        {"--dup", 147},     {"--prim", 181},    {"--sec", 182}};
    constexpr SubOption kAgainstFile[] = {{"--chk", 157}, {"--rpt", 158}, {"--sc", 161}};
    RequireInput(Count() >= 2);
    ReadSingleAdapter(kInvalidWwn);
    RequireSupported(Count() <= 4, kInvalidArgument);
    if (Count() == 2) {
        g_CmdOperation = kOpAdapterImageVersions;
    } else if (Count() == 3) {
        g_CmdOperation = FindOperation(Word(2), kOfAdapter).value_or(kOpFileImageVersions);
        if (g_CmdOperation == kOpFileImageVersions) SetFileName(Word(2));
    } else {
        const auto operation = FindOperation(Word(2), kAgainstFile);
        // Refused rather than passed with nothing chosen, which would report success for a line that did nothing.
        if (!operation) RefuseWord(2, kUnknownOption);
        g_CmdOperation = *operation;
        SetFileName(Word(3));
    }
}

}  // namespace mgapi::options
