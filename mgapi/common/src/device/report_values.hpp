// What the text reports and the XML reports of an adapter have in common.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

inline constexpr char kNotAvailableText[] = "N/A";

/// The text at the place of a code that counts from 0.
const char* TextOfCode(int64_t code, std::initializer_list<const char*> texts, const char* otherwise = "Unknown");

// ---- The console

/// A line of a text report: the padded label, a colon and the value.
void PrintField(const char* label, std::string_view value);
void PrintField(const char* label, int64_t value);
/// The rule of the adapter reports' text form.
inline constexpr size_t kReportRuleLength = 80;
/// The lines of the PCI device id and the subsystem's device and vendor ids.
void PrintPciIdFields(const CHIPPROPERTY& chip);

/// The port of the local list; null after reporting that there is none.
SDMDevice* FindPortOrReport(uint32_t instance);
SDMDevice* FindPortOrReport(const support::Wwn& wwpn);

// ---- Host and port

/// "Unknown" when the host cannot be queried.
std::string ReportedHostName();
/// The adapter entry's serial number, or else the driver's.
std::string ReportedSerialNumber(const SDMDevice& device);

/// Reads the port property into the record, which stays as it is when that fails.
void RefreshPortProperty(SDMDevice& device);
std::string PortStateText(const SDMDevice& device);
std::string EnodeMacText(const SDMDevice& device);

/// Reads the principal and the adjacent fabric name into the record.
void RefreshFabricNames(SDMDevice& device);
/// "Not connected" for zeros.
std::string FabricNameText(const support::Wwn& name);

/// The name of an SD_SPEED code, or "Unknown".
std::string PortSpeedText(uint32_t code);
/// The speeds of a supported-speed mask, as in "4 8 16 Gbps".
std::string SpeedMaskText(uint8_t mask);
const char* PortTypeText(const SDMDevice& device);

/// The halves of a PCI Express link capability or link status word.
std::string LinkWidthText(uint16_t link);
const char* LinkSpeedText(uint16_t link);

/// The text for a status of GetAdapterAsicBoardTemperature other than 0.
const char* TemperatureFailureText(int status, const char* outOfMemory);
/// The state of a LockType, or why it is not known.
const char* LockdownText(const SDMDevice& device, uint8_t type, const char* oldFirmware = "Unsupported firmware");

/// False for the inbox VMware driver, which has neither bindings nor selective LUNs nor settings for them.
bool DriverHasBindings(const SDMDevice& device);

// ---- Versions

/// The cleaned option ROM version; "N/A" when it is zero.
std::string OptionRomVersionText(const SDMDevice& device);
/// One of the node property's versions in two or three parts.
std::string NodeVersionText(std::span<const uint8_t, 4> version, int parts = 3);
/// The same; "Not Running" for the version that a stopped management processor reports.
std::string RunningMpiVersionText(const SDMDevice& device);
/// The flash version that an SD_BI_VALID bit stands for; "N/A" while the bit is clear.
std::string FlashVersionText(const SDMDevice& device, uint32_t validBit);

struct FlashImageVersions {
    std::optional<formats::Version> image;
    std::optional<formats::Version> family;
};
/// From the memo block, or up to the 8 Gb chips from the firmware's multi-boot record.
FlashImageVersions ReadFlashImageVersions(SDMDevice& device);
/// Prints those that are known.
void PrintFlashImageVersions(const FlashImageVersions& versions);
/// "N/A" for zeros.
void PrintVersionField(const char* label, const formats::Version& version);

struct FlashComponent {
    const char* label;
    const char* attribute;  ///< null for one that only the text report has
    VersionFields<FlashComponentVersion> fields;
};
enum class ReportForm { Text, Xml };
/// The components that a report lists for the port's chip, in its order.
std::vector<FlashComponent> ReportedFlashComponents(const SDMDevice& device, ReportForm form);

}  // namespace mgapi
