#include "mgapi/common/src/fwconfig/board_config.hpp"

#include <vector>

#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using formats::kBoardPorts;
using formats::kBoardPortStride;
using support::ByteView;

constexpr AreaFormat kSerdesTable{"FC SerDes table", formats::kFcSerdesSignature};
constexpr AreaFormat kBoardConfig{.name = "FC board configuration",
                                  .signature = formats::kFcBoardConfigSignature,
                                  .next = &kSerdesTable,
                                  .nextOffset = formats::kFcSerdesTableOffset};

int RequireBoardConfig(const SDMDevice* device) {
    return RequirePortOf(device, {kChipTundraCna, kChipTundraFc, kChipAnvil, kChipVesper});
}

bool HoldsSettings(ByteView area) { return kBoardConfig.tableSize(area) >= formats::kBoardSettingsEnd; }

int KeepSettings(ByteView current, support::MutableByteView incoming) {
    if (!HoldsSettings(current) || !HoldsSettings(incoming)) return kFileCorrupted;
    CarryBoardSettings(current, incoming);
    return kSuccess;
}

int UpdateBoardConfig(const SDMDevice& device, const std::string& path, bool onlyWhenNewer) {
    return UpdateAreaFromFile(device, {kBoardConfig, kRegionFcBoardConfig, onlyWhenNewer, KeepSettings}, path);
}

int LoadSettings(ConfigArea& area) {
    if (const int status = area.load()) return status;
    return HoldsSettings(area.table()) ? kSuccess : kFileCorrupted;
}

/// The running copy and, while a flash update waits for the next start, the copy that will run then.
std::vector<uint32_t> CopiesInUse(const SDMDevice& device) {
    std::vector<uint32_t> regions{ActiveAreaRegion(device, kRegionFcBoardConfig)};
    ACTIVE_REGIONS next{};
    if (CoreGetHCPType(&device) != kChipVesper || CoreGetAdapterFlashActiveRegions(&device, &next) != kSuccess) {
        return regions;
    }
    const uint32_t region =
        next.ActiveBoardConfig == SD_ACTIVE_SECONDARY ? kRegionFcBoardConfigSecondary : kRegionFcBoardConfig;
    if (next.ActiveBoardConfig != SD_ACTIVE_NONE && region != regions.front()) regions.push_back(region);
    return regions;
}

}  // namespace

int UpdateAdapterSerdesRegionFromFile(const SDMDevice* device, const std::string& path) {
    if (const int status = RequireBoardConfig(device)) return status;
    return UpdateBoardConfig(*device, path, false);
}

int UpdateAdapterFCBoardConfigFromFile(const SDMDevice* device, const std::string& path, bool allPorts,
                                       uint32_t updateType) {
    if (const int status = RequireBoardUpdate(device, allPorts, updateType)) return status;
    return UpdateBoardConfig(*device, path, true);
}

int SaveAdapterSerdesRegionToFile(const SDMDevice* device, const std::string& path) {
    if (const int status = RequireBoardConfig(device)) return status;
    return SaveAreaToFile(*device, kBoardConfig, kRegionFcBoardConfig, path);
}

int ReadPortSettings(const SDMDevice& device, size_t offset, support::Bytes& settings) {
    ConfigArea area(device, kBoardConfig, ActiveAreaRegion(device, kRegionFcBoardConfig));
    if (const int status = LoadSettings(area)) return status;
    settings.clear();
    for (size_t port = 0; port < kBoardPorts; ++port)
        settings.push_back(area.table()[offset + port * kBoardPortStride]);
    return kSuccess;
}

int WritePortSetting(const SDMDevice& device, unsigned portNumber, size_t offset, uint8_t mask, uint8_t value) {
    if (portNumber < 1 || portNumber > kBoardPorts) return kInvalidArgument;
    std::vector<ConfigArea> copies;
    for (const uint32_t region : CopiesInUse(device)) {
        if (const int status = LoadSettings(copies.emplace_back(device, kBoardConfig, region))) return status;
    }
    for (ConfigArea& area : copies) {
        uint8_t& setting = area.table()[offset + (portNumber - 1) * kBoardPortStride];
        setting = static_cast<uint8_t>((setting & ~mask) | (value & mask));
        if (const int status = area.store()) return status;
    }
    return kSuccess;
}

}  // namespace mgapi
