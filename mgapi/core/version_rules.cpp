#include "mgapi/core/version_rules.hpp"

#include <algorithm>
#include <initializer_list>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// What separates the fields.
constexpr std::string_view kFirmware = ". ";
constexpr std::string_view kDriver = "-.k ";
constexpr std::string_view kWindowsDriver = "., ";
constexpr std::string_view kLibrary = "-. ";
constexpr std::string_view kKernel = ".";

/// Yes and No decide. The others go on to the next field and set the answer for when there is none.
enum Outcome { Yes, No, NextYes, NextNo, Next };

/// What follows when a field is above, at or below a bound.
struct FieldRule {
    int bound;
    Outcome above;
    Outcome equal;
    Outcome below;
    size_t prefixLength = 0;  // characters in front of the number
};

constexpr FieldRule kAnyField{0, Next, Next, Next};
/// A step of an ordinary comparison, with the outcome for a tie.
constexpr FieldRule Step(int bound, Outcome equal) { return {bound, Yes, equal, No}; }
constexpr FieldRule YesAbove(int bound, Outcome otherwise) { return {bound, Yes, otherwise, otherwise}; }

int FieldNumber(std::string_view field) {
    return LeadingInteger(field.substr(0, field.find_first_not_of("0123456789")));
}

std::string_view Without(size_t count, std::string_view text) { return text.substr(std::min(count, text.size())); }

std::vector<std::string_view> Fields(const char* name, std::string_view text, std::string_view delimiters) {
    TcliDebug("%s: version=%s", name, std::string(text).c_str());
    auto fields = support::Tokens(text, delimiters);
    for (const std::string_view field : fields) TcliDebug("%s: field=%s", name, std::string(field).c_str());
    return fields;
}

bool Passes(const char* name, std::string_view text, std::string_view delimiters,
            std::initializer_list<FieldRule> rules) {
    bool answer = false;
    const FieldRule* rule = rules.begin();
    for (const std::string_view field : Fields(name, text, delimiters)) {
        if (rule == rules.end()) break;
        const int number = FieldNumber(Without(rule->prefixLength, field));
        const Outcome outcome = number > rule->bound ? rule->above : number == rule->bound ? rule->equal : rule->below;
        if (outcome == Yes || outcome == No) return outcome == Yes;
        if (outcome != Next) answer = outcome == NextYes;
        ++rule;
    }
    return answer;
}

bool FirmwareHas(const char* name, const char* refusal, std::string_view version,
                 std::initializer_list<FieldRule> rules) {
    if (Passes(name, version, kFirmware, rules)) return true;
    TcliDebug("%s: %s", name, refusal);
    return false;
}

bool IsLinuxDriverAfterBuild(const char* name, std::string_view version, int build) {
    return Passes(name, version, kDriver, {Step(8, NextYes), Step(7, NextNo), Step(0, NextYes), YesAbove(build, No)});
}

bool AnyLocalDriver(bool (*test)(std::string_view version)) {
    return FindFirst(GetMyDeviceList(), [test](const SDMDevice& port) { return test(port.driverVersion()); }) !=
           nullptr;
}

}  // namespace

bool isFirmwareWithEdcUpdateSupport(std::string_view version) {
    return Passes(__func__, version, kFirmware, {Step(4, NextNo), {4, NextYes, NextNo, No}, YesAbove(8, No)});
}

bool isFCoELinkStatsSupport(std::string_view version) {
    return Passes(__func__, version, kFirmware, {Step(5, NextNo), {2, NextYes, NextYes, No}, YesAbove(0, Yes)});
}

bool isFirmwareWithTemperatureReadSupport(std::string_view version) {
    return Passes(__func__, version, kFirmware, {Step(6, NextNo), {6, NextYes, NextNo, No}, YesAbove(0, Yes)});
}

bool isFirmwareWithFECSupport(std::string_view version) {
    return FirmwareHas(__func__, "Unsupported FEC firmware!", version, {YesAbove(7, No)});
}

