#include "mgapi/common/src/fwconfig/mpi_config.hpp"

#include <optional>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/common/src/fwconfig/assumed_layouts.hpp"
#include "mgapi/common/src/fwconfig/data_file.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/selections/user_parameters.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using formats::MpiCfg_Header_t;
using support::ByteView;
using Params = DataCenterBridgingParams;

constexpr int kPorts = 2;
constexpr size_t kDcbxTableSize = 1016;
constexpr size_t kSourceMacOffset = 36;
constexpr size_t kSourceMacSize = 8;

constexpr AreaFormat kMpiTable{"MPI configuration table", MpiCfg_Header_t::kCookie, MpiCfg_Header_t::kSummedSize,
                               offsetof(MpiCfg_Header_t, checksum), offsetof(MpiCfg_Header_t, vendor_id)};
constexpr AreaFormat kDcbxTable{"DCBX parameters", assumed::kDcbxSignature, kDcbxTableSize, kMpiTable.checksumOffset,
                                kMpiTable.subsystemIdsOffset};

constexpr uint8_t Params::*kGroupBandwidths[] = {
    &Params::BwPercDcbxGroup0, &Params::BwPercDcbxGroup1, &Params::BwPercDcbxGroup2, &Params::BwPercDcbxGroup3,
    &Params::BwPercDcbxGroup4, &Params::BwPercDcbxGroup5, &Params::BwPercDcbxGroup6, &Params::BwPercDcbxGroup7,
};

/// The settings that the command line can name.
constexpr struct {
    const char* name;
    uint32_t Params::*field;
} kNamedSettings[] = {
    {"PortAccessNo", &Params::PortAccessNo},         {"DCBXEnable", &Params::DCBXEnable},
    {"SANPriorityCoS", &Params::SANPriorityCoS},     {"FCPriorityCoS", &Params::FCPriorityCoS},
    {"PortPauseType", &Params::PortPauseType},       {"PriorityTxtMode", &Params::PriorityTxtMode},
    {"SANBandwidthPerc", &Params::SANBandwidthPerc}, {"SANUnusedBwToLAN", &Params::SANUnusedBwToLAN},
    {"LANUnusedBwToSAN", &Params::LANUnusedBwToSAN}, {"Willing", &Params::Willing},
};

std::optional<MpiCfgVersion> g_version;

int RequireMpiTable(const SDMDevice* device) { return RequirePortOf(device, {kChip8001}); }

int DecodeSettings(ByteView table, size_t offset, int port, Params& params) {
    const auto settings = table.read<assumed::DcbxSettings>(offset);
    if (!settings) return kFileCorrupted;
    params = {.PortAccessNo = static_cast<uint32_t>(port),
              .DCBXEnable = settings->dcbxEnable,
              .SANPriorityCoS = settings->sanPriority,
              .FCPriorityCoS = settings->fcPriority,
              .PortPauseType = settings->pauseType,
              .FrameSize = settings->frameSize,
              .AddressingMode = settings->addressingMode,
              .PriorityTxtMode = settings->priorityMode,
              .SANBandwidthPerc = settings->sanBandwidth,
              .SANUnusedBwToLAN = settings->sanUnusedToLan,
              .LANUnusedBwToSAN = settings->lanUnusedToSan,
              .Willing = settings->willing,
              .iSCSIPriorityCoS = settings->iscsiPriority};
    for (size_t group = 0; group < std::size(kGroupBandwidths); ++group) {
        params.*kGroupBandwidths[group] = settings->groupBandwidth[group];
    }
    return kSuccess;
}

int ReadDcbxRegion(const SDMDevice* device, std::initializer_list<ChipType> chips, int port, Params& params) {
    if (const int status = RequirePortOf(device, chips)) return status;
    if (port < 0 || port >= kPorts) return kInvalidArgument;
    ConfigArea area(*device, kDcbxTable, assumed::kDcbxRegions[port]);
    if (const int status = area.load()) return status;
    return DecodeSettings(area.table(), assumed::kDcbxSettingsOffset, port, params);
}

}  // namespace

