#include "mgapi/core/region_update.hpp"

#include <algorithm>
#include <bit>

#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/reset_wait.hpp"
#include "mgapi/core/status.hpp"
#include "support/clock.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::ByteView;

constexpr std::chrono::seconds kWritePause{10};
constexpr std::chrono::seconds kReadPause{1};

/// What an erased record would show, so never given out.
constexpr uint16_t kErasedGeneration = 0xFFFF;

constexpr uint8_t kAuxComponents = kAuxBoardConfig | kAuxVpdNvram | kAuxNpivConfig01 | kAuxNpivConfig23;

int StoredOrFailure(SD_UINT32 status) {
    return status == SD_OK || status == SD_ERR_NOT_ACTIVATED ? kSuccess : kCoreFailure;
}

SD_UINT32 ReadBack(const SDMDevice& device, uint32_t region, support::Bytes& data) {
    return RetryWhileResetting(
        kReadPause,
        [&] {
            return SDGetOptionRomEx(device.DeviceHandle, kOnlyPort, data.data(), static_cast<SD_UINT32>(data.size()),
                                    region);
        },
        [](SD_UINT32) {});
}

/// The checks and reads with which both record updates begin.
int BeginStatusUpdate(const char* name, const SDMDevice* device, ImageStatusKind kind, SD_ACTIVE_REGIONS& regions,
                      bool readRegions, ImageStatusPair& pair) {
    if (device == nullptr) return kCoreAdapterNotFound;
    if (CoreGetHCPType(device) < (kind == ImageStatusKind::Auxiliary ? kChipVesper : kChipAnvil)) {
        CoreDebug("%s: Command not supported with HBA %d (%s)", name, device->DeviceNumber, device->model().c_str());
        return kCoreNotSupported;
    }
    if (readRegions) {
        SD_ACTIVE_REGIONS found{};
        if (const int status = CoreGetActiveRegions(device, &found)) return status;
        regions = found;
    }
    CoreDebug("%s: Active image set %u, board configuration %u, NVRAM and VPD %u", name, regions.ActiveGlobalRegions,
              regions.ActiveBoardConfig, regions.ActiveVpdNvram);
    const int read = ReadImageStatusPair(*device, kind, pair);
    return read == kSuccess || read == kCoreOutOfMemory ? read : kCoreFailure;
}

uint16_t NextGeneration(const ImageStatusPair& pair) {
    const auto next = static_cast<uint16_t>(std::max(pair.primary.generation(), pair.secondary.generation()) + 1);
    return next == kErasedGeneration ? uint16_t{1} : next;
}

/// Seals the record and puts it at the start of its region's data.
bool Seal(ImageStatusCopy& copy) {
    CoreCalculateChecksum32(support::MutableBytesOf(copy.record), offsetof(ImageStatusRecord, ChecksumRegion));
    return CoreValidateChecksum32(support::BytesOf(copy.record)) == kSuccess &&
           support::MutableByteView(copy.data).write(0, copy.record);
}

/// Hands the mark from one record to the other, in memory.
bool MoveMark(const char* name, ImageStatusCopy& from, ImageStatusCopy& to, uint16_t generation) {
    to.record.ImageStatusMask |= kImageStatusActive;
    to.record.GenerationNumber = generation;
    from.record.ImageStatusMask &= static_cast<uint8_t>(~kImageStatusActive);
    if (Seal(to) && Seal(from)) return true;
    CoreDebug("%s: Checksum error!", name);
    return false;
}

struct RecordWrite {
    uint32_t region;
    ByteView data;
};

int WriteRecords(const SDMDevice& device, std::initializer_list<RecordWrite> writes, bool readBack) {
    bool disableReset = false;
    for (const auto& [region, data] : writes) {
        if (const int status = CoreUpdateOptionRomEx(&device, data, region, disableReset)) return status;
        if (!readBack) continue;
        if (const int status = CoreCheckOptionRomData(&device, region, kImageStatusRegionSize, data)) return status;
    }
    return kSuccess;
}

/// The bit of the component bitmap that a request inverts; none for the components that have no second copy.
uint8_t RequestedComponent(uint32_t request) {
    const auto bits = static_cast<uint8_t>(request);
    return bits == 0 ? kAuxBoardConfig : static_cast<uint8_t>((1U << std::countr_zero(bits)) & kAuxComponents);
}

}  // namespace

int CoreUpdateOptionRomEx(const SDMDevice* device, ByteView data, uint32_t region, bool& disableReset) {
    SD_UINT64 capabilities = 0;
    if (device == nullptr || SDGetFlashUpdateCapabilities(device->DeviceHandle, kOnlyPort, &capabilities) != SD_OK) {
        return kCoreFailure;
    }
    const SD_UINT32 status = RetryWhileResetting(
        kWritePause,
        [&] {
            const SD_UINT32 answer = SDUpdateOptionRomEx2(device->DeviceHandle, disableReset, data.data(),
                                                          static_cast<SD_UINT32>(data.size()), region);
            if (answer == SD_ERR_NOT_ACTIVATED) disableReset = true;
            return answer;
        },
        [](SD_UINT32 answer) {
            CoreDebug("%s", answer == SD_ERR_BUSY ? "...waiting for mpi reset..." : "...waiting for HCP reset...");
        });
    if (StoredOrFailure(status) == kSuccess) return kSuccess;
    // The device library reads every write back, and writes once more what reads back different.
    if (status == SD_ERR_DATA_COMPARE) {
        CoreDebug("CoreUpdateOptionRomEx: Region 0x%x reads back different from what was written.", region);
        return kCoreReadBackMismatch;
    }
    if (!IsResetInProgress(status)) {
        CoreDebug("CoreUpdateOptionRomEx: Failed to update region 0x%x (0x%x - %s).", region, status,
                  SDGetErrorString(status));
    }
    return kCoreFailure;
}

