#include "mgapi/core/host_information.hpp"

#include "mgapi/core/device_database.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/foapi/failover.hpp"
#include "mgapi/osd/os.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

void FillFailoverDriver(HostInformation& host, int handle) {
    ISDFoGetFoCapability(handle, &host.FoApiCapabilities);
    FODRIVERVERSION version{};
    const bool known = ISDFoGetFoDriverVersion(handle, &version) == kSuccess;
    support::SetFieldText(host.FoDriverVersion, known ? support::FieldText(version.VersionStr) : "");
}

}  // namespace

std::unique_ptr<HostInformation> CreateNewHostInformation() { return std::make_unique<HostInformation>(); }

int DeleteHostInformation(std::unique_ptr<HostInformation> host) { return host ? kSuccess : kFailure; }

int GetHostInformation(HostInformation* host) {
    if (host == nullptr) return kFailure;
    const int status = OSSGetHostInformation(*host);
    SDGetVersion(host->SdmApiVersion, sizeof host->SdmApiVersion);
    ISDFoGetApiVersion(host->FoApiVersion, sizeof host->FoApiVersion);
    if (!GetDeviceList().empty()) FillFailoverDriver(*host, GetDeviceList().front().DeviceHandle);
    host->bViewVyPortName = 1;
    return status;
}

bool CoreIsHostSystemType(std::string_view text) {
    HostInformation host{};
    return OSSGetHostInformation(host) == kSuccess && std::string_view(host.HostType).find(text) != std::string::npos;
}

bool CoreIsHostSystemEFISupportedType() {
    return CoreIsHostSystemType("IA64") || CoreIsHostSystemType("ia64") || CoreIsHostSystemType("Mac OS X i386");
}

}  // namespace mgapi
