#include "mgapi/common/src/fwconfig/pep_config.hpp"

#include "mgapi/common/src/flash/region_layout.hpp"
#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"

namespace mgapi {
namespace {

using formats::FCBoardCfgHeader;
using support::ByteView;

constexpr AreaFormat kPepBoardConfig{"PEP board configuration", formats::kPepBoardConfigSignature};

/// Gives both of the new table's id pairs the ids that the adapter has now.
int KeepSubsystemIds(ByteView current, support::MutableByteView incoming) {
    const auto header = *current.read<FCBoardCfgHeader>();
    const sHbaIdentifiers adapter{.vendorId = header.SubSystemVendorID, .deviceId = header.SubSystemDeviceID};
    return UpdatePEPBrdCfgBuffer(incoming, &adapter) == kSuccess ? kSuccess : kFileCorrupted;
}

}  // namespace

int GetAdapterPEPBrdCfgVersion(ByteView region, PepBoardCfgVersion& version) {
    if (region.empty()) return kSuccess;
    const auto header = region.read<FCBoardCfgHeader>();
    if (!header || header->Signature != kPepBoardConfig.signature ||
        support::Sum32(region.clamp(0, formats::kConfigAreaSummedSize)) != 0) {
        return kRomSignatureInvalid;
    }
    version.AdapterSignature = header->Signature;
    version.SubsystemVendorID = header->SubSystemVendorID;
    version.SubsystemDeviceID = header->SubSystemDeviceID;
    version.ExistingVersionMajor = header->MajorVersion;
    version.ExistingVersionMinor = header->MinorVersion;
    version.ExistingVersionSubMinor = header->SubMinorVersion;
    version.ExistingVersionTest = header->TestVersion;
    return kSuccess;
}

int ReadPEPBoardConfigBufferFromFile(const SDMDevice* device, const char* path, PepBoardCfgVersion& version) {
    const ChipType chip = CoreGetHCPType(device);
    if (chip != kChipAnvil && chip != kChipVesper) return kAdapterUnsupported;
    if (!path) return kInvalidArgument;
    support::Bytes table;
    if (const int status = ReadAreaFile(*device, kPepBoardConfig, path, table)) {
        return status == kFileOpenFailed ? status : kFileCorrupted;
    }
    const auto header = *ByteView(table).read<FCBoardCfgHeader>();
    version.FileSignature = header.Signature;
    version.NewVersionMajor = header.MajorVersion;
    version.NewVersionMinor = header.MinorVersion;
    version.NewVersionSubMinor = header.SubMinorVersion;
    version.NewVersionTest = header.TestVersion;
    return kSuccess;
}

int UpdateAdapterPEPBoardConfigFromFile(const SDMDevice* device, const std::string& path, bool allPorts,
                                        uint32_t updateType) {
    if (const int status = RequireBoardUpdate(device, allPorts, updateType)) return status;
    return UpdateAreaFromFile(*device,
                              {.format = kPepBoardConfig,
                               .region = kRegionPepBoardConfig,
                               .onlyWhenNewer = true,
                               .prepare = KeepSubsystemIds},
                              path);
}

}  // namespace mgapi
