// Tells the user how an operation went: as a console line, or as an XML status block while bXmlOutPut is set.
#pragma once

#include <string>

namespace mgapi {

struct SDMDevice;

// The texts that many operations give, each with its one home here.

inline constexpr char kAdapterNotFoundText[] = "Adapter not found!";
inline constexpr char kNoMemoryText[] = "Unable to allocate memory!";
inline constexpr char kNoCompatibleHbaText[] = "No compatible HBA(s) found in current system !";
inline constexpr char kCannotReadFileText[] = "Unable to open file '%s' for reading!";
inline constexpr char kCannotWriteFileText[] = "Unable to open file '%s' for writing!";
inline constexpr char kCorruptedFileText[] = "Selected file (%s) appears to be corrupted!";
/// "Feature is unsupported or disabled with current HBA (Instance %d - %s)!" with the instance and `model`.
std::string FeatureUnsupportedText(int instance, const std::string& model);
/// The same with the port's instance and display model.
std::string FeatureUnsupportedText(const SDMDevice& device);
/// "Operation is not supported with current HBA (Instance %d - %s)!" with the instance and display model.
std::string OperationUnsupportedText(const SDMDevice& device);
/// "Ignored virtual HBA (<WWPN>)!"
std::string IgnoredVirtualPortText(const SDMDevice& device);
/// "Option is not available with virtual port HBA (<WWPN>)!"
std::string UnavailableOnVirtualPortText(const SDMDevice& device);

/// What the status block says in XML mode. The defaults are a whole document that reports a failure.
struct XmlStatus {
    int status = 1;
    bool reboot = false;
    bool head = true;
    bool foot = true;
    bool withText = true;
};

/// A failure inside a document that the caller opens and closes.
inline constexpr XmlStatus kInsideDocument{.head = false, .foot = false};

[[gnu::format(printf, 2, 3)]] void Report(const XmlStatus& xml, const char* format, ...);
/// A failure, as a whole document.
[[gnu::format(printf, 1, 2)]] void ReportError(const char* format, ...);
/// ReportError, returning `status`: `return ReportFailure(kFileCorrupted, "...", name);`
[[gnu::format(printf, 2, 3)]] int ReportFailure(int status, const char* format, ...);
/// A success: the text on the console, or a whole document with status 0, the reboot flag and no text.
[[gnu::format(printf, 2, 3)]] void ReportSuccess(bool reboot, const char* format, ...);

/// Prompts for the Enter key and waits for it.
void PauseForEnter();
/// In the interactive menu, asks for Enter before the next report.
void PauseInMenu();

// The failures that most operations share. Each returns the status named.

/// "Adapter not found!"; kAdapterNotFound.
int ReportAdapterNotFound(const XmlStatus& xml = {});
/// "No compatible HBA(s) found in current system !"; kAdapterNotFound.
int ReportNoCompatibleHba(const XmlStatus& xml = {});
/// "Unable to allocate memory!"; kOutOfMemory.
int ReportOutOfMemory(const XmlStatus& xml = {});
/// "Unable to open file '%s' for reading!"; kFileOpenFailed.
int ReportCannotOpenFile(const char* path, const XmlStatus& xml = {});
/// "Feature is unsupported or disabled with current HBA (Instance %d - %s)!" with the display model;
/// kFeatureUnsupported.
int ReportFeatureUnsupported(const SDMDevice& device, const XmlStatus& xml = {});
/// The same text as ReportFeatureUnsupported, for an adapter that lacks the feature; kAdapterUnsupported.
int ReportAdapterUnsupported(const SDMDevice& device, const XmlStatus& xml = {});
/// "Operation is not supported with current HBA (Instance %d - %s)!" with the display model; kAdapterUnsupported.
int ReportOperationUnsupported(const SDMDevice& device, const XmlStatus& xml = {});
/// "Ignored virtual HBA (<WWPN>)!"; kVirtualPortRefused.
int ReportIgnoredVirtualPort(const SDMDevice& device, const XmlStatus& xml = {});
/// "Option is not available with virtual port HBA (<WWPN>)!"; kVirtualPortRefused.
int ReportUnavailableOnVirtualPort(const SDMDevice& device, const XmlStatus& xml = {});

}  // namespace mgapi
