#include "mgapi/cvfu/registry.hpp"

#include <algorithm>
#include <cstddef>

#include "mgapi/cvfu/utilities.hpp"

DEVICE_UPDATE_FUNCTIONS gDeviceUpdateFunctions[CVFU_MAX_DEVICE_UPDATE_FUNCTIONS];
int gDeviceUpdateFunctionCount = 0;

namespace mgapi {
namespace {

using support::MutableByteView;

/// The rows in use. The count is a global that a host can write, so it is held to the table: a wrong count cannot
/// make the engine read past it.
std::span<const DEVICE_UPDATE_FUNCTIONS> Rows() {
    return {gDeviceUpdateFunctions,
            static_cast<size_t>(std::clamp<int>(gDeviceUpdateFunctionCount, 0, CVFU_MAX_DEVICE_UPDATE_FUNCTIONS))};
}

const DEVICE_UPDATE_FUNCTIONS* FindRow(uint32_t deviceID) {
    const auto rows = Rows();
    const auto row = std::ranges::find(rows, deviceID, &DEVICE_UPDATE_FUNCTIONS::deviceID);
    return row == rows.end() ? nullptr : &*row;
}

CVFU_STATUS Transfer(decltype(DEVICE_UPDATE_FUNCTIONS::cvfuReadFlashRegion) callback, void* portID, uint32_t region,
                     MutableByteView data) {
    return callback ? callback(portID, static_cast<int>(region), static_cast<int>(data.size()), data.data())
                    : CVFU_FAILURE;
}

CVFU_STATUS FindRegionSize(const HostPort& port, uint32_t region, uint32_t& size) {
    std::optional<HostLayout> regions;
    if (const CVFU_STATUS status = port.layout(regions)) return status;
    for (const auto& entry : regions.value_or(HostLayout{})) {
        cvfuDebug("cvfuMakeFlashRegionBuffer (pFLT->Region[x].Region=%x region=%x", entry.Region, region);
        if (entry.Region != region) continue;
        size = entry.Size;
        return CVFU_OK;
    }
    return CVFU_REGION_NOT_FOUND;
}

}  // namespace

void RegisterDevice(const DEVICE_UPDATE_FUNCTIONS& row) {
    const size_t count = Rows().size();
    if (FindRow(row.deviceID) || count == CVFU_MAX_DEVICE_UPDATE_FUNCTIONS) return;
    gDeviceUpdateFunctions[count] = row;
    gDeviceUpdateFunctionCount = static_cast<int>(count) + 1;
}

const DEVICE_UPDATE_FUNCTIONS* SelectDevice(uint32_t deviceID) {
    const DEVICE_UPDATE_FUNCTIONS* row = FindRow(deviceID);
    if (row) g_cvfuLogMsg = row->cvfuLogMsg;
    return row;
}

const DEVICE_UPDATE_FUNCTIONS* RequireDevice(const char* entry, uint32_t deviceID) {
    const DEVICE_UPDATE_FUNCTIONS* row = SelectDevice(deviceID);
    if (!row) cvfuLogMessage(CVFU_LOG_ERROR, "%s: deviceID %4.4x not found in CVFU", entry, deviceID);
    return row;
}

void SelectAnyLog() {
    if (!g_cvfuLogMsg && !Rows().empty()) g_cvfuLogMsg = Rows().back().cvfuLogMsg;
}

CVFU_STATUS HostPort::read(uint32_t region, MutableByteView data) const {
    return Transfer(host.cvfuReadFlashRegion, portID, region, data);
}

CVFU_STATUS HostPort::write(uint32_t region, MutableByteView data) const {
    return Transfer(host.cvfuWriteFlashRegion, portID, region, data);
}

CVFU_STATUS HostPort::layout(std::optional<HostLayout>& regions) const {
    regions.reset();
    if (!host.cvfuGetFlashLayoutTable) return CVFU_FAILURE;
    CVFU_FLASH_LAYOUT_TABLE* table = nullptr;
    int size = sizeof(CVFU_FLASH_LAYOUT_TABLE);
    const CVFU_STATUS status = host.cvfuGetFlashLayoutTable(portID, &table, &size);
    // A table that comes with a failure is ours to free all the same.
    const HeapBlock<CVFU_FLASH_LAYOUT_TABLE> owner(table);
    if (status != CVFU_OK) return status;
    // A table handed over with a size of 0 counts as no table: its region count cannot be trusted, and an empty
    // layout ends the search for a region with CVFU_REGION_NOT_FOUND.
    if (!table || size == 0) return CVFU_OK;
    // The count is believed only as far as the size the host gave: a table that claims more entries than it holds
    // would be read past its end, and a layout that lost its last entries would pass over their regions unwritten.
    constexpr size_t kHead = offsetof(CVFU_FLASH_LAYOUT_TABLE, Region);
    const size_t bytes = size < 0 ? 0 : static_cast<size_t>(size);
    if (bytes < kHead || table->NoOfRegions > (bytes - kHead) / sizeof(cvfu_flash_layout_table_region)) {
        cvfuDebug("cvfuGetFlashLayoutTable: the table's regions do not fit in its %d bytes", size);
        return CVFU_FAILURE;
    }
    const cvfu_flash_layout_table_region* first = table->Region;
    regions.emplace(first, first + table->NoOfRegions);
    return CVFU_OK;
}

CVFU_STATUS HostPort::makeBuffer(uint32_t region, support::Bytes& buffer) const {
    uint32_t size = 0;
    if (const CVFU_STATUS status = FindRegionSize(*this, region, size)) return status;
    buffer.assign(size, 0);
    return CVFU_OK;
}

CVFU_STATUS cvfuGetHBAOptionROMInfos(const HostPort& port, MutableByteView buffer, uint32_t region) {
    std::optional<HostLayout> regions;
    if (port.layout(regions) != CVFU_OK || !regions) {
        cvfuDebug("getHBAOptionROMInfos: cvfuGetFlashLayoutTable() failed");
        return CVFU_FAILURE;
    }
    if (regions->empty()) {
        cvfuDebug("getHBAOptionROMInfos: No OptionROM Regions!");
        return CVFU_FLASH_LAYOUT_EMPTY;
    }
    cvfuDebug("getHBAOptionROMInfos: Number of Region Count: %d.", static_cast<int>(regions->size()));
    for (int index = 0; const auto& [code, size] : *regions) {
        cvfuDebug("getHBAOptionROMInfos: Index=%d Region=0x%x Size=0x%x (%d)", index++, code, size,
                  static_cast<int>(size));
        if (code != region) continue;
        cvfuDebug("getHBAOptionROMInfos: Found Region=0x%x Size=0x%x (%d)", code, size, static_cast<int>(size));
        break;
    }
    for (const auto& [code, size] : *regions) {
        if (code != region) continue;
        if (size > buffer.size() || port.read(region, buffer.clamp(0, size)) != CVFU_OK) {
            cvfuDebug("getHBAOptionROMInfos: Unable to get Region Data!");
            return CVFU_FAILURE;
        }
        cvfuDebug("getHBAOptionROMInfos: Retrieve data completed successfully.");
    }
    return CVFU_OK;
}

}  // namespace mgapi

CVFU_STATUS cvfuMakeFlashRegionBuffer(void* portID, unsigned int deviceID, unsigned int region, unsigned int* pBufLen,
                                      unsigned char** ppBuf) {
    using namespace mgapi;
    return EngineEntry([&]() -> CVFU_STATUS {
        if (!pBufLen || !ppBuf) return CVFU_NULL_ARGUMENT;
        const DEVICE_UPDATE_FUNCTIONS* host = SelectDevice(deviceID);
        if (!host) return CVFU_UNSUPPORTED_DEVICE;
        uint32_t size = 0;
        if (const CVFU_STATUS status = FindRegionSize({portID, *host}, region, size)) return status;
        void* block = cvfuZMalloc(size);
        if (!block) return CVFU_OUT_OF_MEMORY;
        *pBufLen = size;
        *ppBuf = static_cast<unsigned char*>(block);
        return CVFU_OK;
    });
}