bool isFirmwareWithBBCRSupport(std::string_view version) {
    return FirmwareHas(__func__, "Unsupported BBCR firmware!", version,
                       {Step(8, Next), Step(3, Next), YesAbove(0, No)});
}

bool isFirmwareWithDPortSupport(std::string_view version) {
    return FirmwareHas(__func__, "Unsupported firmware!", version, {Step(8, Next), YesAbove(4, No)});
}

bool isLoopbackEnabledLinuxFCoEDriver(std::string_view version) {
    return Passes(__func__, version, kDriver,
                  {Step(8, NextYes),
                   {3, NextYes, NextYes, No},
                   Step(0, NextYes),
                   Step(6, NextYes),
                   Step(5, NextYes),
                   YesAbove(3, NextNo)});
}

bool isImprovedInboxPhase2DriverVersion(std::string_view version) {
    return Passes(__func__, CleanStr3(version), kDriver,
                  {Step(8, NextYes), Step(3, NextYes), Step(0, NextYes), Step(5, NextYes), kAnyField, YesAbove(4, No)});
}

bool isLinuxDriverWithSupportedSpeed(std::string_view version) {
    return IsLinuxDriverAfterBuild(__func__, version, 47);
}

bool isLinuxDriverWithDPortSupport(std::string_view version) { return IsLinuxDriverAfterBuild(__func__, version, 54); }

bool isEsxDriverWithSupportedSpeed(std::string_view version) {
    return Passes(__func__, version, kDriver, {Step(2, NextYes), Step(1, NextYes), YesAbove(55, No)});
}

bool isDriverWithSupportedSpeed(const SDMDevice* port) {
    return port != nullptr && (isLinuxDriverWithSupportedSpeed(port->driverVersion()) ||
                               isEsxDriverWithSupportedSpeed(port->driverVersion()));
}

bool isSLESDrvWithStatsSupport(std::string_view version) {
    return Passes(__func__, version, kDriver,
                  {YesAbove(9, Next), YesAbove(4, Next), YesAbove(1, Next), YesAbove(10, Next), YesAbove(10, Next),
                   YesAbove(2, Next)});
}

bool isRHELDrvWithStatsSupport(std::string_view version) {
    return Passes(__func__, version, kDriver,
                  {YesAbove(9, Next), YesAbove(4, Next), YesAbove(1, Next), YesAbove(11, Next), YesAbove(5, Next),
                   YesAbove(3, Next)});
}

bool isLinuxIOCTLModuleOnlyDriverVersion(std::string_view version) {
    return version.find("ioctl") != std::string_view::npos;
}

int countTokenDriverVersion(std::string_view version) {
    return static_cast<int>(Fields(__func__, CleanStr3(version), ".-k debug").size());
}

bool isWindowsFCoEDriverWithResetDisableSupport(std::string_view version, bool earlyBuilds) {
    const std::string cleaned = CleanStr3(version);
    return cleaned == "9.1.9.39" || cleaned == "9.1.9.46" ||
           Passes(__func__, cleaned, kWindowsDriver,
                  {Step(9, NextYes), Step(1, NextYes), Step(9, NextYes), YesAbove(earlyBuilds ? 38 : 45, No)});
}

bool isWindowsServerFECImplDriverVersion(std::string_view version, int size) {
    if (size < 1) return true;
    const std::string cleaned = CleanStr3(version.substr(0, size - 1));
    const auto fields = Fields(__func__, cleaned, kWindowsDriver);
    // A text that ends early passes, as long as it agrees with one of the releases.
    constexpr int kReleases[][4] = {{9, 1, 11, 24}, {9, 1, 11, 27}, {9, 1, 11, 28}};
    return std::any_of(std::begin(kReleases), std::end(kReleases), [&fields](const auto& release) {
        return std::equal(release, release + std::min(fields.size(), std::size(release)), fields.begin(),
                          [](int number, std::string_view field) { return number == FieldNumber(field); });
    });
}

