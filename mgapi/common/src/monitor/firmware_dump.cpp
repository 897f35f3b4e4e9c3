#include "mgapi/common/src/monitor/firmware_dump.hpp"

#include <array>
#include <cstdio>
#include <new>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/walk_status.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/file_operations.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

constexpr ChipType kFirstChipWithDumps = kChipK4KNic;
constexpr uint32_t kDumpTypeRaw = 0;
constexpr size_t kDumpNameSize = 260;
constexpr int kCoreNoMpiDump = 26;
constexpr const char* kWaitText = "Retrieving adapter firmware dump, please wait...";

int AppendDump(const std::string& fileName, support::ByteView dump) {
    return WriteBufferToFile(fileName, "a+b", dump) == kSuccess ? kSuccess : kFailure;
}

// The driver's file is the only copy, so it goes only when its bytes are safe.
int MoveDumpFile(const std::string& dumpFile, const std::string& fileName) {
    support::Bytes dump;
    if (const int result = CoreReadFileToBuffer(dump, dumpFile)) return result;
    if (const int result = AppendDump(fileName, dump)) return result;
    if (std::remove(dumpFile.c_str()) != 0) {
        TcliDebug("GetAdapterFirmwareDump: Unable to delete file (%s)!", dumpFile.c_str());
    }
    return kSuccess;
}

int ReadDump(const SDMDevice& device, size_t size, uint32_t dumpType, const std::string& fileName) {
    support::Bytes dump;
    // Said as out of memory: the size query's own status, often 0, would pass for a dump that was saved.
    if (!support::TryResize(dump, size)) {
        TcliDebug("GetAdapterFirmwareDump: Unable to allocate memory");
        return SD_ERR_NO_MEMORY;
    }
    const SD_UINT32 status = CoreGetFirmwareDumpData(&device, dump, dumpType);
    return status == SD_OK ? AppendDump(fileName, dump) : static_cast<int>(status);
}

int FetchDump(const SDMDevice& device, uint32_t dumpType, const std::string& fileName, int32_t& size) {
    std::array<uint8_t, kDumpNameSize> name{};
    TcliDebug("GetAdapterFirmwareDump: Calling CoreGetDumpDataSize()...");
    const int status = CoreGetDumpDataSize(&device, name, size);
    TcliDebug("GetAdapterFirmwareDump: CoreGetDumpDataSize() return 0x%x (%s) bufsize=%d", status,
              SDGetErrorString(status), size);
    switch (status) {
        case SD_ERR_FW_DUMP_FILE: return MoveDumpFile(support::FieldText(name), fileName);
        case SD_OK:
        case SD_ERR_BUFFER_TOO_SMALL:
            if (size > 0) return ReadDump(device, size, dumpType, fileName);
            // Nothing to save is no dump, not a dump saved.
            [[fallthrough]];
        case SD_ERR_ADAPTER_NOT_READY:
            TcliDebug("GetAdapterFirmwareDump: HBA instance %d has no firmware dump.", device.DeviceNumber);
            return SD_ERR_ADAPTER_NOT_READY;
        default:
            TcliDebug("GetAdapterFirmwareDump: Unable to retrieve firmware dump of HBA instance %d",
                      device.DeviceNumber);
            return status;
    }
}

int DumpResultOf(int status) {
    switch (status) {
        case SD_OK: return kSuccess;
        case SD_ERR_NOT_SUPPORTED: return kDumpUnsupported;
        case SD_ERR_BUFFER_TOO_SMALL: return kDumpBufferTooSmall;
        case SD_ERR_NO_MEMORY: return kDumpOutOfMemory;
        case SD_ERR_ADAPTER_NOT_READY: return kDumpUnavailable;
        default: return kDumpFailed;
    }
}

// How the messages name a port.
struct PortNames {
    explicit PortNames(const SDMDevice& device)
        : port(device.DeviceFlashSequenceNumber),
          instance(Format("%d - %s", device.DeviceNumber, device.model().c_str())) {}

    int port;
    std::string instance;
};

std::string UnsupportedText(const PortNames& names) {
    return Format("FC dump is not supported with specified adapter (instance %s).", names.instance.c_str());
}

std::string FetchFailureText(const PortNames& names, int result) {
    const char* instance = names.instance.c_str();
    switch (result) {
        case kDumpUnsupported: return UnsupportedText(names);
        case kDumpOutOfMemory: return "Out of memory";
        case kDumpUnavailable: return Format("Current adapter has no firmware dump (instance %s).", instance);
        default:
            return Format("Unable to issue a firmware dump command on the specified adapter (instance %s)%c", instance,
                          result == kDumpBufferTooSmall ? '!' : '.');
    }
}

