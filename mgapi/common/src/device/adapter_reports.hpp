// The older front end's reports on adapters. A routine that finds its port, or has a null one, reports a missing port
// and returns kAdapterNotFound.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include <mgapi/mgapi.h>

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;

/// The lines that name a port and its link state; nothing for null.
void PrintHBAHeader(const SDMDevice* device);

/// Every adapter with its ports; nothing in XML mode.
int DisplayCorvanDevices();

/// Writes the comment lines that name the host and the port at the top of a saved file; to standard output when the
/// stream is null. Returns the host query's status, or -1 for a null device.
int DisplayAdapterHostInfo(const SDMDevice* device, FILE* stream);

/// The bare number, on standard output. Returns 0; -1 for null.
int DisplayAdapterPCIFunctionNumber(const SDMDevice* device);
/// These return the status of the query; the second the last failure.
int DisplayAdapterPCIFunction(const SDMDevice* device);
int DisplayAllAdaptersPCIFunction();

/// Nothing when the parameters cannot be read.
std::optional<std::string> ReadSerdesText(const SDMDevice& device);
/// Returns 0 or kSerdesUnreadable.
int DisplayAdapterSerdesParams(const SDMDevice* device);

// ---- Flash versions

/// Returns 0, or kAdapterNotFound for a null argument.
int PrintAdapterFlashComponentsVersion(const SDMDevice* device, const MGAPI_FlashComponentVersion* versions);
/// These return the result of GetAdapterFlashComponentsVersion; the second the last failure.
int DisplayAdapterFlashComponentsVersion(SDMDevice* device, bool withMainHeader, bool withHbaHeader);
int DisplayAllAdaptersFlashComponentsVersion();

// ---- General information (general_report.cpp)

/// About the adapter, and about the port, whose properties it reads afresh. They return 0, and print nothing for null.
int PrintHBAInformation(SDMDevice* device);
int PrintHBAGenInfos(SDMDevice* device);

int DisplayHBAGeneralInformation(uint32_t instance);
int DisplayAllHBAGeneralInfo();
int DisplayHBAGeneralInfoByDevWWPN(const support::Wwn& wwpn);
int DisplayHBAGeneralInfoByDevNum(uint32_t instance);

/// Returns 0, kFeatureUnsupported, or kCongestionUnavailable when the fabric does not take part.
int DisplayAdapterSanCongMgmtStatus(SDMDevice* device);
/// The congestion lines of the general information.
void DisplayAdapterSCMInfo(SDMDevice* device);

// ---- NVRAM parameters (parameter_report.cpp)

inline constexpr int kStrandletFrameSize = 2048;
/// The connection option of an adapter that has only one.
std::optional<int> FixedConnectionOption(const SDMDevice& device);
/// Whether the reports show these parameters for the port.
bool HasBiosSetting(const SDMDevice& device);
bool HasOperationMode(const SDMDevice& device);

/// Prints nothing for null.
void PrintHBAParamsInfo(SDMDevice* device, const MGAPI_HBAParameters& parameters);

// These return kNvramUnreadable when a port's parameters cannot be read.
int DisplayAllHBAParamsInfo();
int DisplayHBAParamsInfoByDevWWPN(const support::Wwn& wwpn);
int DisplayHBAParamsInfoByDevNum(uint32_t instance);

}  // namespace mgapi
