// An adapter's flash chip, and what the adapter makes of its content.
#pragma once

#include <sys/types.h>

#include <array>

#include "platform/sim/components.hpp"
#include "support/file.hpp"

namespace cvsim {

/// Which copies an adapter would start from.
struct ActiveCopies {
    bool secondImageSet = false;
    bool secondBoardConfiguration = false;
    bool secondPortAreas = false;  ///< NVRAM and VPD
    bool secondNpiv01 = false;
    bool secondNpiv23 = false;
};

/// The versions in the active image set. A component that is missing or damaged has version 0.
struct FlashVersions {
    Version firmware;
    Version mpi;
    Version pep;
    Version edc;
    uint64_t firmwareAttributes;
};

/// The versions of the boot code images in the active image set; 0.0 for a type that the chain lacks.
struct BootCodeVersions {
    Version bios;
    Version fcode;
    Version efi;
};

/// The chip is a file in which every bit is inverted: the holes of a sparse file then read as erased flash.
/// Failures of the file throw std::exception. Small reads come from a shared mapping of the file, which sees every
/// write of every process at once; writes go through the file, which is opened for writing at the first write, since
/// most processes only read.
class Flash {
public:
    Flash(const std::string& path, const Adapter& adapter);

    /// Makes a new chip with its factory content.
    static void create(const std::string& path, const Description& host, const Adapter& adapter);

    bool contains(uint64_t address, uint64_t length) const;
    void read(uint64_t address, MutableByteView bytes) const;
    Bytes read(uint64_t address, size_t length) const;
    void write(uint64_t address, ByteView bytes) const;

    const Family& family() const { return family_; }
    const std::vector<Region>& layout() const { return layout_; }

    /// Throws when the layout has no such region.
    const Region& region(uint16_t code) const;

    /// The copy in use of the region with this content, or null when the adapter has none.
    const Region* activeRegion(Content content, uint8_t port = 0) const;

    /// The region of a port's NVRAM in use.
    const Region* nvramRegion(const Port& port) const;

    ActiveCopies activeCopies() const;
    FlashVersions versions() const;
    BootCodeVersions bootCodeVersions() const;

    /// The record at `offset` of the active region with this content; all zero without such a region.
    template <typename T>
    T readActive(Content content, size_t offset = 0, uint8_t port = 0) const {
        return readRegion<T>(activeRegion(content, port), offset);
    }

private:
    /// `activeRegion` for a caller that looks up several regions and so reads the status records once.
    const Region* activeRegion(Content content, uint8_t port, const ActiveCopies& active) const;

    template <typename T>
    T readActive(const ActiveCopies& active, Content content, size_t offset = 0) const {
        return readRegion<T>(activeRegion(content, 0, active), offset);
    }

    template <typename T>
    T readRegion(const Region* region, size_t offset) const {
        T value{};
        if (region != nullptr) read(region->start + offset, support::MutableBytesOf(value));
        return value;
    }

    /// A chip that can be either kind of adapter has some regions once for each kind.
    Content inUse(Content fibreChannel, Content fcoe) const;
    const Region* find(Content content, bool secondary, uint8_t port = 0) const;
    std::optional<StatusRecord> validStatus(Content content, bool secondary, uint32_t signature) const;

    struct Unmap {
        size_t size;
        void operator()(const uint8_t* memory) const;
    };

    /// Opens the file for writing if need be.
    int writer() const;

    std::string path_;
    support::UniqueFd file_;            ///< for reading
    mutable support::UniqueFd writer_;  ///< opened on first use
    dev_t device_ = 0;                  ///< of the file read, which the writer must be
    ino_t inode_ = 0;
    std::unique_ptr<const uint8_t, Unmap> mapped_{nullptr, {0}};  ///< the whole chip; null for a short file
    const Family& family_;
    std::vector<Region> layout_;
    /// For `find`, which the versions and the active regions ask many times a call: the position in `layout_` of
    /// the first region of each content, copy and port, or `kNoRegion`.
    static constexpr uint16_t kNoRegion = UINT16_MAX;
    std::array<std::array<std::array<uint16_t, kAreaPorts>, 2>, kContentCount> firstRegions_;
};

}  // namespace cvsim
