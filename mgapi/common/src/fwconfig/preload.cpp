#include "mgapi/common/src/fwconfig/preload.hpp"

#include <optional>

#include "formats/component_headers.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

constexpr AreaFormat kPreloadTable{"Firmware preload table", formats::kPreloadSignature};

std::optional<FwPreloadVersion> g_version;

int RequirePreloadTable(const SDMDevice* device) {
    return RequirePortOf(device,
                         {kChip2532, kChip8001, kChipK4K, kChipTundraCna, kChipTundraFc, kChipAnvil, kChipVesper});
}

}  // namespace

const FwPreloadVersion* GetFwPreloadVersion() { return g_version ? &*g_version : nullptr; }

void FreeFwPreloadVersion() { g_version.reset(); }

int GetFwPreloadVersionFromAdapter(const SDMDevice* device) {
    FreeFwPreloadVersion();
    if (const int status = RequirePreloadTable(device)) return status;
    support::Bytes region;
    if (const int status = ReadWholeRegion(device, ActiveAreaRegion(*device, kRegionPreload), region)) return status;
    return RetrieveFwPreloadVersion(region);
}

int RetrieveFwPreloadVersion(support::ByteView region) {
    FreeFwPreloadVersion();
    const auto header = formats::ReadConfigHeader(region, kPreloadTable.signature);
    if (!header) return kSignatureInvalid;
    g_version = {header->Signature, header->MajorVersion, header->MinorVersion, header->SubMinorVersion};
    return kSuccess;
}

int GetFwPreloadVersionFromFile(const SDMDevice* device, const std::string& path) {
    if (const int status = RequirePreloadTable(device)) return status;
    support::Bytes table;
    const int status = ReadAreaFile(*device, kPreloadTable, path, table);
    const formats::Version version = status == kSuccess ? *formats::ConfigVersionOf(table) : formats::Version{};
    if (g_version) {
        g_version->NewVersionMajor = version.major;
        g_version->NewVersionMinor = version.minor;
        g_version->NewVersionSubMinor = version.subminor;
    }
    return status;
}

int CompareFwPreloadVersion() {
    if (!g_version || g_version->existingVersion() == g_version->newVersion()) return 0;
    return g_version->existingVersion() < g_version->newVersion() ? -1 : 1;
}

int UpdateAdapterFirmwareTableFromFile(const SDMDevice* device, const std::string& path) {
    if (const int status = RequirePreloadTable(device)) return status;
    return UpdateAreaFromFile(*device, {kPreloadTable, kRegionPreload}, path);
}

int SaveAdapterFirmwareTableToFile(const SDMDevice* device, const std::string& path) {
    if (const int status = RequirePreloadTable(device)) return status;
    return SaveAreaToFile(*device, kPreloadTable, kRegionPreload, path);
}

}  // namespace mgapi
