#include "mgapi/common/src/cna/cobalt_statistics.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mgapi/common/src/cna/cobalt_channel.hpp"
#include "mgapi/common/src/cna/cobalt_console.hpp"
#include "mgapi/common/src/cna/cobalt_statistic_tables.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kRuleWidth = 54;
constexpr uint16_t kBlockSizeMask = 0xFFFF;
constexpr char kCtimeFormat[] = "%a %b %e %H:%M:%S %Y\n";

// The contexts of the port and LIF blocks.
constexpr int32_t kEthernetPort0 = 0;
constexpr int32_t kEthernetPort1 = 1;
constexpr int32_t kNslPort0 = 2;
constexpr int32_t kNslPort1 = 3;
constexpr int32_t kFcPort0 = 4;
constexpr int32_t kFcPort1 = 5;
constexpr int32_t kFcLif0 = 2;
constexpr int32_t kFcLif1 = 3;
constexpr int32_t kCpuLif = 6;

uint16_t LowBits(size_t size) { return static_cast<uint16_t>(size & kBlockSizeMask); }

void Heading(const std::string& heading) {
    PrintRule(kRuleWidth);
    tcfxPrint("%s", heading.c_str());
    PrintRule(kRuleWidth);
}

std::string PortHeading(const char* heading, int32_t port) { return support::Format("%s (Port %d)", heading, port); }

/// One monitor: what it asks for, what it calls itself and what it says when the processor fails it.
struct Monitor {
    int32_t type;
    int32_t context;
    const CobaltFieldTable* table;
    std::string heading;
    int32_t failure;
    const char* what;  ///< in "Error getting %s of selected FCoE engine"; null: no message at all
    bool reportsRefusal;
    bool timeStamps = false;
};

/// Fetches the monitor's block through `port` and shows it for `device`.
int32_t RunMonitor(SDMDevice& device, SDMDevice& port, const Monitor& monitor) {
    std::vector<uint8_t> block;
    const int status = FetchCobaltInformation(port, monitor.type, monitor.context, block, NoRequest::kReported);
    if (status == kOutOfMemory) return status;
    if (status != kSuccess) {
        const bool refused = status == kCobaltRequestFailed;
        if (monitor.what != nullptr && (!refused || monitor.reportsRefusal)) {
            ReportError("Error getting %s of selected FCoE engine (Instance %u - %s)!", monitor.what,
                        device.DeviceNumber, DisplayModel(device).c_str());
        }
        return monitor.failure;
    }
    if (bXmlOutPut != 0) {
        XML_EmitMainHeader();
        XML_EmitHBAHeaderFooter(&device, true, false);
        WalkFieldTable(block, LowBits(block.size()), monitor.table, {.timeStamps = monitor.timeStamps});
        XML_EmitHBAFooter();
        // Every monitor closes its document, so that each answer is whole XML.
        XML_EmitStatusMessage(kSuccess, nullptr, 0, false, true);
        return kSuccess;
    }
    Heading(monitor.heading);
    WalkFieldTable(block, LowBits(block.size()), monitor.table, {.timeStamps = monitor.timeStamps});
    return kSuccess;
}

/// The partner for port 1, which must exist; the device itself for any other port.
SDMDevice* PartnerOrSelf(SDMDevice& device, int32_t cobaltPort) {
    return cobaltPort == 1 ? FindAdapterPortMultiPortHBA(&device) : &device;
}

}  // namespace

namespace {

/// What a walk of counters only takes for every other type, which no decoder has.
constexpr uint16_t kFieldNotDecoded = 0;

bool IsCounterWalkType(uint16_t type) {
    return type == kFieldSectionTitle || type == kFieldCounter64 || type == kFieldCounter32 || type == kFieldRawBytes;
}

}  // namespace

