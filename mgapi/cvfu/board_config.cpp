// Rewrites a converged adapter's board configuration from a data file.
#include <climits>

#include "mgapi/core/flash_region.hpp"
#include "mgapi/cvfu/board_config_file.hpp"
#include "mgapi/cvfu/component_headers.hpp"
#include "mgapi/cvfu/registry.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::le32;
using support::MutableByteView;
using Item = DATFILE_ENTRY_T;

constexpr std::string_view kDeviceIdItem = "DEVICE_ID_";
constexpr std::string_view kSubsystemItem = "SUBVEND_SUBDEV_";
constexpr std::string_view kMacAddressItem = "MAC_ADDRESS_";
constexpr std::string_view kChecksumItem = "CHECKSUM";

bool StoreWord(MutableByteView region, const Item& item) {
    return item.bits == sizeof(le32) * CHAR_BIT && item.bitOffset == 0 &&
           region.write(item.byteOffset, le32(item.value));
}

bool StoreAnyWidth(MutableByteView region, const Item& item) {
    constexpr uint32_t kWidestBitField = 4;
    if (item.bits <= kWidestBitField) {
        if (item.bitOffset + item.bits > CHAR_BIT || item.byteOffset >= region.size()) return false;
        const uint32_t mask = ((1U << item.bits) - 1) << item.bitOffset;
        uint8_t& byte = region[item.byteOffset];
        byte = static_cast<uint8_t>((byte & ~mask) | item.value << item.bitOffset);
        return true;
    }
    if (item.bitOffset != 0) return false;
    if (item.bits == CHAR_BIT) return region.write(item.byteOffset, static_cast<uint8_t>(item.value));
    if (item.bits == 2 * CHAR_BIT)
        return region.write(item.byteOffset, support::le16(static_cast<uint16_t>(item.value)));
    return StoreWord(region, item);
}

struct BoardWriter {
    const char* entry;
    bool (*store)(MutableByteView region, const Item& item);
    /// The subsystem ids that the file must name together with the device id; empty when any file will do.
    std::optional<uint32_t> subsystem;
};

void LogItems(std::span<const Item> items) {
    cvfuLogMessage(CVFU_LOG_INFO, "ID                            Range           Bits  ByteOffset  BitOffset  Value");
    cvfuLogMessage(CVFU_LOG_INFO,
                   "============================  ==============  ====  ==========  =========  ================");
    for (const Item& item : items) {
        cvfuLogMessage(CVFU_LOG_INFO, "%-28.28s  %-14.14s  %4u  %10s        0x%1X  %16X", item.ID.c_str(),
                       item.range.c_str(), item.bits, support::Format("0x%X", item.byteOffset).c_str(), item.bitOffset,
                       item.value);
    }
}

enum class IdKind : uint8_t { Subsystem, Device };

bool Matches(const Item& item, IdKind kind, uint32_t wanted) {
    const char* id = item.ID.c_str();
    const bool matches = item.value == wanted;
    if (matches && kind == IdKind::Device) {
        cvfuLogMessage(CVFU_LOG_INFO, "cvfuUpdateBoardConfigData() - match deviceID 0x%4X for %s", wanted, id);
    } else if (matches) {
        cvfuLogMessage(CVFU_LOG_INFO, "cvfuUpdateBoardConfigData() - match ssidsvid 0x%X for %s", wanted, id);
    } else {
        cvfuLogMessage(CVFU_LOG_INFO, "cvfuUpdateBoardConfigData() - mismatch %s 0x%X for %s entry=0x%X",
                       kind == IdKind::Device ? "deviceID" : "ssidsvid", wanted, id, item.value);
    }
    return matches;
}

bool NamesAdapter(std::span<const Item> items, uint32_t deviceID, uint32_t subsystem) {
    bool deviceNamed = false;
    bool subsystemNamed = false;
    for (const Item& item : items) {
        if (item.ID.starts_with(kSubsystemItem) && Matches(item, IdKind::Subsystem, subsystem)) subsystemNamed = true;
        if (item.ID.starts_with(kDeviceIdItem) && Matches(item, IdKind::Device, deviceID)) deviceNamed = true;
        if (deviceNamed && subsystemNamed) return true;
    }
    cvfuLogMessage(CVFU_LOG_ERROR, "cvfuUpdateBoardConfigData() ssid/svid/deviceid match failed");
    return false;
}

