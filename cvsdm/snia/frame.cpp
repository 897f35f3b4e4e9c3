#include "cvsdm/snia/frame.hpp"

#include "cvsdm/common/port_data.hpp"

namespace cvsdm {
namespace {

// Driver statuses that only this API tells apart.
constexpr DriverStatus kDriverNotImplemented = 20;
constexpr DriverStatus kDriverTargetBusy = 21;
constexpr DriverStatus kDriverUnavailable = 22;

constexpr auto kDriverStatuses = std::to_array<CodePair>({
    {kDriverOk, HBA_STATUS_OK},
    {kDriverPending, HBA_STATUS_OK},
    {kDriverRetryPending, HBA_STATUS_OK},
    {kDriverDataOverrun, HBA_STATUS_OK},
    {kDriverDataUnderrun, HBA_STATUS_OK},
    {kDriverBusy, HBA_STATUS_ERROR_BUSY},
    {kDriverSuspended, HBA_STATUS_ERROR_BUSY},
    {kDriverAdapterNotReady, HBA_STATUS_ERROR_BUSY},
    {kDriverInvalidParameter, HBA_STATUS_ERROR_ARG},
    {kDriverDeviceNotFound, HBA_STATUS_ERROR_ILLEGAL_INDEX},
    {kDriverInvalidSubCode, HBA_STATUS_ERROR_NOT_SUPPORTED},
    {kDriverNotImplemented, HBA_STATUS_ERROR_NOT_SUPPORTED},
    {kDriverBufferTooSmall, HBA_STATUS_ERROR_MORE_DATA},
    {kDriverTargetBusy, HBA_STATUS_ERROR_TARGET_BUSY},
    {kDriverUnavailable, HBA_STATUS_ERROR_UNAVAILABLE},
});

constexpr auto kScsiStatuses = std::to_array<CodePair>({
    {0x00, HBA_STATUS_OK},                    // good
    {0x02, HBA_STATUS_SCSI_CHECK_CONDITION},  // check condition
    {0x08, HBA_STATUS_ERROR_BUSY},            // busy
    {0x18, HBA_STATUS_ERROR_BUSY},            // reservation conflict
});

}  // namespace

HBA_STATUS cvfcapi_translate_to_capi_status(DriverStatus ext_stat, uint32_t ext_dstat) {
    const auto status = ext_stat == kDriverScsiStatus ? Translate(kScsiStatuses, static_cast<uint8_t>(ext_dstat))
                                                      : Translate(kDriverStatuses, ext_stat);
    return status.value_or(HBA_STATUS_ERROR);
}

HBA_STATUS HbaCall::translate(DriverStatus status, const char* text) const {
    return cvfcapi_translate_to_capi_status(check(status, text));
}

void HbaCall::traceFailure(DriverStatus status, const char* text, Detail detail) const {
    if (detail.label) {
        error(text, status, detail.label, detail.status);
    } else {
        error(text, status);
    }
}

HBA_STATUS HbaCall::translateAnswer(DriverStatus status, const char* text, Detail detail) const {
    if (IsAnswered(status)) return HBA_STATUS_OK;
    traceFailure(status, text, detail);
    if (status == kDriverPending || status == kDriverRetryPending) return HBA_STATUS_ERROR_BUSY;
    return cvfcapi_translate_to_capi_status(status, detail.status);
}

HBA_STATUS HbaCall::failure(DriverStatus status, const char* text, Detail detail) const {
    if (IsAnswered(status)) {
        traceFailure(status, text, detail);
        return HBA_STATUS_ERROR;
    }
    const HBA_STATUS result = translateAnswer(status, text, detail);
    // A SCSI status of good translates to success too, and the output is unfilled all the same.
    return result == HBA_STATUS_OK ? HBA_STATUS_ERROR : result;
}

HBA_STATUS HbaCall::translateComplete(DriverStatus status, const char* text, Detail detail) const {
    return status == kDriverOk ? HBA_STATUS_OK : failure(status, text, detail);
}

}  // namespace cvsdm