void WalkFieldTable(std::span<const uint8_t> buffer, uint16_t size, const CobaltFieldTable* table,
                    const FieldWalk& form) {
    const support::ByteView block(buffer.data(), std::min<size_t>(buffer.size(), size));
    const bool xml = bXmlOutPut != 0;
    const char* openSection = nullptr;
    for (const CobaltFieldTable* row = table; row != nullptr && row->Offset != kFieldTableEnd; ++row) {
        if (row->Offset >= static_cast<int32_t>(size)) break;
        switch (form.countersOnly && !IsCounterWalkType(row->FieldType) ? kFieldNotDecoded : row->FieldType) {
            case kFieldSectionTitle:
                if (!xml) {
                    if (form.titlesInText) tcfxDiagnosticsPrint("%s\n", row->FieldName.get());
                    break;
                }
                if (openSection != nullptr) tcfxDiagnosticsPrint("</%s>", openSection);
                tcfxDiagnosticsPrint("<%s>", row->FieldXMLSName.get());
                openSection = row->FieldXMLSName;
                break;
            case kFieldCounter64: Cobalt_PrintByteData(row, block, sizeof(uint64_t)); break;
            case kFieldCounter32: Cobalt_PrintByteData(row, block, sizeof(uint32_t)); break;
            case kFieldCounter16: Cobalt_PrintByteData(row, block, sizeof(uint16_t)); break;
            case kFieldRawBytes: Cobalt_PrintRawData(row, block); break;
            case kFieldText: Cobalt_PrintAsciiData(row, block); break;
            case kFieldByteLookup: Cobalt_PrintByteTableData(row, block); break;
            case kFieldBitTable: {
                // Every bit-table row is labelled; an unlabelled one shows no label.
                const char* label = xml ? row->FieldXMLSName.get() : row->FieldName.get();
                tcfxDiagnosticsPrint("%22s", label ? label : "");
                Cobalt_PrintBitTableData(row, block);
                if (xml) tcfxDiagnosticsPrint("%22s", row->FieldXMLEName.get());
                break;
            }
            case kFieldBitList: {
                std::string list;
                if (xml) {
                    tcfxDiagnosticsPrint("%22s", row->FieldXMLSName.get());
                } else {
                    tcfxDiagnosticsPrint("%21s: ", row->FieldName.get());
                }
                Cobalt_PrintBitTableDataCode(row, block, list);
                tcfxDiagnosticsPrint(xml ? "%22s" : "%s", xml ? row->FieldXMLEName.get() : "\n");
                break;
            }
            case kFieldNone: break;
            case kFieldTimeStamp:
                if (form.timeStamps) {
                    const std::string now = LocalTimeText(kCtimeFormat);
                    if (xml) {
                        tcfxDiagnosticsPrint("\n<DateTime>\n%s</DateTime>\n", now.c_str());
                    } else {
                        tcfxDiagnosticsPrint("\n%s\n", now.c_str());
                    }
                    break;
                }
                [[fallthrough]];
            default: tcfxDiagnosticsPrint("%s", xml ? "<Incorrect Data Type>" : "Incorrect Data Type\n"); break;
        }
    }
    // Also a walk cut short by the end of the block closes its section: the document stays well formed.
    if (xml && openSection != nullptr) tcfxDiagnosticsPrint("</%s>", openSection);
}

void PrintASICLIFStats(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table) {
    WalkFieldTable(Buf, BufSize, table, {});
}
void PrintLIFStatisticsCPU(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table) {
    WalkFieldTable(Buf, BufSize, table, {});
}
void PrintEthernetLIFStats(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table) {
    WalkFieldTable(Buf, BufSize, table, {});
}
void PrintFCStatistics(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table) {
    WalkFieldTable(Buf, BufSize, table, {});
}
void PrintNSLLIFStats(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table) {
    WalkFieldTable(Buf, BufSize, table, {.timeStamps = true});
}

void CobaltPrintASICStats(std::span<const uint8_t> Buf) {
    Heading("ASIC Statistics Details");
    PrintASICLIFStats(Buf, LowBits(Buf.size()), ASICPortStatTable);
}

void CobaltPrintCPULIFStats(std::span<const uint8_t> Buf) {
    Heading("CPU LIF Statistics Details");
    PrintLIFStatisticsCPU(Buf, LowBits(Buf.size()), CPU_LIF_StatTable);
}

void CobaltPrintEthernetStats(std::span<const uint8_t> pCobaltBuf, int32_t cobaltPort, int32_t iStatType) {
    const bool lif = iStatType != 0;
    Heading(PortHeading(lif ? "Ethenet LIF Statistics Details" : "Ethenet Port Statistics Details", cobaltPort));
    PrintEthernetLIFStats(pCobaltBuf, LowBits(pCobaltBuf.size()), lif ? EthernetLIFStatTable : EthernetPortStatTable);
}

