// Checks the name and value pairs of the diagnostics, monitor, QoS, EDC and port options.
// A refusal sets bParseErr and leaves its reason in `message`, or in g_statusMsg where there is none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/common/src/san/qos_requests.hpp"
#include "support/wwn.hpp"

namespace mgapi {

// ---- Diagnostics

inline constexpr int kPatternUnrecognized = 3;
inline constexpr int kPatternNotHexadecimal = 4;
/// A pattern's name, or at most eight bytes for CustomizedDataPattern. Returns 0 or one of those two.
int ParseDataPattern(std::string_view pattern, std::string& message);

/// The pair named a target to leave out, or the destination; either is in the option state.
inline constexpr int kPairExcludesTarget = 1;
inline constexpr int kPairNamesDestination = 2;
/// Return 0 for a pair that the caller is to store, one of those two, or the status of the refusal.
int ParseDiagnosticsParameters(const std::string& name, const std::string& value, std::string& message);
int ParseDiagnosticsElsEchoPingParameters(const std::string& name, const std::string& value, std::string& message);
int AddDiagnosticsElsEchoPingDestination(std::string_view wwn, std::string_view portId, uint32_t size,
                                         uint32_t interval, uint32_t count);

// ---- Monitors and the cable beacon. These store nothing, and return 0 or the status of the refusal.

int ParseHBAStatisticsParameters(const std::string& name, const std::string& value, std::string& message);
int ParseCNAStatisticsParameters(const std::string& name, const std::string& value, std::string& message);
int ParseHBAGetBoardTempParameters(const std::string& name, const std::string& value, std::string& message);
int ParseSwPortBeaconParameters(const std::string& name, const std::string& value, std::string& message);

// ---- Credit recovery

/// Stores 1 to 15 in g_BBCRSCN. Returns 0 or -1.
int CheckBBCRCmdInputs(std::string_view enable, std::string_view units);
uint8_t GetBBCRSCNSetting();

struct UserBBCROptions {
    uint8_t PortNumber = 0;
    uint8_t Operation = 0;
    uint8_t BBCR_Enable = 0;
    uint8_t BBCR_SCN = 0;
    std::array<uint8_t, 4> Reserved{};
};
struct UserLCBOptions {
    uint8_t BeaconCmd = 0;
    std::array<uint8_t, 2> Reserved{};
    uint8_t CapabilityEnable = 0;
    uint8_t LEDStatus = 0;
    uint8_t Frenquency = 0;
    uint16_t Duration = 0;
};
/// Settings records that a command of the older front end may leave behind; the parsers never create them, so they
/// are only ever released.
inline std::optional<UserBBCROptions> g_BBCRUserParams;
inline std::optional<UserLCBOptions> g_LCBUserOptions;
void FreeBBCRUserSettingsData();
void FreeLCBUserSettingsData();

// ---- QoS of virtual ports and virtual fabrics (qos_parsers.cpp); the queue is in san/qos_requests.hpp

/// Parses the group of argumentList that begins with the "--vp" at `start`, and queues it.
int ParsevPortQoSParameters(size_t start);
/// One command line sets priorities (0), percentages (1) or speeds (2): the first kind asked about is remembered.
bool isAnotherQoSTypeAlreadyUsed(int16_t kind);

/// Queues a fabric's priority, from the words "--vf", its number, "--pri" and the priority.
int ParseVSANQoSParameters(const std::string& fabricOption, const std::string& fabric,
                           const std::string& priorityOption, const std::string& priority);

// ---- EDC firmware (edc_parser.cpp)

enum EdcOption : uint16_t { kEdcLoad = 14, kEdcSave = 15, kEdcVersion = 16, kEdcStatus = 17, kEdcConfig = 118 };

/// Adds a pair to the request of monitor/edc_options.hpp, which the first pair creates.
int parseUserEdcInputs(const std::string& option, const std::string& value);
void FreeUserEdcInputs();

}  // namespace mgapi
