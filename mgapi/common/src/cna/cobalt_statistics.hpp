// The counters of the Cobalt management processor: its ASIC, its CPU, and the Ethernet, FC and network interface
// (NSL) sides of its two ports.
#pragma once

#include <cstdint>
#include <span>

namespace mgapi {

struct SDMDevice;
struct CobaltFieldTable;

// The monitors fetch one block and print it. Each returns 0, kAdapterNotFound (also for port 1 without a partner
// port), kOutOfMemory, or its own failure: kCobaltAsicStatisticsFailed (ASIC and CPU),
// kCobaltEthernetStatisticsFailed, kCobaltFcStatisticsFailed or kCobaltNslStatisticsFailed.
int32_t GetCobaltStatisticsASIC(SDMDevice* pDevice);
int32_t GetCobaltStatisticsCPU(SDMDevice* pDevice);
/// A non-zero `iStatType` asks for the LIF counters, 0 for the port counters.
int32_t GetCobaltStatisticsEthernet(SDMDevice* pDevice, int32_t iStatType, int32_t cobaltPort);
int32_t GetCobaltStatisticsFC(SDMDevice* pDevice, int32_t iStatType, int32_t cobaltPort);
int32_t GetCobaltStatisticsNSL(SDMDevice* pDevice, int32_t cobaltPort);
/// Copies as much of the 10-gigabit MAC counters as fits. Returns 0, kAdapterNotFound, kOutOfMemory or
/// kXgmacStatisticsFailed.
int32_t GetLinuxXGMACStats(SDMDevice* pDevice, std::span<uint8_t> pStatsBuffer);

// Printers of a block in hand, such as the snapshots of a panic log.
void CobaltPrintASICStats(std::span<const uint8_t> Buf);
void CobaltPrintCPULIFStats(std::span<const uint8_t> Buf);
void CobaltPrintEthernetStats(std::span<const uint8_t> pCobaltBuf, int32_t cobaltPort, int32_t iStatType);
void CobaltPrintFCStats(std::span<const uint8_t> pCobaltBuf, int32_t iPortNo, int32_t iStatType);
void CobaltPrintNSLLIFStats(std::span<const uint8_t> Buf, int32_t iPortNo);

/// How a walk of a field table differs between its users.
struct FieldWalk {
    bool timeStamps = false;   ///< rows of code 1 print the time; otherwise they are of an incorrect type
    bool titlesInText = true;  ///< section titles print their name in text mode
    /// Only titles, 8- and 4-byte counters and raw bytes decode; rows of the other types are of an incorrect type.
    bool countersOnly = false;
};
/// Walks a field table over the first `size` bytes of a block, as text or as XML, up to the end row or the first row
/// past those bytes. The XML sections are closed however the walk ends.
void WalkFieldTable(std::span<const uint8_t> buffer, uint16_t size, const CobaltFieldTable* table,
                    const FieldWalk& form);

// The walks of a field table over a block. All but the NSL walk are one routine; that one also knows the time stamp.
void PrintASICLIFStats(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table);
void PrintLIFStatisticsCPU(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table);
void PrintEthernetLIFStats(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table);
void PrintFCStatistics(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table);
void PrintNSLLIFStats(std::span<const uint8_t> Buf, uint16_t BufSize, const CobaltFieldTable* table);

}  // namespace mgapi