void CobaltPrintFCStats(std::span<const uint8_t> pCobaltBuf, int32_t iPortNo, int32_t iStatType) {
    const bool lif = iStatType != 0;
    Heading(PortHeading(lif ? "FC LIF Statistics Details" : "FC Port Statistics Details", iPortNo));
    PrintFCStatistics(pCobaltBuf, LowBits(pCobaltBuf.size()), lif ? FCLIFStatTable : FCPortStatTable);
}

void CobaltPrintNSLLIFStats(std::span<const uint8_t> Buf, int32_t iPortNo) {
    Heading(PortHeading("NSL LIF Statistics Details", iPortNo));
    PrintNSLLIFStats(Buf, LowBits(Buf.size()), NSL_PORT_StatTable);
}

int32_t GetCobaltStatisticsASIC(SDMDevice* pDevice) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    return RunMonitor(*pDevice, *pDevice,
                      {kCobaltInfoAsicStats, 0, ASICPortStatTable, "ASIC Port Statistics Monitoring Details",
                       kCobaltAsicStatisticsFailed, nullptr, false});
}

int32_t GetCobaltStatisticsCPU(SDMDevice* pDevice) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    return RunMonitor(*pDevice, *pDevice,
                      {kCobaltInfoLifStats, kCpuLif, CPU_LIF_StatTable, "CPU Monitoring Details",
                       kCobaltAsicStatisticsFailed, "CPU statistics", true});
}

int32_t GetCobaltStatisticsEthernet(SDMDevice* pDevice, int32_t iStatType, int32_t cobaltPort) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    if (PartnerOrSelf(*pDevice, cobaltPort) == nullptr) return kAdapterNotFound;
    const bool lif = iStatType != 0;
    const int32_t context = cobaltPort == 0 ? kEthernetPort0 : kEthernetPort1;  // the same for both kinds
    return RunMonitor(
        *pDevice, *pDevice,
        {lif ? kCobaltInfoLifStats : kCobaltInfoPortStats, context, lif ? EthernetLIFStatTable : EthernetPortStatTable,
         PortHeading(lif ? "Ethenet LIF Statistics Details" : "Ethenet Port Statistics Details", cobaltPort),
         kCobaltEthernetStatisticsFailed, "Ethernet statistics", false});
}

int32_t GetCobaltStatisticsFC(SDMDevice* pDevice, int32_t iStatType, int32_t cobaltPort) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    if (PartnerOrSelf(*pDevice, cobaltPort) == nullptr) return kAdapterNotFound;
    const bool lif = iStatType != 0;
    const bool port0 = cobaltPort == 0;
    const int32_t context = lif ? (port0 ? kFcLif0 : kFcLif1) : (port0 ? kFcPort0 : kFcPort1);
    return RunMonitor(
        *pDevice, *pDevice,
        {lif ? kCobaltInfoLifStats : kCobaltInfoPortStats, context, lif ? FCLIFStatTable : FCPortStatTable,
         PortHeading(lif ? "FCt LIF Statistics Details" : "FC Port Statistics Details", cobaltPort),
         kCobaltFcStatisticsFailed, "FC statistics", false});
}

int32_t GetCobaltStatisticsNSL(SDMDevice* pDevice, int32_t cobaltPort) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    SDMDevice* port = PartnerOrSelf(*pDevice, cobaltPort);
    if (port == nullptr) return kAdapterNotFound;
    return RunMonitor(*pDevice, *port,
                      {kCobaltInfoPortStats, cobaltPort == 0 ? kNslPort0 : kNslPort1, NSL_PORT_StatTable,
                       PortHeading("NSL Port Statistics Details", cobaltPort), kCobaltNslStatisticsFailed,
                       "Network Interface statistics (NSL)", true, true});
}

int32_t GetLinuxXGMACStats(SDMDevice* pDevice, std::span<uint8_t> pStatsBuffer) {
    if (pDevice == nullptr) return kAdapterNotFound;
    std::vector<uint8_t> block;
    const int status = FetchCobaltInformation(*pDevice, kCobaltInfoPortStats, kEthernetPort0, block);
    if (status == kOutOfMemory) return status;
    if (status != kSuccess) return kXgmacStatisticsFailed;
    std::memcpy(pStatsBuffer.data(), block.data(), std::min(block.size(), pStatsBuffer.size()));
    return kSuccess;
}

}  // namespace mgapi
