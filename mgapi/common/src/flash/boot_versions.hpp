// The walk that records the versions of a boot-code chain, and the check of a boot-code component that is built on
// it. The readers of each family, in the update procedures and in the flash-update engine, are tables for these two.
#pragma once

#include <algorithm>
#include <span>

#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/flash/rom_chain.hpp"

namespace mgapi {

// What a version reader answers when it does not reach the last image.
inline constexpr int kBootImageUnknown = 2;
inline constexpr int kBootChainBroken = 3;
inline constexpr int kBootFunctionUnknown = 4;

/// Where a chain's versions go.
template <typename Record>
struct BootFields {
    VersionFields<Record> bios, fcode, efi;
};

namespace multiboot {
inline constexpr BootFields<R> kNicBoot{kNewPxe, kNewNicFCode, kNewNicEfi};
inline constexpr BootFields<R> kFcBoot{kNewBios, kNewFCode, kNewEfi};
inline constexpr BootFields<R> kFcoeBoot{kNewFcoeBios, kNewFcoeFCode, kNewFcoeEfi};
inline constexpr BootFields<R> kIscsiBoot{kNewIscsiBios, kNewIscsiFCode, kNewIscsiEfi};
}  // namespace multiboot

/// The functions of a reader that share their fields.
template <typename Record>
struct BootTarget {
    std::initializer_list<uint16_t> deviceIds;
    BootFields<Record> fields;
    /// Whether a PXE image counts as the BIOS, or stops the walk with kBootFunctionUnknown.
    bool takesPxe = true;
};

template <typename Record>
struct BootReader {
    const char* name;
    ImageLog log;
    std::span<const BootTarget<Record>> targets;
    const char* unknownFunction = "Invalid BOOTCODE Type";
    /// The result for a code type above EFI's.
    int unknownCodeType = kBootImageUnknown;
    bool knowsPxe = true;

    /// Returns 0 or one of the three results above. The versions of the images before a failure stay recorded.
    int read(support::ByteView chain, Record& versions, uint16_t deviceId) const {
        const formats::RomChain walk = formats::WalkRomChain(chain);
        int index = 0;
        for (const formats::RomImage& image : walk.images) {
            // An image of no length that is not the last would be read again and again, and a last one that reaches
            // past the chain is cut short: both are a broken chain, and the cut image's version is not taken.
            const bool hasLength = image.data.isLast() || image.data.imageBytes() != 0;
            if (!image.data.isDriver() || !hasLength || image.end() > chain.size()) return kBootChainBroken;
            if (const int result = record(image.data, versions, deviceId)) return result;
            LogDataStructure(log, image.data, index++);
        }
        return walk.isWhole() ? 0 : kBootChainBroken;
    }

private:
    int record(const Pci_Data_t& data, Record& versions, uint16_t deviceId) const {
        const bool isPxe = data.codetype == formats::kCodeTypePxe;
        if (!data.hasKnownCodeType() || (isPxe && !knowsPxe)) {
            log("%s: Unknown Image", name);
            return isPxe ? kBootImageUnknown : unknownCodeType;
        }
        const auto target = std::ranges::find_if(targets, [&](const BootTarget<Record>& each) {
            return std::ranges::count(each.deviceIds, deviceId) != 0 && (each.takesPxe || !isPxe);
        });
        if (target == targets.end()) {
            log("%s: %s %04X", name, unknownFunction, deviceId);
            return kBootFunctionUnknown;
        }
        const BootFields<Record>& fields = target->fields;
        const VersionFields<Record>& pair = data.codetype == formats::kCodeTypeFCode ? fields.fcode
                                            : data.codetype == formats::kCodeTypeEfi ? fields.efi
                                                                                     : fields.bios;
        pair.store(versions, {data.majorVersion(), data.minorVersion()});
        return 0;
    }
};

/// The PCI header check of one function, with its name for the log.
struct ChainCheck {
    const char* name;
    bool (*accepts)(support::ByteView chain, uint16_t deviceId);
};

/// The steps by which a family checks one function's boot code.
template <typename Record>
struct BootCodeCheck {
    ChainCheck headers;
    const BootReader<Record>& reader;
    /// Tests the bytes behind the chain; null for a family that keeps no layout table locator there.
    bool (*locator)(support::ByteView bytes) = nullptr;
    /// The function that the reader is asked for, where it is not the one whose headers are checked.
    std::optional<uint16_t> readAs = std::nullopt;

    bool run(const char* routine, support::ByteView image, const ILT_Region_t& row, uint16_t deviceId,
             Record& versions) const {
        const support::ByteView chain = formats::ComponentOf(image, row);
        if (!headers.accepts(chain, deviceId)) return failed(routine, headers.name);
        if (reader.read(chain, versions, readAs.value_or(deviceId)) != 0) return failed(routine, reader.name);

        const auto end = formats::WalkRomChain(chain).endOffset();
        if (!locator || !end || locator(chain.clamp(*end))) return true;
        reader.log("%s: Unable to validate FLTDS.", routine);
        return false;
    }

private:
    bool failed(const char* routine, const char* step) const {
        reader.log("%s: %s Failed!", routine, step);
        return false;
    }
};

}  // namespace mgapi
