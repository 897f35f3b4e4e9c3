#include "mgapi/common/src/fwconfig/converged_board.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/common/src/fwconfig/assumed_layouts.hpp"
#include "mgapi/common/src/fwconfig/data_file.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using Layout = ConvergedBoardLayout;

int CheckBlock(const Layout& layout, ByteView bytes) {
    const auto block = bytes.slice(0, layout.size);
    return block && support::Sum32(*block) == 0 ? kSuccess : kFileChecksumWrong;
}

int LoadRegion(const SDMDevice* device, const Layout& layout, Bytes& region) {
    if (const int status = ReadWholeRegion(device, kRegionK4KBoardConfig, region)) return status;
    return CheckBlock(layout, region);
}

int ReadEnodeMac(const SDMDevice* device, const Layout& layout, MacAddress& address) {
    Bytes region;
    if (const int status = LoadRegion(device, layout, region)) return status;
    const size_t index = assumed::kFirstEnodeMac + static_cast<size_t>(GetPortIndex(device) - 1);
    if (index < assumed::kFirstEnodeMac || index >= Layout::kMacAddresses) return kInvalidArgument;
    address = layout.macAddress(region, index);
    return kSuccess;
}

}  // namespace

MacAddress ConvergedBoardLayout::macAddress(ByteView block, size_t index) const {
    MacAddress address = block.read<MacAddress>(firstMac + index * kMacStride).value_or(MacAddress{});
    std::ranges::reverse(address);
    return address;
}

uint32_t ConvergedBoardLayout::boardIds(ByteView block) const {
    return block.read<support::le32>(function4Ids).value_or(support::le32(0));
}

int ValidateBrdConfigChecksum(ByteView block) { return CheckBlock(Brd_Cfg_t, block); }

int ValidateTundraBrdConfigChecksum(ByteView block) { return CheckBlock(Tundra_Brd_Cfg_t, block); }

int GetK4KENodeMacAddrFromBrdCfg(const SDMDevice* device, MacAddress& address) {
    return ReadEnodeMac(device, Brd_Cfg_t, address);
}

int GetTundraENodeMacAddrFromBrdCfg(const SDMDevice* device, MacAddress& address) {
    return ReadEnodeMac(device, Tundra_Brd_Cfg_t, address);
}

int UpdateTundraAdapterBrdCfgFromDatFile(const SDMDevice* device, const std::string& path) {
    const Layout& layout = Tundra_Brd_Cfg_t;
    if (const int status = RequirePortOf(device, {kChipTundraCna, kChipTundraFc})) return status;
    Bytes block;
    if (const int status = ReadDataFile(path, block)) return status;
    if (block.size() != layout.size) return kWrongFileSize;
    if (const int status = CheckBlock(layout, block)) return status;

    Bytes region;
    if (const int status = LoadRegion(device, layout, region)) return status;
    const ByteView current = ByteView(region).first(layout.size);
    if (layout.boardIds(block) != layout.boardIds(current)) return kSubsystemIdMismatch;

    support::MutableByteView(block).writeBytes(
        layout.firstMac, current.subspan(layout.firstMac, Layout::kMacAddresses * Layout::kMacStride));
    support::SealSum32(block, layout.checksum);
    if (support::SameBytes(block, current)) return kUpToDate;
    support::CopyBytes(region, block);
    return WriteAreaRegion(*device, kRegionK4KBoardConfig, region);
}

}  // namespace mgapi
