// Parses the words that name adapters, targets and LUNs into the option state and the request lists.
// A refusal sets bParseErr and leaves its reason in g_statusMsg; what was parsed before it stays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mgapi {

/// "all", a port name or an instance number.
void ParseHBAId(std::string_view id);
void RetrieveAdapterWWN(std::string_view wwn);
void RetrieveAdapterNumber(std::string_view number);

/// A port name or a port id; nothing selects all targets.
void ParseTargetId(std::string_view id);
/// Prints its refusal at once.
void RetrieveTargetWWPN(std::string_view wwn);
void RetrieveTargetWWNN(std::string_view wwn);
void RetrieveTargetPortId(std::string_view portId);
/// Nothing selects all LUNs.
void ParseLunId(std::string_view lun);

// The rest return 0 or the status of the refusal.

int ParseTargetWWN(std::string_view wwnn, std::string_view wwpn);
int ParseTargetWWNAndLunId(std::string_view wwnn, std::string_view wwpn, std::string_view lun);

/// Queues a persistent binding.
int ParsePBParameters(std::string_view wwnn, std::string_view wwpn, std::string_view portId, std::string_view targetId);
/// Queues a LUN to be presented or masked.
int ParseSelectiveLUNParameters(std::string_view wwnn, std::string_view wwpn, std::string_view lun,
                                std::string_view select);

/// "prim", "alt1", "alt2" or "alt3" as 0 to 3; else -1.
int FindBootSlot(std::string_view word);
inline constexpr uint32_t kBootSlots = 4;
/// Queues a boot device; an empty slot word is the primary one.
int ParseBootDeviceParameters(std::string_view wwnn, std::string_view wwpn, std::string_view targetId,
                              std::string_view lun, std::string_view slot, uint32_t bootMode);

/// Queues a target's beacon. The last of the `count` words is the command itself: it gives kInvalidTargetWwn, which
/// is no refusal.
int ParseTargetBeaconParameters(std::string_view wwpn, std::string_view command, int count, int index,
                                std::string& message);
/// Queues a target's link speed.
int AddTargetToTargetCmdList(std::string_view wwpn, std::string_view speed, int count, int index);

inline constexpr int kUdevNameMissing = -1;
inline constexpr int kUdevNameTooLong = -2;
inline constexpr int kUdevNameIsPath = -4;
inline constexpr int kUdevNameBadCharacter = -6;
/// Returns 0 or one of those.
int ValidateUdevLUNNames(std::string_view name);
/// Queues a request about a LUN's name. `operation` is one of the kOpUdev codes.
int ParseUDevParameters(std::string_view targetId, std::string_view lun, std::string_view name, int operation);

enum NovramOption : int { kNovramSerialNumber, kNovramMultiPort, kNovramUnknown };
NovramOption validateNOVRAMProgramParam(std::string_view name);
int parseNOVRAMProgramOption(const std::string& name, const std::string& value);

/// Checks a driver setting without storing it; "Enable" and "Disable" become "1" and "0". Returns 0 or -1.
int ParseFeatureParameter(const std::string& name, std::string& value);

}  // namespace mgapi
