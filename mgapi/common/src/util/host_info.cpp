#include "mgapi/common/src/util/host_info.hpp"

#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kRuleWidth = 80;

CVFC_CONSTINIT_TEXT std::string g_HostType;
CVFC_CONSTINIT_TEXT std::string g_HostVersion;

int QueryHost(HostInformation& host) {
    const int status = GetHostInformation(&host);
    if (status != kSuccess) tcfxPrint("Unable to query host information!");
    return status;
}

}  // namespace

int getHostSystemType() {
    HostInformation host{};
    const int status = OSSGetHostInformation(host);
    g_HostType = status == kSuccess ? host.HostType : "";
    g_HostVersion = status == kSuccess ? host.HostVersion : "";
    return status;
}

bool isHostSystemType(const char* text) { return text != nullptr && g_HostType.find(text) != std::string::npos; }

const std::string& OSSGetHostType() { return g_HostType; }

const std::string& OSSGetHostVersion() { return g_HostVersion; }

int GetHostInfo(char* name, char* type, char* version, size_t size) {
    HostInformation host{};
    if (const int status = QueryHost(host); status != kSuccess) return status;
    const auto store = [size](char* buffer, const char* text) {
        if (buffer != nullptr) support::SetFieldText(std::span(buffer, size), text);
    };
    store(name, host.HostName);
    store(type, host.HostType);
    store(version, host.HostVersion);
    return kSuccess;
}

void ShowHostInfo() {
    if (bXmlOutPut != 0) {
        XML_EmitSysGenInfo(true);
        return;
    }
    HostInformation host{};
    if (QueryHost(host) != kSuccess) return;
    const std::string rule = Rule(kRuleWidth);
    tcfxPrint("%s", rule.c_str());
    tcfxPrint("Host Name                      : %s", host.HostName);
    tcfxPrint("OS Type                        : %s", host.HostType);
    tcfxPrint("OS Version                     : %s", host.HostVersion);
    tcfxPrint("FO API Version                 : %s", host.FoApiVersion);
    tcfxPrint("SDM API Version                : %s", host.SdmApiVersion);
    tcfxPrint("%s", rule.c_str());
}

}  // namespace mgapi
