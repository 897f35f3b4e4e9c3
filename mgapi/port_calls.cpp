// The calls that read a port's data: VPD, statistics, transceiver pages, the memo block and dumps.
#include "mgapi/port_calls.hpp"

#include <bit>
#include <memory>
#include <optional>

#include "mgapi/adapter_model.hpp"
#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/monitor/link_status.hpp"
#include "mgapi/common/src/monitor/statistics.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/file_operations.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/lifecycle.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// The first request for a dump leaves room for the answer that names a file.
constexpr MG_UINT32 kDumpPathSize = 260;

constexpr StatusRow kDumpStatuses[] = {
    {SD_ERR_BUFFER_TOO_SMALL, MGAPI_BUFFER_TOO_SMALL}, {SD_ERR_NO_MEMORY, MGAPI_OUT_OF_MEMORY},
    {SD_ERR_NOT_SUPPORTED, MGAPI_NOT_SUPPORTED},       {SD_ERR_ADAPTER_NOT_READY, MGAPI_ADAPTER_NOT_READY},
    {SD_ERR_FW_DUMP_DISABLED, MGAPI_DUMP_DISABLED},    {SD_ERR_NO_FW_DUMP, MGAPI_NO_DUMP_AVAILABLE},
};

using CallerBuffer = std::unique_ptr<MG_UINT8[], CoreDeleter>;

CallerBuffer NewCallerBuffer(size_t size) { return CallerBuffer(static_cast<MG_UINT8*>(CoreZMalloc(size))); }

int HandleOf(MG_UINT32 device) { return static_cast<int>(device); }

// The exports take a 32-bit port number, of which the device library has room for the low half.
MG_UINT16 PortOf(MG_UINT32 number) { return static_cast<MG_UINT16>(number); }

MGAPI_STATUS LogFailure(MGAPI_STATUS status, const char* call, const char* name = __builtin_FUNCTION()) {
    if (status != MGAPI_SUCCESS) MGAPI_LOG_ERROR("%s(): %s() call returned failure = %u", name, call, status);
    return status;
}

// Runs `action` on every record with the copy's names (a Saffron port has a twin), and returns the last status.
template <typename Action>
MGAPI_STATUS WithEachRecord(const MGAPISDMDevice* device, Action action, const char* name = __builtin_FUNCTION()) {
    const auto onAll = [&](const SDMDevice& first) {
        MGAPI_STATUS status = MGAPI_SUCCESS;
        for (SDMDevice& port : GetMyDeviceList()) {
            if (port.hasNamesOf(first)) status = action(port);
        }
        return status;
    };
    // A port that the list does not hold is reported: success would leave the caller with an output never written.
    return WithPort(device, {.noDevice = MGAPI_DEVICE_NOT_FOUND}, onAll, name);
}

MGAPI_STATUS FC_GetPortStatisticsFC(MG_UINT32 Device, MG_UINT16 HbaDevPortNum, MGAPI_DESTINATIONADDRESS* pTgtAddr,
                                    MGAPI_STATISTICS* pTgtStats) {
    const ProfiledCall call;
    // The API's address lies as the device library's does, under a tag of its own.
    std::optional<DESTINATIONADDRESS> address;
    if (pTgtAddr) address = std::bit_cast<DESTINATIONADDRESS>(*pTgtAddr);
    return LogFailure(SDGetPortStatisticsFC(HandleOf(Device), HbaDevPortNum, address ? &*address : nullptr, pTgtStats),
                      "SDGetPortStatisticsFC");
}

MGAPI_STATUS FC_GetHbaDevicePortProperty(MG_UINT32 Device, MG_UINT16 HbaDevPortNum,
                                         MGAPI_DEVICEPORTPROPERTY* pProperty) {
    const ProfiledCall call;
    return SDGetHbaDevicePortProperty(HandleOf(Device), HbaDevPortNum, pProperty);
}

MGAPI_STATUS FC_SDGetFwDump(MG_UINT32 Device, MG_UINT16 HbaDevPortNum, MG_UINT8* pBuffer, MG_UINT32* pBufferSize) {
    const ProfiledCall call;
    return LogFailure(SDGetFwDump(HandleOf(Device), HbaDevPortNum, pBuffer, pBufferSize), "SDGetFwDump");
}

MGAPI_STATUS CheckDumpSupport(MG_UINT32 handle, const char* name = __builtin_FUNCTION()) {
    const SDMDevice* port = GetSDMDeviceByHandle(handle);
    // Refused with an empty device list too, where success would hand back no dump.
    if (!port) {
        MGAPI_LOG_ERROR("%s: DeviceNumber '%u' is not found!", name, handle);
        return MGAPI_NO_SUCH_DEVICE;
    }
    if (CoreGetHCPType(port) <= kChip8001) {
        MGAPI_LOG_ERROR("%s: Option is unsupported with selected HBA (Instance %d - %s)!", name, port->DeviceNumber,
                        port->model().c_str());
        return MGAPI_UNSUPPORTED_ADAPTER;
    }
    return MGAPI_SUCCESS;
}