bool ApplyItems(const BoardWriter& writer, std::span<Item> items, MutableByteView region) {
    bool complete = true;
    const Item* checksum = nullptr;
    for (Item& item : items) {
        if (item.ID.starts_with(kMacAddressItem) || item.ID.starts_with(kSubsystemItem) ||
            item.ID.starts_with(kDeviceIdItem))
            continue;
        if (item.ID.starts_with(kChecksumItem)) {
            item.value = 0;
            checksum = &item;
        }
        if (writer.store(region, item)) continue;
        cvfuLogMessage(CVFU_LOG_ERROR, "%s: skip overwrite past end of region buffer", writer.entry);
        complete = false;
    }
    if (!checksum) {
        cvfuLogMessage(CVFU_LOG_ERROR, "%s: CHECKSUM entry not found", writer.entry);
        return false;
    }
    // The sum is stored as one word among the region's words: a narrower field would lose part of it to the field
    // behind, and one off a word's place would not make the words add up to zero.
    if (checksum->bits != sizeof(le32) * CHAR_BIT || checksum->bitOffset != 0 ||
        checksum->byteOffset % sizeof(le32) != 0) {
        cvfuLogMessage(CVFU_LOG_ERROR, "%s: CHECKSUM entry is not a 32-bit field on a word boundary", writer.entry);
        return false;
    }
    return complete && region.write(checksum->byteOffset, le32(cvfuHLPR_Sum32(region, region.size() / sizeof(le32))));
}

CVFU_STATUS WriteBoardConfig(const BoardWriter& writer, void* portID, int deviceID, int bufSize,
                             const unsigned char* datBuf) {
    const auto check = [&](const char* step, CVFU_STATUS status) {
        if (status != CVFU_OK)
            cvfuLogMessage(CVFU_LOG_ERROR, "%s() %s() failed with error %u", writer.entry, step,
                           static_cast<unsigned>(status));
        return status;
    };
    if (!portID || !datBuf) return CVFU_NULL_ARGUMENT;
    const DEVICE_UPDATE_FUNCTIONS* host = RequireDevice(writer.entry, static_cast<uint32_t>(deviceID));
    if (!host) return CVFU_UNSUPPORTED_DEVICE;
    const HostPort port{portID, *host};

    // Read in place up to the first zero byte: the caller's text stays intact and keeps its last character.
    std::vector<Item> items;
    if (const CVFU_STATUS status =
            check("parseBoardConfigBuffer", parseBoardConfigBuffer(CallerBytes(datBuf, bufSize).chars(), items)))
        return status;
    if (items.empty()) return CVFU_INVALID_DATA;
    LogItems(items);
    if (writer.subsystem && !NamesAdapter(items, port.deviceID(), *writer.subsystem)) return CVFU_WRONG_IMAGE;

    support::Bytes region;
    if (const CVFU_STATUS status = check("cvfuMakeFlashRegionBuffer", port.makeBuffer(kRegionK4KBoardConfig, region)))
        return status;
    if (const CVFU_STATUS status = check("cvfuReadFlashRegion", port.read(kRegionK4KBoardConfig, region)))
        return status;
    if (!ApplyItems(writer, items, region)) return CVFU_INVALID_DATA;

    if (const CVFU_STATUS status = port.write(kRegionK4KBoardConfig, region)) {
        cvfuLogMessage(CVFU_LOG_ERROR, "%s() cvfuWriteFlashRegion( 0x71 ) failed with status=%u", writer.entry,
                       static_cast<unsigned>(status));
        return status;
    }
    cvfuDebug("%s() cvfuWriteFlashRegion sucess", writer.entry);
    return CVFU_OK;
}

}  // namespace
}  // namespace mgapi

CVFU_STATUS cvfuUpdateBoardConfigData(void* portID, int deviceID, int subsysDeviceID, int subsysVendorID, int bufSize,
                                      unsigned char* datBuf) {
    const uint32_t subsystem = (static_cast<uint32_t>(subsysDeviceID) << 16) + static_cast<uint32_t>(subsysVendorID);
    const mgapi::BoardWriter writer{__func__, mgapi::StoreAnyWidth, subsystem};
    return mgapi::EngineEntry([&] { return mgapi::WriteBoardConfig(writer, portID, deviceID, bufSize, datBuf); });
}

CVFU_STATUS cvfuReplaceBoardConfigData(void* portID, int deviceID, int bufSize, unsigned char* datBuf) {
    const mgapi::BoardWriter writer{__func__, mgapi::StoreWord, std::nullopt};
    return mgapi::EngineEntry([&] { return mgapi::WriteBoardConfig(writer, portID, deviceID, bufSize, datBuf); });
}
