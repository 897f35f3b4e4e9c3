#include "esx-cli-plugin/common/result.hpp"

#include "support/code_text.hpp"
#include "support/row_text.hpp"

namespace fcplugin {
namespace {

/// A row holds its text, so that the table needs no relocation.
struct Wording {
    Result code;
    support::RowText<66> text;
};

constexpr Wording kFailureTexts[] = {
    {kParamError, "Failed, Invalid Number of parameters"},
    {kInvalidParameter, "Failed, Invalid parameter"},
    {kInvalidCmd, "Failed, Data not available"},
    {kFlashUpdateFailed, "Failed, Flash Update Error"},
    {kInvalidFormat, "Failed, Custom Data should be of 8 chars separated by '-' (hifen)"},
    {kCfgReadFailed, "Failed, NVRAM read failed"},
    {kHostNotFound, "Failed, Host not found"},
    {kNotSupportedBySwitch, "Failed, Feature not supported by switch or disabled on the port"},
    {kImageComponentsInvalid, "Failed, Flash Image Components Validation Error"},
    {kInvalidData, "Failed, Invalid data"},
    {kInvalidField, "Failed, Invalid Serial Number"},
    {kFileError, "Failed, File not found"},
    {kCfgUpdateFailed, "Failed, NVRAM update failed"},
    {kAdapterNotFound, "Failed, Adapter not found"},
    {kFileOpenError, "Failed, File Open Error"},
    {kFileNotValid, "Failed, File not Valid"},
    {kDisabledForUser, "Failed, Personality change not allowed for user"},
    {kFileReadError, "Failed, File read Error"},
    {kSsidNotFound, "Failed, Invalid SSID"},
    {kFileCorrupted, "Failed, Corrupted File"},
    {kTargetNotFound, "Failed, Target not found"},
    {kFileSizeInvalid, "Failed, Invalid File Size"},
    {kChecksumError, "Failed, Checksum Error"},
    {kSignatureError, "Failed, Invalid Signature"},
    {kFlashUpdateLockdown, "Failed, Flash Update disabled as FW lockdown mode enabled"},
    {kDiagTestFailed, "Failed, Diagnostic test failed"},
    {kFeatureNotSupported, "Failed, Feature not supported for this adapter"},
    {kNotSupportedForNvme, "Failed, feature not supported for NVMe target"},
    {kBootFromSanMode, "Failed, Feature not supported in Boot-From-SAN mode"},
    {kVpdFailed, "Failed, VPD failed"},
    {kNoMemory, "Failed, Memory Error"},
    {kLinkUpRequired, "Failed, Feature requires link up"},
    {kUnsupportedSpeed, "Failed, Feature supported for speeds 16 Gbps and above"},
    {kUnsupportedFirmware, "Failed, Driver/Firmware does not support this feature"},
    {kNoDataAvailable, "Failed, FW Dump Not Available"},
    {kReadOnlyMode, "Failed, Read-Only parameter"},
    {kUnsupportedMode, "Failed, Port not in diagnostics mode"},
    {kNotSupportedForVport, "Failed, feature not supported for virtual port"},
    {kFlashFeatureNotSupported, "Failed, Feature not supported for this adapter"},
};

}  // namespace

const char* DefaultFailureText(Result code) { return support::TextOf(kFailureTexts, code, OUT_FAILED_UNKNOWN); }

}  // namespace fcplugin