// Gives `buffer` a new block of `size` bytes; false, logged, when there is none.
bool NewDumpBuffer(CallerBuffer& buffer, MG_UINT32 size) {
    buffer = NewCallerBuffer(size);
    if (!buffer) MGAPI_LOG_ERROR("FC_SDGetFwDump2(): Could not allocate enough memory");
    return static_cast<bool>(buffer);
}

// Asks for the dump into `buffer`, which holds `size` bytes, and returns the device library's status.
SD_UINT32 RequestDump(MG_UINT32 handle, MG_UINT16 port, const CallerBuffer& buffer, MG_UINT32& size) {
    const size_t room = size;
    const SD_UINT32 status = SDGetFwDump(HandleOf(handle), port, buffer.get(), &size);
    if (status == SD_ERR_FW_DUMP_FILE) size = static_cast<MG_UINT32>(std::min<size_t>(room, kDumpPathSize));
    return status;
}

MGAPI_STATUS ReadDumpFile(const std::string& path, MG_UINT8*& buffer, MG_UINT32& size) {
    support::Bytes dump;
    if (CoreReadFileToBuffer(dump, path) != kSuccess) return MGAPI_FAILURE;
    support::CopyBytes(AllocateForCaller(static_cast<MG_UINT32>(dump.size()), buffer, size), dump);
    return MGAPI_SUCCESS;
}

MGAPI_STATUS FC_SDGetFwDump2(MG_UINT32 Device, MG_UINT16 HbaDevPortNum, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    const ProfiledCall call;
    if (!ppBuffer || !pBufferSize) return MGAPI_INVALID_PARAMETER;
    *ppBuffer = nullptr;
    if (const MGAPI_STATUS refusal = CheckDumpSupport(Device); refusal != MGAPI_SUCCESS) return refusal;

    CallerBuffer dump;
    MG_UINT32& size = *pBufferSize;
    size = kDumpPathSize;
    // Without a buffer the device library is not asked, so there is no answer of its own to log.
    if (!NewDumpBuffer(dump, size)) return MGAPI_OUT_OF_MEMORY;
    SD_UINT32 status = RequestDump(Device, HbaDevPortNum, dump, size);
    if (status == SD_OK || status == SD_ERR_BUFFER_TOO_SMALL) {
        MGAPI_LOG_DEBUG("FC_SDGetFwDump2(): pBufferSize = %u, ret = %X", size, status);
        if (!NewDumpBuffer(dump, size)) return MGAPI_OUT_OF_MEMORY;
        status = RequestDump(Device, HbaDevPortNum, dump, size);
    }
    if (status == SD_ERR_FW_DUMP_FILE) {
        return ReadDumpFile(support::FieldText(support::ByteView(dump.get(), size)), *ppBuffer, size);
    }
    if (status != SD_OK) {
        MGAPI_LOG_ERROR("FC_SDGetFwDump2(): SDGetFwDump call failed with ret = %u", status);
        return MapStatus(status, kDumpStatuses);
    }
    *ppBuffer = dump.release();
    return MGAPI_SUCCESS;
}

MGAPI_STATUS FC_SDGetTraceBuffer(MG_UINT32 Device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    const ProfiledCall call;
    if (!ppBuffer || !pBufferSize) return SD_ERR_INVALID_PARAMETER;
    *ppBuffer = nullptr;
    if (*pBufferSize == 0) *pBufferSize = SD_TRACE_BUFFER_SIZE;
    CallerBuffer trace = NewCallerBuffer(*pBufferSize);
    if (!trace) return SD_ERR_NO_MEMORY;

    SD_UINT32 status = SDGetTraceBuffer(HandleOf(Device), trace.get(), pBufferSize);
    if (status == SD_ERR_BUFFER_TOO_SMALL) {
        MGAPI_LOG_DEBUG("FC_SDGetTraceBuffer(): New pBufferSize = %u", *pBufferSize);
        trace = NewCallerBuffer(*pBufferSize);
        if (trace) status = SDGetTraceBuffer(HandleOf(Device), trace.get(), pBufferSize);
    }
    LogFailure(status, "SDGetTraceBuffer");
    *ppBuffer = trace.release();
    return status;
}

MGAPI_STATUS FC_GetAdapterFlashMemoBlock(MGAPISDMDevice* device, MG_SFlashMemoBlock* memoBlock) {
    return WithEachRecord(device, [&](SDMDevice& port) {
        const auto status = static_cast<MGAPI_STATUS>(GetAdapterFlashMemoBlock(&port, memoBlock));
        return LogFailure(status, "GetAdapterFlashMemoBlock", "FC_GetAdapterFlashMemoBlock");
    });
}

