#include "platform/sim/flash.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "formats/pci_rom.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"

namespace cvsim {
namespace {

[[noreturn]] void FailFile(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

/// Copies the bytes with every bit inverted, sixteen at a time in a vector register and four of those to a turn of
/// the loop; `from` may be `to`.
void CopyInverted(const uint8_t* from, uint8_t* to, size_t size) {
    using Block [[gnu::vector_size(16)]] = uint64_t;
    const auto copyBlock = [&](size_t offset) {
        Block block;
        std::memcpy(&block, from + offset, sizeof block);
        block = ~block;
        std::memcpy(to + offset, &block, sizeof block);
    };
    constexpr size_t kTurn = 4 * sizeof(Block);
    size_t done = 0;
    for (; size - done >= kTurn; done += kTurn) {
        copyBlock(done);
        copyBlock(done + sizeof(Block));
        copyBlock(done + 2 * sizeof(Block));
        copyBlock(done + 3 * sizeof(Block));
    }
    for (; size - done >= sizeof(Block); done += sizeof(Block)) copyBlock(done);
    for (; done < size; ++done) to[done] = static_cast<uint8_t>(~from[done]);
}

void Invert(MutableByteView bytes) { CopyInverted(bytes.data(), bytes.data(), bytes.size()); }

bool IsMarked(const std::optional<StatusRecord>& record) { return record && (record->mask & 1) != 0; }

uint16_t GenerationOf(const std::optional<StatusRecord>& record) { return record ? record->generation.value() : 0; }

Version RevisionOf(const FirmwareHeader& header) {
    Version version{};
    for (size_t i = 0; i < header.revision.size(); ++i) {
        if (header.revision[i] > UINT8_MAX) return {};
        version[i] = static_cast<uint8_t>(header.revision[i]);
    }
    return version;
}

/// Chips with up to two ports number their areas by the parity of the PCI function.
uint8_t AreaOf(const Family& family, const Port& port) {
    return family.statusSignature != 0 ? port.function : port.function % 2;
}

}  // namespace

Flash::Flash(const std::string& path, const Adapter& adapter)
    : path_(path),
      file_(support::OpenFile(path, O_RDONLY)),
      family_(FamilyOf(adapter.deviceId)),
      layout_(LayoutOf(adapter)) {
    for (auto& copies : firstRegions_) {
        for (auto& ports : copies) ports.fill(kNoRegion);
    }
    for (size_t i = layout_.size(); i-- > 0;) {
        const Region& region = layout_[i];
        firstRegions_[static_cast<size_t>(region.content)][region.secondary][region.port] = static_cast<uint16_t>(i);
    }
    if (!file_) FailFile(path);
    // A file cut short would fault on its missing pages; it is read by calls instead, which fail past its end.
    struct stat status {};
    if (fstat(file_.get(), &status) != 0) FailFile(path);
    device_ = status.st_dev;
    inode_ = status.st_ino;
    if (static_cast<uint64_t>(status.st_size) < family_.flashSize || family_.flashSize == 0) return;
    void* memory = mmap(nullptr, family_.flashSize, PROT_READ, MAP_SHARED, file_.get(), 0);
    if (memory == MAP_FAILED) FailFile(path);
    mapped_.reset(static_cast<const uint8_t*>(memory));
    mapped_.get_deleter().size = family_.flashSize;
}

void Flash::Unmap::operator()(const uint8_t* memory) const { munmap(const_cast<uint8_t*>(memory), size); }

void Flash::create(const std::string& path, const Description& host, const Adapter& adapter) {
    const Family& family = FamilyOf(adapter.deviceId);
    const support::UniqueFd file = support::OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (!file || ftruncate(file.get(), family.flashSize) != 0) FailFile(path);

    const Flash flash(path, adapter);
    for (const Region& region : flash.layout()) {
        const auto owner = std::ranges::find(adapter.ports, region.port,
                                             [&](size_t port) { return AreaOf(family, host.ports[port]); });
        flash.write(region.start,
                    BuildRegion(adapter, region, owner == adapter.ports.end() ? nullptr : &host.ports[*owner]));
    }
}

bool Flash::contains(uint64_t address, uint64_t length) const {
    return address <= family_.flashSize && length <= family_.flashSize - address;
}

void Flash::read(uint64_t address, MutableByteView bytes) const {
    if (!contains(address, bytes.size())) throw std::out_of_range("flash read past the end of the chip");
    // A small read from the mapping costs no call; a large one through the file costs no page faults.
    constexpr size_t kLargeRead = 4096;
    if (mapped_ && bytes.size() < kLargeRead) {
        CopyInverted(mapped_.get() + address, bytes.data(), bytes.size());
        return;
    }
    if (pread(file_.get(), bytes.data(), bytes.size(), static_cast<off_t>(address)) != std::ssize(bytes)) {
        FailFile("flash read");
    }
    Invert(bytes);
}

Bytes Flash::read(uint64_t address, size_t length) const {
    Bytes bytes(length);
    read(address, bytes);
    return bytes;
}

void Flash::write(uint64_t address, ByteView bytes) const {
    if (!contains(address, bytes.size())) throw std::out_of_range("flash write past the end of the chip");
    if (bytes.empty()) return;
    Bytes stored(bytes.begin(), bytes.end());
    Invert(stored);
    if (pwrite(writer(), stored.data(), stored.size(), static_cast<off_t>(address)) != std::ssize(stored)) {
        FailFile("flash write");
    }
}

int Flash::writer() const {
    if (writer_) return writer_.get();
    support::UniqueFd opened = support::OpenFile(path_, O_WRONLY);
    struct stat status {};
    if (!opened || fstat(opened.get(), &status) != 0) FailFile(path_);
    // The path names another file once the host's folder was removed and made again: writing there would change
    // another host's chip, which this one does not read.
    if (status.st_dev != device_ || status.st_ino != inode_) {
        errno = ESTALE;
        FailFile(path_);
    }
    writer_ = std::move(opened);
    return writer_.get();
}

const Region& Flash::region(uint16_t code) const {
    const auto found = std::ranges::find(layout_, code, &Region::code);
    if (found == layout_.end()) throw std::out_of_range(support::Format("the adapter has no region 0x%X", code));
    return *found;
}

const Region* Flash::find(Content content, bool secondary, uint8_t port) const {
    if (port >= kAreaPorts || static_cast<size_t>(content) >= kContentCount) return nullptr;
    const uint16_t found = firstRegions_[static_cast<size_t>(content)][secondary][port];
    return found == kNoRegion ? nullptr : &layout_[found];
}

const Region* Flash::activeRegion(Content content, uint8_t port) const {
    // Most regions have a single copy, which needs no status record read.
    if (find(content, true, port) == nullptr) return find(content, false, port);
    return activeRegion(content, port, activeCopies());
}

const Region* Flash::activeRegion(Content content, uint8_t port, const ActiveCopies& active) const {
    const Region* first = find(content, false, port);
    const Region* second = find(content, true, port);
    if (second == nullptr) return first;
    switch (content) {
        case Content::BoardConfiguration: return active.secondBoardConfiguration ? second : first;
        case Content::Nvram:
        case Content::Vpd: return active.secondPortAreas ? second : first;
        case Content::MpiFirmware:
        case Content::PepFirmware:
            // A chip without auxiliary records starts both sets from its one MPI and PEP firmware: the copies of
            // these kinds that its second set has are the extended MPI and the trunking PEP firmware.
            return active.secondImageSet && find(Content::AuxiliaryStatus, false) != nullptr ? second : first;
        default: return active.secondImageSet ? second : first;
    }
}

const Region* Flash::nvramRegion(const Port& port) const {
    return activeRegion(inUse(Content::Nvram, Content::FcoeNvram), AreaOf(family_, port));
}

Content Flash::inUse(Content fibreChannel, Content fcoe) const {
    return family_.converged && find(fcoe, false) != nullptr ? fcoe : fibreChannel;
}

std::optional<StatusRecord> Flash::validStatus(Content content, bool secondary, uint32_t signature) const {
    const Region* region = find(content, secondary);
    if (region == nullptr) return std::nullopt;
    StatusRecord record{};
    read(region->start, support::MutableBytesOf(record));
    if (record.signature != signature || support::Sum32(support::BytesOf(record)) != 0) return std::nullopt;
    return record;
}

ActiveCopies Flash::activeCopies() const {
    const auto first = validStatus(Content::ImageStatus, false, family_.statusSignature);
    const auto second = validStatus(Content::ImageStatus, true, family_.statusSignature);
    const bool settledByMarks = IsMarked(first) != IsMarked(second);
    const bool secondSet = settledByMarks ? IsMarked(second) : GenerationOf(second) > GenerationOf(first);
    if (find(Content::AuxiliaryStatus, false) == nullptr) return {.secondImageSet = secondSet};

    const auto firstAreas = validStatus(Content::AuxiliaryStatus, false, kAuxiliaryStatusSignature);
    const auto secondAreas = validStatus(Content::AuxiliaryStatus, true, kAuxiliaryStatusSignature);
    uint8_t areas = !settledByMarks && secondSet ? UINT8_MAX : 0;
    if (IsMarked(firstAreas) != IsMarked(secondAreas)) {
        areas = (IsMarked(firstAreas) ? firstAreas : secondAreas)->secondCopies;
    }
    const auto bit = [&](int number) { return (areas >> number & 1) != 0; };
    return {secondSet, bit(0), bit(1), bit(2), bit(3)};
}

FlashVersions Flash::versions() const {
    const ActiveCopies active = activeCopies();
    const auto threeBytes = [&](Content content, size_t offset) {
        const auto bytes = readActive<std::array<uint8_t, 3>>(active, content, offset);
        return Version{bytes[0], bytes[1], bytes[2], 0};
    };
    const Content firmware = inUse(Content::Firmware, Content::FcoeFirmware);
    const auto header = readActive<FirmwareHeader>(active, firmware);
    FlashVersions versions{.firmware = RevisionOf(header),
                           .mpi = RevisionOf(readActive<FirmwareHeader>(active, Content::MpiFirmware)),
                           .pep = readActive<Version>(active, Content::PepFirmware, kPepVersionOffset),
                           .edc = threeBytes(Content::EdcFirmware, kConvergedVersionOffset),
                           .firmwareAttributes = uint64_t{header.attributeEx} << 32 | header.attribute};
    std::ranges::reverse(versions.pep);
    if (find(firmware, false) == nullptr) versions.firmware = threeBytes(Content::NicFirmware, kNicVersionOffset);
    if (find(Content::MpiFirmware, false) == nullptr) {
        versions.mpi = threeBytes(Content::ConvergedMpiFirmware, kConvergedVersionOffset);
    }
    return versions;
}

BootCodeVersions Flash::bootCodeVersions() const {
    // Enough for the two headers of any image; the code between them is never read.
    constexpr size_t kHeadSize = 0x400;
    BootCodeVersions versions{};
    // Of each type the first image counts.
    struct Wanted {
        CodeType type;
        Version& version;
        bool seen = false;
    };
    std::array<Wanted, 3> wanted{
        {{CodeType::Bios, versions.bios}, {CodeType::Fcode, versions.fcode}, {CodeType::Efi, versions.efi}}};
    const Region* region = activeRegion(inUse(Content::BootCode, Content::FcoeBootCode));
    std::array<uint8_t, kHeadSize> head;
    for (size_t offset = 0; region != nullptr && offset + kHeadSize <= region->size;) {
        read(region->start + offset, head);
        const std::optional<formats::RomImage> image = formats::ReadRomImage(head);
        if (!image) break;
        for (Wanted& each : wanted) {
            if (each.seen || each.type != CodeType{image->data.codetype}) continue;
            each.version = {image->data.majorVersion(), image->data.minorVersion()};
            each.seen = true;
        }
        if (std::ranges::all_of(wanted, &Wanted::seen) || image->data.isLast() || image->data.imageBytes() == 0) break;
        offset += image->data.imageBytes();
    }
    return versions;
}

}  // namespace cvsim