int isWindowsLegacyDriver(const char* version) {
    if (version == nullptr) return kFailure;
    constexpr std::string_view kFirstCharacters = "914";
    const auto fields = Fields(__func__, version, kWindowsDriver);
    for (size_t i = 0; i < std::min(fields.size(), kFirstCharacters.size()); ++i) {
        if (fields[i].front() != kFirstCharacters[i]) return 0;
    }
    if (fields.size() <= kFirstCharacters.size()) return 1;
    const std::string build(fields[kFirstCharacters.size()].substr(0, 2));
    TcliDebug("Build version=%s\n", build.c_str());
    return build.size() == 2 ? 1 : 0;
}

int isStorPortDriverSpecificHBA(const SDMDevice* /*port*/) { return kFailure; }

unsigned GetHBADriverType(const SDMDevice* /*port*/) { return ~0U; }

bool isSolarisCVADriverWithNPIV(std::string_view /*version*/) { return false; }

int IsLinuxVPortSupportsDriver() {
    const bool supported = AnyLocalDriver([](std::string_view version) {
        constexpr int kMostFieldsWithoutVports = 5;
        return isImprovedInboxPhase2DriverVersion(version) ||
               countTokenDriverVersion(version) > kMostFieldsWithoutVports;
    });
    return supported ? TCLIPreferenceGetKeyValue("node.hba.virtual.vport.enable") : 0;
}

bool IsLinuxSysfsWithStatsSupportsDriver() {
    return AnyLocalDriver(isHostSystemType("Red Hat") ? isRHELDrvWithStatsSupport : isSLESDrvWithStatsSupport);
}

bool DetectSolarisCVADriverWithNPIV() { return AnyLocalDriver(isSolarisCVADriverWithNPIV); }

bool isLinuxSdmApiWithEdcUpdateSupport(std::string_view version) {
    constexpr FieldRule kBuild{25, Yes, NextNo, No, std::string_view("build").size()};
    return Passes(__func__, Without(1, version), kLibrary,
                  {Step(4, NextYes), {0, NextYes, NextYes, NextYes}, kBuild, YesAbove(0, No)});
}

bool isSupportedLinuxSdmApi() {
    HostInformation host{};
    GetHostInformation(&host);
    return isLinuxSdmApiWithEdcUpdateSupport(host.SdmApiVersion);
}

bool CoreIsOnlineFlashUpdateSupportedSDMAPI() {
    char text[128] = {};
    const SD_UINT32 status = SDGetVersion(text, sizeof text - 1);
    const auto words = support::Tokens(text, " ");
    if (words.empty()) {
        CoreDebug("CoreIsOnlineFlashUpdateSupportedSDMAPI: SDGetVersion failed status = %lx\n",
                  static_cast<unsigned long>(status));
        return false;
    }
    const auto parts = support::Split(words.front(), '.');
    const std::pair version(FieldNumber(Without(1, parts[0])), parts.size() > 1 ? FieldNumber(parts[1]) : 0);
    const std::pair firstSupported = CoreIsHostSystemType("VMkernel") ? std::pair(1, 3) : std::pair(6, 4);
    if (version < firstSupported) {
        CoreDebug(
            "SecuredFlashUpdateEndProcess: SDOnlineActivateFlashUpdate SDMAPI not supported! versionMajor = %d "
            "versionMinor = %d  versionBuild = %d \n",
            version.first, version.second, 0);
        return false;
    }
    CoreDebug("SecuredFlashUpdateEndProcess: SDOnlineActivateFlashUpdate SDMAPI supported!\n");
    return true;
}

bool isLinux24Kernel() { return Passes(__func__, OSSGetHostVersion(), kKernel, {kAnyField, {4, No, Yes, No}}); }

bool isMaxBiDiSupportedKernel() {
    return Passes(__func__, OSSGetHostVersion(), kKernel, {Step(2, Next), Step(6, Next), YesAbove(31, No)});
}

}  // namespace mgapi