MGAPI_STATUS FC_GetSFPData(MGAPISDMDevice* device, MGAPI_SFP_DATA* sfpData) {
    return WithEachRecord(device, [&](const SDMDevice& port) {
        // The API's record lies as the device library's does, under a tag of its own.
        SD_SFP_DATA pages{};
        const SD_UINT32 status = SDGetSFPData(port.DeviceHandle, kOnlyPort, sfpData ? &pages : nullptr, sizeof pages);
        MGAPI_LOG_DEBUG("SDGetSFPData return %u", status);
        if (status == SD_OK && sfpData) *sfpData = std::bit_cast<MGAPI_SFP_DATA>(pages);
        return status;
    });
}

MGAPI_STATUS FC_RefreshDeviceStats(MGAPISDMDevice* device) {
    // The targets of a caller's own copy may still be those of the model.
    bool ownsTargets = ModelHoldsDevice(gpAdapterList, device) || ModelHoldsDevice(gpBackupAdapterList, device);
    return WithEachRecord(device, [&](SDMDevice& port) {
        GetHBAStatistics(&port);
        if (ownsTargets) FreeTargetList(&device->TargetList);
        CopyToMGAPISDMDevice(port, *device);
        ownsTargets = true;
        return MGAPI_SUCCESS;
    });
}

MGAPI_STATUS FC_ResetDeviceStats(MGAPISDMDevice* device) {
    return WithEachRecord(device, [](SDMDevice& port) {
        const auto status = static_cast<MGAPI_STATUS>(ResetLinkStatusCounters(&port));
        MGAPI_LOG_DEBUG("ResetLinkStatusCounters return %u", status);
        return status;
    });
}

}  // namespace

MGAPI_STATUS FC_GetVpd(MG_UINT32 deviceHandle, MG_UINT16 portNumber, MG_UINT8* buffer, MG_UINT32* size) {
    const ProfiledCall call;
    return LogFailure(SDGetVpd(HandleOf(deviceHandle), portNumber, buffer, size), "SDGetVpd");
}

MGAPI_STATUS FC_SDGetMPIFwDump(MG_UINT32 Device, MG_UINT16 /*HbaDevPortNum*/, MG_UINT8** /*ppBuffer*/,
                               MG_UINT32* /*pBufferSize*/) {
    const ProfiledCall call;
    return CheckDumpSupport(Device);
}

}  // namespace mgapi

using namespace mgapi;

MGAPI_STATUS MGAPI_SDGetMPIFwDump(MG_UINT32 /*Device*/, MG_UINT32 /*HbaDevPortNum*/, MG_UINT8** /*ppBuffer*/,
                                  MG_UINT32* /*pBufferSize*/) {
    return Export([] { return MGAPI_FUNCTION_NOT_APPLICABLE; });
}

MGAPI_STATUS MGAPI_GetVpd(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MG_UINT8* pBuffer, MG_UINT32* pBufferSize) {
    return Export([&] { return FC_GetVpd(Device, PortOf(HbaDevPortNum), pBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_GetPortStatisticsFC(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MGAPI_DESTINATIONADDRESS* pTgtAddr,
                                       MGAPI_STATISTICS* pTgtStats) {
    return Export([&] { return FC_GetPortStatisticsFC(Device, PortOf(HbaDevPortNum), pTgtAddr, pTgtStats); });
}

MGAPI_STATUS MGAPI_GetHbaDevicePortProperty(MG_UINT32 Device, MG_UINT32 HbaDevPortNum,
                                            MGAPI_DEVICEPORTPROPERTY* pProperty) {
    return Export([&] { return FC_GetHbaDevicePortProperty(Device, PortOf(HbaDevPortNum), pProperty); });
}

MGAPI_STATUS MGAPI_SDGetFwDump(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MG_UINT8* pBuffer, MG_UINT32* pBufferSize) {
    return Export([&] { return FC_SDGetFwDump(Device, PortOf(HbaDevPortNum), pBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_SDGetTraceBuffer(MG_UINT32 Device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    return Export([&] { return FC_SDGetTraceBuffer(Device, ppBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_SDGetFwDump2(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MG_UINT8** ppBuffer,
                                MG_UINT32* pBufferSize) {
    return Export([&] { return FC_SDGetFwDump2(Device, PortOf(HbaDevPortNum), ppBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_GetAdapterFlashMemoBlock(MGAPISDMDevice* device, MG_SFlashMemoBlock* memoBlock) {
    return Export([&] { return FC_GetAdapterFlashMemoBlock(device, memoBlock); });
}

MGAPI_STATUS MGAPI_GetSFPData(MGAPISDMDevice* device, MGAPI_SFP_DATA* sfpData) {
    return Export([&] { return FC_GetSFPData(device, sfpData); });
}

MGAPI_STATUS MGAPI_RefreshDeviceStats(MGAPISDMDevice* device) {
    return Export([&] { return FC_RefreshDeviceStats(device); });
}

MGAPI_STATUS MGAPI_ResetDeviceStats(MGAPISDMDevice* device) {
    return Export([&] { return FC_ResetDeviceStats(device); });
}
