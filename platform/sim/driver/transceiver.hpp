// The memory of a port's optical transceiver, laid out as SFF-8472 says.
#pragma once

#include "platform/sim/description.hpp"

namespace cvsim {

/// The A0h page, then the A2h page.
using TransceiverPages = std::array<uint8_t, 512>;

namespace sff {

inline constexpr size_t kDiagnosticsPage = 256;
inline constexpr size_t kVendorName = 20;
inline constexpr size_t kPartNumber = 40;
inline constexpr size_t kRevision = 56;
inline constexpr size_t kSerialNumber = 68;
inline constexpr size_t kDateCode = 84;
inline constexpr size_t kTextWidth = 16;
inline constexpr size_t kRevisionWidth = 4;
inline constexpr size_t kDateWidth = 8;

/// Temperature, supply voltage, bias, transmit power and receive power, in this order in both tables.
inline constexpr size_t kSensorCount = 5;
inline constexpr size_t kThresholds = kDiagnosticsPage;
inline constexpr size_t kThresholdsPerSensor = 8;  ///< bytes
inline constexpr size_t kReadings = kDiagnosticsPage + 96;

}  // namespace sff

TransceiverPages PagesOf(const Adapter& adapter, const Transceiver& transceiver);

}  // namespace cvsim
