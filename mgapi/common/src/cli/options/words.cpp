#include "mgapi/common/src/cli/options/words.hpp"

#include "mgapi/common/src/cli/identifiers.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/device_database.hpp"
#include "support/constinit.hpp"

namespace mgapi::options {
namespace {

void CheckImageStatus(int status, const char* file) {
    constexpr char kUnfit[] =
        "%s is not an acceptable flash %s file, wrong size and wrong file for this specific adapter!";
    switch (status) {
        case kSuccess: return;
        case kFileOpenFailed: End(ParseError(status, "Unable to open boot/multi-boot image file (%s)!", file));
        case kFirmwareFileUnfit: End(ParseError(status, kUnfit, file, "FW"));
        case kBootCodeFileUnfit: End(ParseError(status, kUnfit, file, "boot code"));
        case kImageFileCorrupted: End(ParseError(status, kCorruptedFileText, file));
        case kOutOfMemory: End(ParseError(status, kNoMemoryText));
        default: End(ParseError(kDataFileUnfit, kUnfit, file, "data"));
    }
}

}  // namespace

const std::string& Word(size_t position) {
    CVFC_CONSTINIT_TEXT static const std::string kNone;
    return position < Count() ? argumentList[position] : kNone;
}

bool WordIs(size_t position, std::string_view spelling) { return IsSwitch(Word(position), spelling); }

bool WordIsOneOf(size_t position, std::initializer_list<std::string_view> spellings) {
    return IsOneOf(Word(position), spellings);
}

std::optional<int> FindOperation(std::string_view word, std::span<const SubOption> table) {
    for (const SubOption& row : table) {
        if (IsSwitch(word, row.word)) return row.operation;
    }
    return std::nullopt;
}

void RefuseOption(int status) { End(ParseError(status, kUnsupportedOptionText)); }
void RefuseWord(size_t position, int status) { End(ParseError(status, kUnsupportedWordText, Word(position).c_str())); }
void RefuseMissingInput() { End(ParseError(kMissingArgument, kMissingInputText)); }
void RefuseAdapter(int status) { End(ParseError(status, "Please specify the HBA instance or WWPN number!")); }

void RequireInput(bool present) {
    if (!present) RefuseMissingInput();
}

void RequireSupported(bool supported, int status) {
    if (!supported) RefuseOption(status);
}

void Check(int status) {
    if (status != kSuccess) End(ParseError(status));
}

void EndIfRefused() {
    if (bParseErr) End(kSuccess);
}

bool TryAdapter() {
    ParseHBAId(Word(1));
    return bParseErr == 0;
}

void ReadAdapter() {
    if (!TryAdapter()) End(kSuccess);
}

void ReadAdapterOrNameIt() {
    if (!TryAdapter()) RefuseWord(1, kInvalidArgument);
}

void ReadOptionalAdapter() {
    if (Count() == 1) {
        bAllHBA = 1;
    } else {
        ReadAdapterOrNameIt();
    }
}

void ReadSingleAdapter(int statusForAll) {
    if (WordIs(1, "all")) RefuseAdapter(statusForAll);
    ReadAdapter();
}

void ReadSingleAdapterOrNameIt() {
    if (WordIs(1, "all")) RefuseWord(1, kInvalidArgument);
    ReadAdapter();
}

void ReadAdapterToLoadOrSave() {
    if (WordIs(2, "save")) {
        ReadSingleAdapter();
    } else {
        ReadAdapter();
    }
}

void ForEachPair(size_t first, const PairHandler& handle) {
    RequireInput(Count() <= first || (Count() - first) % 2 == 0);
    for (size_t name = first; name < Count(); name += 2) handle(argumentList[name], argumentList[name + 1]);
}

void RequestDiscovery() { CoreSetTargestLUNDiscoveryOption(1); }

void SetFileName(std::string_view name) { FileName = name.substr(0, kLongestFileName); }

void SetDataFileName(std::string_view name) {
    // A dot in a folder's name begins no extension.
    const size_t last = name.find_last_of("./");
    if (last != std::string_view::npos && name[last] == '.') name = name.substr(0, last);
    SetFileName(std::string(name) + ".dat");
}

void RequireImageFile(const std::string& path) {
    int32_t size = 0;
    const int status = getFileSize(path, size);
    if (status == kFileCorrupted) End(ParseError(status, kCorruptedFileText, path.c_str()));
    CheckImageStatus(status, path.c_str());
}

void RequestFlashRegion(const std::string& keyword, const char* file) {
    CheckImageStatus(addUserOptionROMRequest(keyword.c_str(), file), file ? file : keyword.c_str());
}

}  // namespace mgapi::options
