#include "mgapi/common/src/fwconfig/area.hpp"

#include <algorithm>
#include <array>

#include "formats/component_headers.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/data_file.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::MutableByteView;

constexpr uint16_t kWithoutReset = 1;

bool BelongsTo(const SDMDevice& device, NvramSubsystemIds ids) {
    const CHIPPROPERTY& chip = device.DeviceChipProperty;
    return ids == NvramSubsystemIds{chip.SubVendorID, chip.SubSystemID} || ids == GetNvramSubsystemIds(device);
}

int CheckTable(const SDMDevice& device, const AreaFormat& format, ByteView area) {
    if (area.read<support::le32>().value_or(0) != format.signature) return kSignatureInvalid;
    const auto table = area.slice(0, format.tableSize(area));
    if (!table || table->size() < sizeof(formats::FCBoardCfgHeader)) return kFileCorrupted;
    if (support::Sum32(*table) != 0) return kFileChecksumWrong;
    const auto [vendor, board] = *table->read<std::array<support::le16, 2>>(format.subsystemIdsOffset);
    return BelongsTo(device, {vendor, board}) ? kSuccess : kSubsystemIdMismatch;
}

int RequireNewer(ByteView current, ByteView incoming) {
    const auto existing = formats::ConfigVersionOf(current);
    const auto offered = formats::ConfigVersionOf(incoming);
    if (offered > existing || GetForceUpdateOption() != 0) return kSuccess;
    return offered == existing ? kUpToDate : kAdapterHasNewerVersion;
}

}  // namespace

size_t AreaFormat::tableSize(ByteView area) const {
    if (fixedSize != 0) return fixedSize;
    const auto header = area.read<formats::FCBoardCfgHeader>();
    return header ? header->tableSize() : 0;
}

size_t AreaFormat::extent(ByteView area) const {
    return std::max(tableSize(area), next ? nextOffset + next->extent(area.clamp(nextOffset)) : 0);
}

int AreaFormat::check(const SDMDevice& device, ByteView area) const {
    if (const int status = CheckTable(device, *this, area)) {
        TcliDebug("%s: Refused with status %d", name, status);
        return status;
    }
    return next ? next->check(device, area.clamp(nextOffset)) : kSuccess;
}

void AreaFormat::seal(MutableByteView area) const {
    support::SealSum32(area.clamp(0, tableSize(area)), checksumOffset);
}

int RequirePortOf(const SDMDevice* device, std::initializer_list<ChipType> chips) {
    if (!device) return kAdapterNotFound;
    if (device->isVirtual()) return kVirtualPortRefused;
    return std::ranges::count(chips, CoreGetHCPType(device)) != 0 ? kSuccess : kAdapterUnsupported;
}

uint32_t ActiveAreaRegion(const SDMDevice& device, uint32_t region) {
    return CoreGetHCPType(&device) == kChipVesper ? CoreGetActiveRegion(&device, region) : region;
}

int WriteAreaRegion(const SDMDevice& device, uint32_t region, ByteView data) {
    // An area that reads back wrong is refused by every later read, so the adapter's settings could no longer be
    // changed: it is written once more before the failure is given.
    constexpr int kWrites = 2;
    for (int write = 1; write <= kWrites; ++write) {
        const SD_UINT32 status = AppUpdateOptionRomEx2(&device, data, region, kWithoutReset);
        // The device library has written once more what read back different already.
        if (status == SD_ERR_DATA_COMPARE) break;
        if (!IsWritten(status)) return status == SD_ERR_LOCKDOWN ? kUpdateLockedDown : kUpdateFailed;
        if (CoreCheckOptionRomData(&device, region, static_cast<uint32_t>(data.size()), data) == kSuccess) {
            return kSuccess;
        }
        TcliDebug("WriteAreaRegion: Region 0x%x reads back wrong after write %d", region, write);
    }
    return kRegionVerifyFailed;
}

int ConfigArea::load() {
    if (const int status = ReadWholeRegion(&device_, region_, data_)) return status;
    stored_ = data_;
    return format_.check(device_, data_);
}

int ConfigArea::replace(ByteView area) {
    if (area.size() > data_.size()) return kWrongFileSize;
    // What is left of a longer table would spoil the sum of the whole region.
    std::fill_n(data_.begin(), format_.extent(data_), 0);
    support::CopyBytes(data_, area);
    return kSuccess;
}

int ConfigArea::store() {
    format_.seal(data_);
    if (data_ == stored_) return kSuccess;
    const int status = WriteAreaRegion(device_, region_, data_);
    TcliDebug("%s: Writing region 0x%x returns %d", format_.name, region_, status);
    if (status == kSuccess) stored_ = data_;
    return status;
}

int ReadAreaFile(const SDMDevice& device, const AreaFormat& format, const std::string& path, Bytes& area) {
    if (const int status = ReadDataFile(path, area)) return status;
    if (const int status = format.check(device, area)) return status;
    return area.size() == format.extent(area) ? kSuccess : kWrongFileSize;
}

int UpdateAreaFromFile(const SDMDevice& device, const AreaUpdate& update, const std::string& path) {
    Bytes incoming;
    if (const int status = ReadAreaFile(device, update.format, path, incoming)) return status;
    ConfigArea area(device, update.format, ActiveAreaRegion(device, update.region));
    if (const int status = area.load()) return status;
    if (const int status = update.onlyWhenNewer ? RequireNewer(area.table(), incoming) : kSuccess) return status;
    if (const int status = update.prepare ? update.prepare(area.table(), incoming) : kSuccess) return status;
    if (const int status = area.replace(incoming)) return status;
    return area.store();
}

int SaveAreaToFile(const SDMDevice& device, const AreaFormat& format, uint32_t region, const std::string& path) {
    Bytes data;
    if (const int status = ReadWholeRegion(&device, ActiveAreaRegion(device, region), data)) return status;
    if (const int status = format.check(device, data)) return status;
    return WriteDataFile(path, format.name, ByteView(data).first(format.extent(data)));
}

}  // namespace mgapi
