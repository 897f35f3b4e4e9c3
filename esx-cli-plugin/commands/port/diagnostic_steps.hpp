// What the port's diagnostic commands have in common. Each step fails the request when it cannot be taken.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "esx-cli-plugin/commands/steps.hpp"
#include "support/wwn.hpp"

namespace fcplugin {

inline constexpr const char* OUT_DIAG_TEST = "Diagnostic Test";
inline constexpr const char* OUT_TEST_RESULT = "Test Result";
inline constexpr const char* OUT_TEST_STATUS = "Test Status";

inline constexpr FailureText kDiagnosticFailures[] = {
    kInvalidParameter,
    kInvalidFormat,
    {kParamError, "Failed, Loopback type not supported for this adapter"},
    {kCfgReadFailed, "Failed, DPortDiag read failed"},
    kHostNotFound,
    kFileError,
    {kCfgUpdateFailed, "Failed, DPortDiag update failed"},
    kAdapterNotFound,
    kTargetNotFound,
    kDiagTestFailed,
    {kFeatureNotSupported, "Failed, Feature not supported for this port"},
    kBootFromSanMode,
    kLinkUpRequired,
    kUnsupportedSpeed,
    kUnsupportedMode,
    {kNotSupportedForVport, "Failed, Feature not supported for virtual port"},
};

/// A physical port whose link is up.
PortRef ResolveOnlinePort(const Request& request);

/// A physical port of the given families that is not on a mezzanine card.
PortRef ResolveStandUpPort(const Request& request, bool (*isSupported)(const MGAPI_CHIPPROPERTY&));

/// kBootFromSanMode when any boot target is named, whether or not booting is enabled.
void RequireNoBootTarget(const Request& request, const PortRef& port);

/// Whether the word is `yes` or `no`; kInvalidParameter for any other.
bool ReadChoice(const Request& request, std::size_t index, const char* yes, const char* no);

// ---- FC ping, CT ping and echo

/// The words "WWPN COUNT STOP-ON-ERROR".
struct PingWords {
    support::Wwn destination;
    MG_INT32 count = 0;
    MG_INT32 stopOnError = 0;
};
PingWords ReadPingWords(const Request& request, std::size_t first);

/// kTargetNotFound unless the port has discovered it.
void RequireTarget(const Request& request, const PortRef& port, const support::Wwn& wwpn);

/// Where the library leaves what the ping commands do not show.
struct PingDetails {
    MG_UINT32 elapsed = 0;
    std::array<MG_INT8, 256> message{};
};

// ---- Loopback and read/write buffer

/// The words "COUNT RUNS SIZE ON-ERROR" behind the identifier.
struct RepeatedTest {
    MGAPI_DiagnosticsParameter settings{};
    std::uint32_t runs = 0;
};
RepeatedTest ReadRepeatedTest(const Request& request, std::uint32_t largestCount, std::span<const std::uint32_t> sizes);

/// The pattern word and, for "Custom", its option.
void ReadDataPattern(const Request& request, std::size_t index, MGAPI_DiagnosticsParameter& settings);

struct RunCounts {
    std::uint32_t done = 0;  ///< without the run that stopped the test
    std::uint32_t passed = 0;
    std::uint32_t failed = 0;

    void show(Request& request) const;
};
RunCounts Repeat(const RepeatedTest& test, const std::function<bool()>& runPasses);

}  // namespace fcplugin
