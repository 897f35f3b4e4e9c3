// The data files that are installed for a board, in a folder named after its subsystem ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mgapi {

inline constexpr char kAnvilPepPayload[] = "PEP27BC.dat";
inline constexpr char kAnvilPreloadPayload[] = "V27FWA.dat";
inline constexpr char kAnvilBoardPayload[] = "V27FBC.dat";
inline constexpr char kTundraPreloadPayload[] = "FWA83xxB.DAT";
inline constexpr char kTundraBoardPayload[] = "BC26xx.DAT";

/// The path of "x<vendor>x<device>/<name>" under the installation directory, else under the current one.
std::optional<std::string> FindMatchingPayloadFile(std::string_view name, uint16_t subsystemDeviceId,
                                                   uint16_t subsystemVendorId);

}  // namespace mgapi