int GetMpiCfgVersionFromAdapter(const SDMDevice* device) {
    FreeMpiCfgVersion();
    if (const int status = RequireMpiTable(device)) return status;
    ConfigArea area(*device, kMpiTable, kRegionNicMpiConfig);
    if (const int status = area.load()) return status;
    const formats::Version version = area.table().read<MpiCfg_Header_t>()->version();
    g_version = {version.major, version.minor, version.subminor};
    return kSuccess;
}

const MpiCfgVersion* GetMpiCfgVersion() { return g_version ? &*g_version : nullptr; }

void FreeMpiCfgVersion() { g_version.reset(); }

int UpdateAdapterMpiCfgFromDatFile(const SDMDevice* device, const std::string& path) {
    if (const int status = RequireMpiTable(device)) return status;
    return UpdateAreaFromFile(*device, {kMpiTable, kRegionNicMpiConfig}, path);
}

int SaveAdapterMpiCfgToDatFile(const SDMDevice* device, const std::string& path) {
    if (const int status = RequireMpiTable(device)) return status;
    return SaveAreaToFile(*device, kMpiTable, kRegionNicMpiConfig, path);
}

int GetMpiConfigTableParams(const SDMDevice* device, Params& params, int port) {
    if (const int status = RequireMpiTable(device)) return status;
    if (port < 0 || port >= kPorts) return kInvalidArgument;
    ConfigArea area(*device, kMpiTable, kRegionNicMpiConfig);
    if (const int status = area.load()) return status;
    const auto header = *area.table().read<MpiCfg_Header_t>();
    return DecodeSettings(area.table(), port == 0 ? header.port0_offset : header.port1_offset, port, params);
}

int GetK4KMpiConfigTableParams(const SDMDevice* device, Params& params) {
    return ReadDcbxRegion(device, {kChipK4K, kChipSteppe}, GetPortIndex(device) - 1, params);
}

int GetTundraEPortConfigTableParams(const SDMDevice* device, Params& params) {
    return ReadDcbxRegion(device, {kChipTundraCna}, GetPortIndex(device) - 1, params);
}

int DisplayNicMpiParameters(const SDMDevice* device, int port, bool withMainHeader, bool withHbaHeader) {
    Params params{};
    const int status = CoreGetHCPType(device) == kChip8001
                           ? GetMpiConfigTableParams(device, params, port)
                           : ReadDcbxRegion(device, {kChipK4K, kChipTundraCna, kChipSteppe}, port, params);
    if (status != kSuccess) return status;
    if (bXmlOutPut) return XML_EmitNicMpiParams(device, params, withMainHeader, withHbaHeader);
    for (const auto& setting : kNamedSettings) tcfxPrint("%-31s: %u", setting.name, params.*setting.field);
    return kSuccess;
}

int UpdateUserDataCenterBridgingParams(const SDMDevice* device, Params& params, uint32_t port) {
    if (!device) return kAdapterNotFound;
    params.PortAccessNo = port;
    for (const auto& setting : kNamedSettings) {
        if (const auto value = GetUserNicMpiParamValue(setting.name)) params.*setting.field = *value;
    }
    return kSuccess;
}

int UpdateK4KEPortParametersBuffer(const SDMDevice* device, const std::string& path, support::MutableByteView work,
                                   uint32_t region) {
    if (!device) return kAdapterNotFound;
    if (region != kRegionDcbx0 && region != kRegionDcbx1) return kFeatureUnsupported;
    support::Bytes file;
    if (const int status = ReadDataFile(path, file)) return status;

    const size_t offset = region == kRegionDcbx0 ? 0 : kSecondDcbxSectionOffset;
    const auto incoming = support::MutableByteView(file).slice(offset, kDcbxTableSize);
    const auto current = work.slice(offset, kDcbxTableSize);
    if (!incoming || !current) return kWrongFileSize;
    if (const int status = kDcbxTable.check(*device, *incoming)) return status;
    incoming->writeBytes(kSourceMacOffset, current->subspan(kSourceMacOffset, kSourceMacSize));
    kDcbxTable.seal(*incoming);
    support::CopyBytes(*current, *incoming);
    return kSuccess;
}

}  // namespace mgapi
