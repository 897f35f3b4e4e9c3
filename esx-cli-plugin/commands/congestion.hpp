// What the congestion commands of ports and targets have in common.
#pragma once

#include <cstddef>

#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/common/data_block.hpp"
#include "formats/congestion_text.hpp"

namespace fcplugin {

inline constexpr FailureText kCongestionFailures[] = {
    kInvalidParameter,    kHostNotFound, kNotSupportedBySwitch, kFileError,           kAdapterNotFound,
    kFeatureNotSupported, kNoMemory,     kLinkUpRequired,       kUnsupportedFirmware, kNotSupportedForVport,
};

/// The oldest congestion management that a command can work with.
enum class Generation { kFirst, kSecond };

/// Fails unless the adapter, its driver and the fabric manage congestion on this physical port. The commands about
/// the port itself also need its link.
void RequireCongestionManagement(const Request& request, const PortRef& port, Generation oldest,
                                 formats::CongestionSubject subject);

/// The second generation's records: the port's own, then one for each target. Fails with kCfgReadFailed.
std::vector<MGAPI_SANCONGMGMTV2> ReadCongestionRecords(const Request& request, const PortRef& port);

/// The counters of a record that could be read; fails with kCfgReadFailed for any other.
const MGAPI_SCMSTATISTICS& CountersOf(const Request& request, const MGAPI_SANCONGMGMTV2& record);

/// The bytes that a statistics block and a status block are given.
inline constexpr std::size_t kStatisticsBlockBytes = 8192;
inline constexpr std::size_t kStatusBlockBytes = 4096;

/// A block of `bytes` (ReserveBlock) that starts with the four lines that say whom it is about.
DataBlock CongestionBlock(const Request& request, std::size_t bytes, const PortRef& port);
DataBlock CongestionBlock(const Request& request, std::size_t bytes, const MGAPI_SDMTarget& target);

void AddEvents(DataBlock& block, const char* label, std::uint32_t events, formats::CongestionSubject subject);
void AddMilliseconds(DataBlock& block, const char* label, std::uint32_t milliseconds);
/// How the driver reacted to congestion.
void AddReactions(DataBlock& block, const MGAPI_SCMSTATISTICS& counters);

void ShowBlock(Request& request, const DataBlock& block);

}  // namespace fcplugin
