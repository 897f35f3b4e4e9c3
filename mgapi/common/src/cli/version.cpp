#include "mgapi/common/src/cli/version.hpp"

#include <cstdio>

#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/product.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/front_end_hooks.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kRuleWidth = 79;
constexpr size_t kLineSize = 256;

void PrintExitCodeHeading() {
    const std::string rule = Rule(kRuleWidth);
    tcfxPrint("%s", rule.c_str());
    tcfxPrint("Return");
    tcfxPrint("Code    Name                    \t\tDescription");
    tcfxPrint("%s", rule.c_str());
}

void PrintExitCode(const std::vector<std::string_view>& fields) {
    const std::string name(fields.size() > 1 ? support::Trimmed(fields[1]) : "");
    const std::string description(fields.size() > 2 ? support::Trimmed(fields.back()) : "");
    tcfxPrint("%d\t%-39s %s", LeadingInteger(fields[0]), name.c_str(), description.c_str());
}

}  // namespace

void DisplayVersion() {
    tcfxPrint("%s", kAppName);
    tcfxPrint("Version %d.%d.%d (Build %d)%s", kAppMajor, kAppMinor, kAppPatch, kAppBuild, kAppVersionSuffix);
    tcfxPrint("Copyright (C) Corvan. All rights reserved.");
    tcfxPrint("Build Type:  Release");
    tcfxPrint("Build Date:  %s %s", __DATE__, __TIME__);
}

uint32_t GetAppVersion(char* buffer, uint32_t length) {
    if (buffer && length > 0) {
        std::snprintf(buffer, length, "%d.%d.%d.%d %s %s", kAppMajor, kAppMinor, kAppPatch, kAppBuild, __DATE__,
                      __TIME__);
    }
    return kAppMajor << 24 | kAppMinor << 16 | kAppPatch << 8 | kAppBuild;
}

int DisplayAppExitCodes() {
    if (bXmlOutPut) return XML_DisplayAppExitCodes();
    PrintExitCodeHeading();
    const std::string& path = TCLIGetExitCodesFileName();
    TcliDebug("DisplayAppExitCodes: file=%s\n", path.c_str());
    const PreferenceFile file = TCLIOpenPreferenceFile(path, kPrefRead);
    if (!file) {
        tcfxPrint(kCannotReadFileText, path.c_str());
        return kFileOpenFailed;
    }
    // Every read but a comment takes a line of the page: an empty line (which shows nothing) and the read that finds
    // the end of the file, which may pause once more before the list ends. The count restarts at 1 after a pause, so
    // the pauses fall after lines 25, 49, 73, ...
    int counted = 0;
    for (bool more = true; more;) {
        char line[kLineSize];
        more = std::fgets(line, sizeof line, file.get()) != nullptr;
        if (more) {
            if (line[0] == '#' || line[0] == '-') continue;
            const auto fields = support::Tokens(line, "=,\r\n");
            if (!fields.empty()) PrintExitCode(fields);
        }
        if (++counted == kLinesPerPage && bMenu) {
            PauseForEnter();
            counted = 1;
        }
    }
    return kSuccess;
}

}  // namespace mgapi
