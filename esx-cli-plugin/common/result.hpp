// Result codes of the plug-in's commands and their standard wording.
#pragma once

#include <cstdint>

namespace fcplugin {

/// What a command, the serializer or a file routine answers. 0 is the only success.
using Result = std::uint32_t;

inline constexpr Result kSuccess = 0;
inline constexpr Result kNoUsageText = 2;
inline constexpr Result kInitializeFailed = 3;
inline constexpr Result kParamError = 4;        ///< wrong number or kind of parameters; the usage follows
inline constexpr Result kHelpRequested = 5;     ///< the usage follows
inline constexpr Result kInvalidParameter = 6;  ///< the usage follows
inline constexpr Result kUnknownCommand = 7;
inline constexpr Result kInvalidCmd = 8;  ///< not available for this object
inline constexpr Result kLeavePrompt = 9;
inline constexpr Result kQuit = 10;
inline constexpr Result kFlashUpdateFailed = 11;
inline constexpr Result kInvalidFormat = 12;
inline constexpr Result kCfgReadFailed = 13;
inline constexpr Result kHostNotFound = 14;
inline constexpr Result kNotSupportedBySwitch = 15;
inline constexpr Result kImageComponentsInvalid = 16;
inline constexpr Result kInvalidData = 17;
inline constexpr Result kInvalidField = 18;
inline constexpr Result kFileError = 19;
inline constexpr Result kCfgUpdateFailed = 20;
inline constexpr Result kAdapterNotFound = 21;
inline constexpr Result kFileOpenError = 22;
inline constexpr Result kFileNotValid = 23;
inline constexpr Result kDisabledForUser = 24;
inline constexpr Result kFileReadError = 25;
inline constexpr Result kSsidNotFound = 26;
inline constexpr Result kFileCorrupted = 27;
inline constexpr Result kTargetNotFound = 28;
inline constexpr Result kFileSizeInvalid = 29;
inline constexpr Result kChecksumError = 30;
inline constexpr Result kSignatureError = 31;
inline constexpr Result kFlashUpdateLockdown = 32;
inline constexpr Result kDiagTestFailed = 34;
inline constexpr Result kFeatureNotSupported = 35;
inline constexpr Result kNotSupportedForNvme = 36;
inline constexpr Result kBootFromSanMode = 40;
inline constexpr Result kVpdFailed = 41;
inline constexpr Result kNoMemory = 42;
inline constexpr Result kLinkUpRequired = 43;
inline constexpr Result kUnsupportedSpeed = 44;
inline constexpr Result kUnsupportedFirmware = 45;
inline constexpr Result kNoDataAvailable = 46;
inline constexpr Result kReadOnlyMode = 47;
inline constexpr Result kUnsupportedMode = 48;
inline constexpr Result kResetFailed = 50;
inline constexpr Result kNotSupportedForVport = 51;
inline constexpr Result kFlashFeatureNotSupported = 113;

// Words that every command class shares.
inline constexpr const char* OUT_MESSAGE = "Message";
inline constexpr const char* OUT_REBOOT_REQUIRED = "Reboot Required";
inline constexpr const char* OUT_SUCCESS = "Success";
inline constexpr const char* OUT_FAILED = "Failed";
inline constexpr const char* OUT_FAILED_UNKNOWN = "Failed, Unknown";
inline constexpr const char* OUT_UNKNOWN = "Unknown";
inline constexpr const char* OUT_NA = "NA";
inline constexpr const char* OUT_TRUE = "true";
inline constexpr const char* OUT_FALSE = "false";

/// The standard wording of a failure; "Failed, Unknown" for a code that has none.
const char* DefaultFailureText(Result code);

}  // namespace fcplugin
