#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/monitor/edc_options.hpp"
#include "mgapi/common/src/monitor/edc_records.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {

constinit std::optional<_UserEdcOptions> g_ptrUserEdcOptions;

namespace {

constexpr uint32_t kEdcDefaultAddress = 0xA0;
constexpr uint32_t kEdcAlternateAddress = 0xA2;
constexpr size_t kAddressCharacters = 8;
constexpr size_t kLongestEdcFileName = 255;

int SetAddress(_UserEdcOptions& request, const std::string& text) {
    std::string digits = text.substr(0, kAddressCharacters);
    std::erase(digits, 'x');
    const auto address = static_cast<uint32_t>(support::ParseUnsigned(digits, 16).value_or(0));
    TcliDebug("parseUserEdcInputs: uValue=0x%x", address);
    if (address != kEdcDefaultAddress && address != kEdcAlternateAddress) {
        return ParseError(kFailure, "Device Address must be 0xA0 or 0xA2!");
    }
    request.DevAddr = static_cast<uint16_t>(address);
    return kSuccess;
}

int SetFile(_UserEdcOptions& request, EdcOption option, const std::string& path, int32_t size) {
    request.Option = option;
    request.iFileSize = static_cast<uint32_t>(size);
    request.EdcFirmwareFile = path.substr(0, kLongestEdcFileName);
    return kSuccess;
}

int SetFileToLoad(_UserEdcOptions& request, const std::string& path) {
    int32_t size = 0;
    const int status = getFileSize(path, size);
    if (status == kFileOpenFailed) return ParseError(status, kCannotReadFileText, path.c_str());
    if (status != kSuccess) return ParseError(status, kCorruptedFileText, path.c_str());
    if (edc::checkVitessEdcHexFile(path) == kEdcAddressZero) {
        return ParseError(kEdcAddressZero, "Incorrect file, please use non-BAV edc firmware file!");
    }
    return SetFile(request, kEdcLoad, path, size);
}

int SetQuery(_UserEdcOptions& request, const std::string& subject) {
    constexpr std::pair<std::string_view, EdcOption> kQueries[] = {
        {"version", kEdcVersion}, {"status", kEdcStatus}, {"config", kEdcConfig}};
    bOptionEnable = 1;
    for (const auto& [word, option] : kQueries) {
        if (!IsOneOf(subject, {word})) continue;
        request.Option = option;
        return kSuccess;
    }
    return ParseError(kUnknownOption, kUnsupportedOptionText);
}

int ApplyPair(_UserEdcOptions& request, const std::string& option, const std::string& value) {
    if (IsSwitch(option, "--devaddr")) return SetAddress(request, value);
    if (IsSwitch(option, "--load")) return SetFileToLoad(request, value);
    if (IsSwitch(option, "--save")) return SetFile(request, kEdcSave, value, 0);
    if (IsSwitch(option, "--info")) return SetQuery(request, value);
    return ParseError(kUnknownOption, kUnsupportedOptionText);
}

}  // namespace

int parseUserEdcInputs(const std::string& option, const std::string& value) {
    if (option.empty() || value.empty()) return ParseError(kMissingArgument, kMissingInputText);
    if (!g_ptrUserEdcOptions) g_ptrUserEdcOptions.emplace();
    TcliDebug("parseUserEdcInputs: %s %s", option.c_str(), value.c_str());
    if (const int status = ApplyPair(*g_ptrUserEdcOptions, option, value)) return status;
    TcliDebug("addUserEdcInputs: Adding op=%s value=%s", option.c_str(), value.c_str());
    return kSuccess;
}

void FreeUserEdcInputs() { g_ptrUserEdcOptions.reset(); }

}  // namespace mgapi