std::string OnePortText(const PortNames& names, bool mini, int result, const std::string& fileName) {
    const char* kind = mini ? "Mini" : "Risc FC";
    const char* instance = names.instance.c_str();
    switch (result) {
        case kSuccess:
            return Format("%s dump of adapter port %d instance %s has been saved as %s", kind, names.port, instance,
                          fileName.c_str());
        case kDumpUnsupported:
            return Format("%s dump is unsupported with adapter port %d (instance %s)!", kind, names.port, instance);
        case kDumpOutOfMemory: return "Out of memory";
        case kDumpUnavailable:
            return mini
                       ? Format("No Mini dump available with adapter port %d (Instance %s).", names.port, instance)
                       : Format("No Risc FW dump available with adaptert port %d (instance %s).", names.port, instance);
        default:
            return mini ? Format("Unable to retrieve Mini dump of adapter port %d (Instance %s).", names.port, instance)
                        : Format("Unable to retrieve Risc FW dump of adaptert port %d (instance %s).", names.port,
                                 instance);
    }
}

std::string AllPortsText(const PortNames& names, bool mini, int result, const std::string& fileName) {
    const char* kind = mini ? "mini" : "FC";
    const char* instance = names.instance.c_str();
    switch (result) {
        case kSuccess:
            return Format("%s dump of adapter port %d instance %s is saved to file %s", mini ? "Mini" : "FC",
                          names.port, instance, fileName.c_str());
        case kDumpUnsupported: return UnsupportedText(names);
        case kDumpBufferTooSmall:
            return Format("Failed to retrieve %s dump on adapter port %d (instance %s). Buffer too small!", kind,
                          names.port, instance);
        case kDumpOutOfMemory: return "Out of memory";
        case kDumpUnavailable:
            return Format("Adapter port %d has no %s dump (instance %s).", names.port, kind, instance);
        default:
            return Format("Unable to issue a %s dump command on adapter port %d (instance %s)!", kind, names.port,
                          instance);
    }
}

/// A port without a dump (1004) has nothing to save and has not failed, and 1005 says only that such a dump does not
/// exist here: neither counts as a failure of the walk.
bool IsDumpFailure(int result) {
    return result == kDumpFailed || result == kDumpBufferTooSmall || result == kDumpOutOfMemory;
}

std::vector<SDMDevice*> RealPortsOfAdapter(const SDMDevice& device) {
    std::vector<SDMDevice*> ports = PortsOfAdapter(device);
    std::erase_if(ports, [](const SDMDevice* port) { return port->isVirtual(); });
    return ports;
}

void BeginWalk(const char* waitText) {
    if (bXmlOutPut != 0) {
        XML_EmitMainHeader();
    } else {
        tcfxPrint("%s", waitText);
    }
}

int EndWalk(int result, const char* name = __builtin_FUNCTION()) {
    if (bXmlOutPut != 0) XML_EmitMainFooter();
    TcliDebug("%s: returned %d", name, result);
    return result;
}

int SaveMpiDump(const SDMDevice& port, const std::string& fileName, const XmlStatus& success,
                const XmlStatus& failure) {
    const PortNames names(port);
    const char* instance = names.instance.c_str();
    switch (CoreGetMpiFwDump(&port, fileName)) {
        case kSuccess:
            Report(success, "Mpi Fw dump of adapter port %d instance %s has been saved to file %s", names.port,
                   instance, fileName.c_str());
            return kSuccess;
        case kCoreNoMpiDump:
            Report(failure, "Adapter port %d has no Mpi fw dump (instance %s).", names.port, instance);
            return kMpiDumpUnavailable;
        case kCoreOutOfMemory: return ReportOutOfMemory(failure);
        default:
            Report(failure, "Failed to retrieve Mpi Fw dump of adapter port %d (instance %s)!", names.port, instance);
            return kMpiDumpNotRetrieved;
    }
}

}  // namespace

int GetAdapterFirmwareDump(SDMDevice* device, uint32_t dumpType, const std::string& fileName) {
    if (!device) {
        TcliDebug("GetAdapterFirmwareDump: Adapter not found!");
        return kAdapterNotFound;
    }
    const PortNames names(*device);
    if (CoreGetHCPType(device) < kFirstChipWithDumps) {
        TcliDebug("GetAdapterFirmwareDump: Option is unsupported with selected HBA (Instance %s)!",
                  names.instance.c_str());
        return kAdapterUnsupported;
    }
    TcliDebug("GetAdapterFirmwareDump: Current Time: %s", TwelveHourTime().c_str());
    int32_t size = 0;
    const int status = FetchDump(*device, dumpType, fileName, size);
    const int result = DumpResultOf(status);
    if (result == kDumpBufferTooSmall) TcliDebug("GetAdapterFirmwareDump: buffer size = %d", size);
    if (result != kSuccess) TcliDebug("GetAdapterFirmwareDump: %s", FetchFailureText(names, result).c_str());
    TcliDebug("GetAdapterFirmwareDump: Current Time: %s", TwelveHourTime().c_str());
    TcliDebug("GetAdapterFirmwareDump: return 0x%x", status);
    return status;
}

