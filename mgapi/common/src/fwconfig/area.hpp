// What all configuration areas have in common: they are checked before they are trusted, and read back once written.
//
// A check gives 0, kSignatureInvalid, kFileCorrupted (the table is cut off), kFileChecksumWrong or
// kSubsystemIdMismatch, whether the table comes from a file or from flash.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "formats/config_area.hpp"
#include "mgapi/core/chip_type.hpp"

namespace mgapi {

/// A table that starts with its signature and whose words sum to 0.
struct AreaFormat {
    const char* name;
    uint32_t signature;
    size_t fixedSize = 0;  ///< 0: as the common header says
    size_t checksumOffset = offsetof(formats::FCBoardCfgHeader, CheckSum);
    size_t subsystemIdsOffset = offsetof(formats::FCBoardCfgHeader, SubSystemVendorID);
    const AreaFormat* next = nullptr;  ///< a second table of the same area
    size_t nextOffset = 0;

    /// The size of the table, and of the area with its second table. Only for bytes that passed the check.
    size_t tableSize(support::ByteView area) const;
    size_t extent(support::ByteView area) const;

    /// The subsystem ids must be those of the port's PCI function or of its NVRAM.
    int check(const SDMDevice& device, support::ByteView area) const;
    void seal(support::MutableByteView area) const;
};

/// 0 for a physical port with one of the chips; else kAdapterNotFound, kVirtualPortRefused or kAdapterUnsupported.
int RequirePortOf(const SDMDevice* device, std::initializer_list<ChipType> chips);

/// The copy of a region that the adapter runs from. Only the 64 Gb adapters have two of the configuration areas.
uint32_t ActiveAreaRegion(const SDMDevice& device, uint32_t region);

/// Writes a whole region without resetting the chip, and reads it back; one that reads back wrong is written once more.
/// Returns 0, kUpdateLockedDown, kUpdateFailed or kRegionVerifyFailed.
int WriteAreaRegion(const SDMDevice& device, uint32_t region, support::ByteView data);

/// One area of an adapter's flash, held in memory.
class ConfigArea {
public:
    ConfigArea(const SDMDevice& device, const AreaFormat& format, uint32_t region)
        : device_(device), format_(format), region_(region) {}

    /// Returns the status of reading the region, or of the check.
    int load();

    // For an area that was loaded.
    support::MutableByteView table() { return support::MutableByteView(data_).clamp(0, format_.tableSize(data_)); }
    /// Puts another checked area in its place; kWrongFileSize when the region cannot hold it.
    int replace(support::ByteView area);
    /// Seals the table and, unless flash already holds the same, writes it with WriteAreaRegion.
    int store();

private:
    const SDMDevice& device_;
    const AreaFormat& format_;
    uint32_t region_;
    support::Bytes data_;
    support::Bytes stored_;
};

/// Reads and checks a data file, which must hold the area and no more (else kWrongFileSize).
int ReadAreaFile(const SDMDevice& device, const AreaFormat& format, const std::string& path, support::Bytes& area);

struct AreaUpdate {
    const AreaFormat& format;
    uint32_t region;  ///< the first copy's code
    /// Unless the update is forced, the same version gives kUpToDate and an older one kAdapterHasNewerVersion.
    bool onlyWhenNewer = false;
    /// Adjusts the file's area, knowing the table in flash. Returns 0 or the status that refuses the update.
    std::function<int(support::ByteView current, support::MutableByteView incoming)> prepare;
};

/// Replaces a sound area by a sound file's. The adapter uses it from its next start.
int UpdateAreaFromFile(const SDMDevice& device, const AreaUpdate& update, const std::string& path);

int SaveAreaToFile(const SDMDevice& device, const AreaFormat& format, uint32_t region, const std::string& path);

}  // namespace mgapi
