// The older front end's ELS echo test. Its options are in UserDiagnosticsElsEchoParam (parameters.hpp).
#pragma once

#include <list>
#include <vector>

#include "mgapi/common/src/diag/parameters.hpp"
#include "mgapi/common/src/diag/patterns.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

// ---- Options

void AddUserDiagnosticsElsEchoPingData(const char* name, std::string_view value);
/// The option's number, or -1.
int GetUserDiagnosticsElsEchoParamValue(const char* name);
/// Its text, by alias only. Returns the length, or -1.
int GetUserDiagnosticsElsEchoParamStr(const char* alias, std::string& value);

// ---- Destinations. The test goes to the port name of the first.

struct sDiagnosticsElsEcho {
    uint32_t maxPayLoad = 0;
    uint32_t interval = 0;
    uint32_t count = 0;
    uint8_t errorHandler = 0;
    support::Wwn destNodeWWN;
    support::Wwn destPortWWN;
    PortId destFCId{};
};

extern std::list<sDiagnosticsElsEcho> gDiagElsEchoPingList;

/// Returns 0, also when there is no room for the entry, which is then not added.
int AddDiagnosticsElsEchoPingDestList(const support::Wwn& wwpn, const PortId& portId, uint32_t interval, uint32_t size,
                                      uint32_t count);
/// Links the entry made for the list (a list of one) behind the last destination.
void AddDiagnosticsElsEchoPingTestList(std::list<sDiagnosticsElsEcho>&& entry);
/// The first destination, or null.
sDiagnosticsElsEcho* GetDiagnosticsElsEchoPingList();
sDiagnosticsElsEcho* FindDestTargetInDiagnosticsList(const support::Wwn& wwpn);
/// Gives its count, interval, size and error handler to the listed destination of the same port name.
void UpdateEntryInDestinationTargetList(const sDiagnosticsElsEcho& destination);
void DeletEntryInDiagnosticsList(const support::Wwn& wwpn);
void FreeDiagnosticsElsEchoPingList();

inline constexpr int kPrincipalSwitch = 0;
inline constexpr int kAdjacentSwitchPort = 1;
inline constexpr int kAttachedSwitch = 2;  // and any other value

/// Returns the status of the fabric query, and stores the name when that is 0; kEchoNoDestination for null.
int GetSwitchWWN(const SDMDevice* device, support::Wwn& wwn, int which);

// ---- The test

/// The outcome of one frame.
struct sDiagnosticsElsEchoTestResult {
    uint32_t maxPayLoad = 0;
    uint32_t interval = 0;
    uint32_t count = 0;  ///< the frame's number, from 1
    uint32_t frameSent = 0;
    uint32_t frameReceived = 0;
    support::Wwn uWWN;
    PortId uFCId{};
    int32_t iElsEchoTestStatus = 0;
    std::string cElsEchoTestMessage;
    std::array<uint8_t, kTestPatternSize> uPayloadPattern{};
    uint32_t uRespLength = 0;
    float uElapseTime = 0;  ///< milliseconds
};

using EchoResults = std::vector<sDiagnosticsElsEchoTestResult>;

extern EchoResults gDiagElsEchoPingResultList;
void FreeDiagnosticsElsEchoPingTestResultList();

/// One run: a frame for every 252 bytes of the data size, at least one. Only the length of each echo is checked.
/// Appends to the result list and returns it; null while it is empty, or for a null argument. A frame whose record
/// finds no room is not sent, and g_iDiagResult says kOutOfMemory.
const EchoResults* DiagnosticsElsEchoPingTest(const SDMDevice* device, sDiagnosticsParameter* parameters);

/// The worker: runs the test as the options say. Returns 0 when every frame came back and kDiagFailed when not, or
/// refuses with kAdapterNotFound, kEchoLinkDown or kEchoNoDestination.
int StartAdapterDiagnosticsEchoPingTest(SDMDevice* device);
/// The command: runs the worker and forgets the destinations.
int RunEchoPingTest(SDMDevice* device);

/// Shows the settings that the options of a DiagMode amount to. Returns 0.
int DisplayDiagnosticSettings(const SDMDevice* device, int mode);
void PrintDiagnosticsElsEchoPingTestResult(const EchoResults* results);

}  // namespace mgapi
