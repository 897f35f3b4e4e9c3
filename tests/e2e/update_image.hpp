// A newer image for the first adapter of the "single" host, and what the adapter would start from.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "formats/pci_rom.hpp"
#include "platform/sim/image/flash_image.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace harness {

inline constexpr uint16_t kVesper = 0x2281, kAnvil = 0x2261, kTundra = 0x2031, k8Gb = 0x2532;
// Converged adapters, which keep one set.
inline constexpr uint16_t kK4K = 0x8021, kPewter = 0x8001;
inline constexpr const char* kImage = "/tmp/image.bin";
inline constexpr const char* kToken = "/tmp/cvfu_CFD2001S00001";

inline cvsim::Adapter NewerAdapter() {
    cvsim::Adapter adapter = DescribedHost().adapters.at(0);
    adapter.versions.image = {2, 7, 1};
    adapter.versions.firmware = {9, 12, 3};
    adapter.versions.bios = {3, 70};
    adapter.versions.mpi = {3, 4, 1};
    adapter.versions.pep = {3, 2, 1, 0};
    adapter.versions.configuration = {1, 5, 0, 0};
    return adapter;
}

inline void PutImage(support::ByteView image) { PutFile(kImage, image.chars()); }
inline void PutNewerImage() { PutImage(cvsim::BuildUpdateImage(NewerAdapter())); }

inline Words UpdateWords(const std::string& adapter) { return {"-t", "adapter", "update", adapter, kImage, "MBI"}; }

/// Regions of the first image set and their twins in the second, of which each family's layout holds some. The boot
/// code and the firmware come first, then the rest of the Vesper family's set.
inline constexpr std::pair<uint16_t, uint16_t> kSecondSetTwins[] = {
    {0x07, 0x09},   {0x01, 0x02},  {0x11, 0x0A},  {0xD1, 0xF1},   {0xD2, 0x105},
    {0xD3, 0xF0},   {0xCF, 0x106}, {0x13, 0x107}, {0x101, 0x108}, {0x102, 0x109},
    {0x103, 0x10A}, {0xBA, 0x10B}, {0x9E, 0x9F},  {0xE1, 0xE5},   {0x66, 0x67}};

/// The regions that the first adapter would start from, in the set in use, of those that it has. Of the boot code only
/// the chain counts: behind it lies a time stamp. Only a Vesper adapter has more than the boot code and the firmware,
/// and a K4K adapter keeps its firmware elsewhere.
inline std::vector<support::Bytes> ActiveSet(uint16_t chip) {
    constexpr size_t kVesperSet = 11;
    const bool second = ActiveCopies(0).secondImageSet;
    const std::vector<cvsim::Region> layout = FlashLayout(0);
    std::vector<support::Bytes> set;
    for (const auto& [first, other] : std::span(kSecondSetTwins).first(chip == kVesper ? kVesperSet : 2)) {
        if (std::ranges::count(layout, first, &cvsim::Region::code) == 0) continue;
        support::Bytes& region = set.emplace_back(ReadRegion(0, second ? other : first));
        if (first == 0x07 || first == 0x11) region.resize(formats::WalkRomChain(region).endOffset().value_or(0));
    }
    return set;
}

}  // namespace harness
