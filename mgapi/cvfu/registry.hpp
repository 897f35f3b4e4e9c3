// How the engine's entries find the host's callbacks, and reach an adapter through them.
#pragma once

#include <mgapi/cvfu.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "support/bytes.hpp"

namespace mgapi {

/// Appends the row, unless its device id has one or the table is full.
void RegisterDevice(const DEVICE_UPDATE_FUNCTIONS& row);

/// The row of that device id, whose log callback becomes the current one; null without one.
const DEVICE_UPDATE_FUNCTIONS* SelectDevice(uint32_t deviceID);
/// The same, with an error in the log for a device without a row.
const DEVICE_UPDATE_FUNCTIONS* RequireDevice(const char* entry, uint32_t deviceID);
/// While there is no log callback, takes that of the last row.
void SelectAnyLog();

using HostLayout = std::vector<cvfu_flash_layout_table_region>;

/// One port of the host. Its operations return the callback's status; one that is not registered fails.
struct HostPort {
    void* portID;
    const DEVICE_UPDATE_FUNCTIONS& host;

    uint32_t deviceID() const { return host.deviceID; }
    CVFU_STATUS read(uint32_t region, support::MutableByteView data) const;
    /// CVFU_FAILURE when the host left its write callback null, rather than a call through it.
    CVFU_STATUS write(uint32_t region, support::MutableByteView data) const;
    /// `regions` stays empty when the host answers without a table.
    CVFU_STATUS layout(std::optional<HostLayout>& regions) const;
    /// A cleared buffer of the region's size; CVFU_REGION_NOT_FOUND when the layout lacks it.
    CVFU_STATUS makeBuffer(uint32_t region, support::Bytes& buffer) const;
};

/// Reads the region into `buffer`, which one that the layout lacks leaves alone. Returns 0, CVFU_FLASH_LAYOUT_EMPTY
/// or CVFU_FAILURE, also for a buffer that is too small.
CVFU_STATUS cvfuGetHBAOptionROMInfos(const HostPort& port, support::MutableByteView buffer, uint32_t region);

/// The bytes that an entry was given; none for null or a negative size.
inline support::ByteView CallerBytes(const unsigned char* data, int64_t size) {
    return data && size > 0 ? support::ByteView(data, static_cast<size_t>(size)) : support::ByteView{};
}

/// Owns a block that crosses the engine's interface.
struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};
template <typename T>
using HeapBlock = std::unique_ptr<T, FreeBlock>;

/// The body of an entry, from which no exception escapes.
template <typename Body>
CVFU_STATUS EngineEntry(Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return CVFU_OUT_OF_MEMORY;
    } catch (...) {
        return CVFU_FAILURE;
    }
}

}  // namespace mgapi