int CoreCheckOptionRomData(const SDMDevice* device, uint32_t region, uint32_t regionSize, ByteView expected) {
    if (device == nullptr) return kCoreFailure;
    support::Bytes found;
    if (!support::TryResize(found, regionSize)) return kCoreOutOfMemory;
    if (ReadBack(*device, region, found) != SD_OK || regionSize != expected.size()) {
        CoreDebug("CoreCheckOptionRomData: Unable to read flash region 0x%x size 0x%x!", region, regionSize);
        return kCoreRegionReadFailed;
    }
    if (support::SameBytes(found, expected)) return kSuccess;
    CoreDebug("CoreCheckOptionRomData: Data miscompared!");
    CoreHexDump(expected);
    CoreHexDump(found);
    return kCoreReadBackMismatch;
}

int CoreUpdateImageStatus(const SDMDevice* device, SD_ACTIVE_REGIONS& regions, bool readRegions) {
    ImageStatusPair pair;
    if (const int status = BeginStatusUpdate(__func__, device, ImageStatusKind::ImageSet, regions, readRegions, pair)) {
        return status;
    }
    const bool toSecondary = regions.ActiveGlobalRegions == SD_ACTIVE_PRIMARY;
    ImageStatusCopy& next = toSecondary ? pair.secondary : pair.primary;
    ImageStatusCopy& previous = toSecondary ? pair.primary : pair.secondary;

    // An erased record has no signature, and would stay invalid however it was marked.
    next.record.Signature =
        CoreGetHCPType(device) == kChipVesper ? kImageStatusSignatureVesper : kImageStatusSignatureAnvil;
    if (!MoveMark(__func__, previous, next, NextGeneration(pair))) return kCoreFailure;
    return WriteRecords(*device, {{next.region, next.data}, {previous.region, previous.data}}, /*readBack=*/true);
}

int CoreUpdateAuxImageStatus(const SDMDevice* device, SD_ACTIVE_REGIONS& regions, bool readRegions, uint32_t request) {
    ImageStatusPair pair;
    if (const int status =
            BeginStatusUpdate(__func__, device, ImageStatusKind::Auxiliary, regions, readRegions, pair)) {
        return status;
    }
    const bool fromPrimary = !pair.secondaryIsActive();
    ImageStatusCopy& previous = fromPrimary ? pair.primary : pair.secondary;
    ImageStatusCopy& next = fromPrimary ? pair.secondary : pair.primary;

    // Without a valid record nobody knows which copies of the other areas are good, so none is made up.
    if (previous.valid) next.record.Signature = kAuxImageStatusSignature;
    next.record.ToolID = CoreGetToolId();
    next.record.ComponentsBitMap = previous.components() ^ RequestedComponent(request);
    if (!MoveMark(__func__, previous, next, NextGeneration(pair))) return kCoreFailure;
    return WriteRecords(*device, {{kRegionAuxImageStatus, next.data}, {kRegionAuxImageStatusSecondary, previous.data}},
                        /*readBack=*/fromPrimary);
}

bool CoreIsValidNvram(const SDMDevice* device, ByteView image) {
    // An image too short for its header is no image: its fields are not read past its end.
    const auto header = image.read<_SNVRAM>();
    if (device == nullptr || !header) return false;
    CoreDebug("CoreIsValidNvram: Id=0x%08x Version=%u WWNN=%s WWPN=%s", header->Id.value(), header->Version.value(),
              support::Wwn(header->NodeName).text().c_str(), support::Wwn(header->PortName).text().c_str());
    if (header->Id != kNvramSignature) {
        CoreDebug("CoreIsValidNvram: Invalid signature!");
        return false;
    }
    if (CoreValidateChecksum32(image) != kSuccess) {
        CoreDebug("CoreIsValidNvram: NVRAM data checksum failure");
        return false;
    }
    return true;
}

int CoreUpdateNVRam(const SDMDevice* device, support::MutableByteView image, bool activate) {
    if (device == nullptr) return kCoreAdapterNotFound;
    if (!CoreIsValidNvram(device, image)) return kCoreFailure;
    const auto write = [&] {
        return SDUpdateNVRam(device->DeviceHandle, !activate, SD_NVRAM_MODE_UPDATE, image.data(),
                             static_cast<SD_UINT32>(image.size()));
    };
    if (CoreGetHCPType(device) < kChipVesper) return StoredOrFailure(write());

    SD_ACTIVE_REGIONS regions{};
    if (const int status = CoreGetActiveRegions(device, &regions)) return status;
    if (write() != SD_OK) return kCoreFailure;
    if (const int status = CoreUpdateAuxImageStatus(device, regions, true, kAuxVpdNvram)) return status;
    return activate ? StoredOrFailure(SDReloadNvramAndInitFw(device->DeviceHandle, kOnlyPort)) : kSuccess;
}

}  // namespace mgapi
