// Telling kinds of driver and boot code by their version texts.
#include <algorithm>
#include <cstdlib>

#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using std::string_view;
using support::Tokens;
using TokenTest = bool (*)(string_view);

// The character is a template argument because the test table holds plain function pointers, which
// cannot carry a captured value.
template <char kFirst>
bool BeginsWith(string_view token) {
    return token.starts_with(kFirst);
}

/// Whether there are tokens and each passes the test at its position. A short version passes as far as it goes.
bool TokensPass(const std::vector<string_view>& tokens, const std::array<TokenTest, 4>& tests) {
    // Tokens past the fourth are not looked at.
    for (size_t i = 0; i < std::min(tokens.size(), tests.size()); ++i) {
        if (!tests[i](tokens[i])) return false;
    }
    return !tokens.empty();
}

// The copy is there because strtol needs a terminated string, which a view does not promise. Text
// without leading digits gives 0, and 12k gives 12.
long LeadingNumber(string_view token) { return std::strtol(std::string(token).c_str(), nullptr, 10); }

}  // namespace

bool DetectLinuxIOCTLModuleDriver() {
    return std::ranges::any_of(GetMyDeviceList(),
                               [](const SDMDevice& port) { return isCurrDriverType(&port, "ioctl"); });
}

bool DetectLinuxSysFSDriver() {
    // The first port that settles the question ends the loop: -k gives true, neither mark gives
    // false, and .k lets it go on. A list of .k ports alone gives true, an empty list false.
    for (const SDMDevice& port : GetMyDeviceList()) {
        if (isCurrDriverType(&port, "-k")) return true;
        if (!isCurrDriverType(&port, ".k")) return false;
    }
    return !GetMyDeviceList().empty();
}

int DetectMiniPortDriverType() { return kFailure; }

int DetectMiniPortDriverTypeForSingleAdapter(const SDMDevice* /*device*/) { return kFailure; }

int ResyncAllAdaptersFlashVersion() { return kSuccess; }

// Three results: kFailure for null, otherwise 0 or 1. For example, 7.08-vm33.1 splits into 7, 08,
// vm33 and 1 and matches. The third token needs 33 as its third and fourth characters, so vm66 in
// that place gives 0.
int isVMwareSpecificInboxDriver(const char* driverVersion) {
    if (driverVersion == nullptr) return kFailure;
    const string_view version = driverVersion;
    if (version.find("-vm") == string_view::npos && version.find("vmw") == string_view::npos) return 0;

    const auto tokens = Tokens(version, ".- ");
    for (const string_view token : tokens) {
        TcliDebug("isVMwareSpecificInboxDriver: pVersionString=%s", std::string(token).c_str());
    }
    const bool matches = TokensPass(
        tokens, {BeginsWith<'7'>, [](string_view token) { return token.starts_with("08"); },
                 [](string_view token) { return token.size() >= 4 && token.substr(2, 2) == "33"; }, BeginsWith<'1'>});
    TcliDebug("isVMwareSpecificInboxDriver: return %d", matches);
    return matches;
}

int isWindowsServer2k8InboxDriver(const char* driverVersion) {
    if (driverVersion == nullptr) return kFailure;
    const string_view version = driverVersion;
    if (version == "9.1.4.5" || version == "9.1.4.6") return 1;
    return TokensPass(Tokens(version, "., "),
                      {BeginsWith<'9'>, BeginsWith<'1'>, BeginsWith<'4'>,
                       [](string_view token) { return token.size() >= 2 && (token[0] == '5' || token[0] == '6'); }});
}

bool isFlashFixedLinuxVersion(const char* driverVersion) {
    if (driverVersion == nullptr) return false;
    const auto parts = Tokens(driverVersion, ".");
    // Both numbers must pass: 6.3 does and 5.9 does not. The size is tested first, so a text with
    // a single part is refused before the second is read.
    return parts.size() >= 2 && LeadingNumber(parts[0]) > 5 && LeadingNumber(parts[1]) > 2;
}

bool isFcodeVersion(const char* flashVersion) {
    constexpr size_t kExamined = 31;
    // The number of parts decides: 4.00.12 has three and counts as FCode, 3.29 has two and does
    // not. A text shorter than the limit is taken whole.
    return flashVersion != nullptr && Tokens(string_view(flashVersion).substr(0, kExamined), ".").size() >= 3;
}

}  // namespace mgapi