int GetAdapterPortFirmwareDump(SDMDevice* device, uint32_t dumpType, const std::string& fileName) {
    if (!device) {
        ReportNoCompatibleHba();
        return kDumpFailed;
    }
    if (device->isVirtual()) return ReportIgnoredVirtualPort(*device);
    const ChipType chip = CoreGetHCPType(device);
    if (chip < kFirstChipWithDumps) return ReportOperationUnsupported(*device);

    if (bXmlOutPut == 0) tcfxPrint("%s", kWaitText);
    const int result = DumpResultOf(GetAdapterFirmwareDump(device, dumpType, fileName));
    // The one-port texts call the dumps of chips 17 and 21 mini dumps, the all-ports texts those of 17 and 26
    // (below). The two rules differ in the adapters' own texts and are kept apart on purpose.
    const bool mini = chip == kChipK4K || chip == kChipTundraCna;
    Report({}, "%s", OnePortText(PortNames(*device), mini, result, fileName).c_str());
    TcliDebug("GetAdapterPortFirmwareDump: returned %d", result);
    return result;
}

int GetAdapterPortFirmwareDumpRaw(SDMDevice* device, const std::string& fileName) {
    return GetAdapterPortFirmwareDump(device, kDumpTypeRaw, fileName);
}

int GetAdapterFirmwareDumpAll(SDMDevice* device, uint32_t dumpType, const std::string& fileName) {
    if (!device) return ReportNoCompatibleHba();
    const ChipType chip = CoreGetHCPType(device);
    if (chip < kFirstChipWithDumps) return ReportOperationUnsupported(*device);

    BeginWalk(kWaitText);
    // Not the rule of one port above (17 and 21): the texts of all ports call 17 and 26 mini dumps.
    const bool mini = chip == kChipK4K || chip == kChipSteppe;
    // Not the last port alone: a later success, or a later port with nothing to save, would pass the adapter's failure
    // off as its outcome.
    LastFailure walk(kAdapterNotFound);
    for (SDMDevice* port : RealPortsOfAdapter(*device)) {
        const int status = DumpResultOf(GetAdapterFirmwareDump(port, dumpType, fileName));
        Report(kInsideDocument, "%s", AllPortsText(PortNames(*port), mini, status, fileName).c_str());
        walk.add(status, IsDumpFailure(status));
    }
    return EndWalk(walk.result());
}

int ForceAdapterFirmwareDump(SDMDevice*) {
    // Not 0: nothing was forced, and a caller that reads 0 would take the dump for taken.
    return ReportFailure(kDumpUnsupported, "Option is not available with this version.");
}

int ForceAdapterMpiFwDump(SDMDevice* device) {
    if (!device) return ReportNoCompatibleHba();
    if (CoreGetHCPType(device) >= kChipAnvil) {
        TcliDebug("ForceAdapterMpiFwDump: status 0x%x (%s)", SD_ERR_GS_NOT_SUPPORTED,
                  SDGetErrorString(SD_ERR_GS_NOT_SUPPORTED));
        ReportError("Unable to force mpi firmware dump command to HBA %d (%s)", device->DeviceNumber,
                    device->model().c_str());
    }
    TcliDebug("ForceAdapterMpiFwDump: returns %d)", kMpiDumpNotForced);
    return kMpiDumpNotForced;
}

int GetAdapterMpiFwDump(SDMDevice* device, const std::string& fileName) {
    if (!device) return ReportNoCompatibleHba();
    if (CoreGetHCPType(device) < kChipAnvil) return ReportAdapterUnsupported(*device);
    const int result = SaveMpiDump(*device, fileName, {}, {});
    TcliDebug("GetAdapterMpiFwDump: Return %d", result);
    return result;
}

int GetAdapterMpiFwDumpAll(SDMDevice* device, const std::string& fileName) {
    if (!device) return ReportNoCompatibleHba();
    constexpr XmlStatus kSaved{.status = kSuccess, .head = false, .foot = false, .withText = false};
    BeginWalk("Retrieving Mpi firmware dump, please wait...");
    int result = kAdapterNotFound;
    for (const SDMDevice* port : RealPortsOfAdapter(*device)) {
        if (bXmlOutPut != 0) XML_EmitHBAHeaderFooter(port, true, true);
        result = SaveMpiDump(*port, fileName, kSaved, kInsideDocument);
        // The management processor is the adapter's: once one port has saved its dump, the adapter's is saved, and
        // the ports that could not fetch it before do not make that a failure.
        if (result == kSuccess) break;
    }
    return EndWalk(result);
}

}  // namespace mgapi
