// The steps that every SNIA and HP/Compaq handler with a handle runs before its own work, and their statuses.
#pragma once

#include <cvsdm/hba_vendor.h>

#include "cvsdm/common/boundary.hpp"

namespace cvsdm {

inline constexpr ExceptionResults kHbaExceptionResults{.noMemory = HBA_STATUS_ERROR, .other = HBA_STATUS_ERROR};

/// The HBA status of a driver status; `ext_dstat` is the SCSI status of kDriverScsiStatus.
/// A pending request, an overrun and an underrun all give HBA_STATUS_OK.
HBA_STATUS cvfcapi_translate_to_capi_status(DriverStatus ext_stat, uint32_t ext_dstat = 0);

/// The detail status of a callback that has one, and its label in the trace.
struct Detail {
    uint32_t status = 0;
    const char* label = nullptr;
};

/// One call of a handler that has found its port. The three translations trace a failure behind `text`.
struct HbaCall : Trace {
    cv_priv_db& port;

    /// For a request without an answer, which the driver may as well finish later.
    HBA_STATUS translate(DriverStatus status, const char* text) const;
    /// For a request whose wrapper hands out its answer with an overrun or underrun too: while it is pending there is
    /// none, so the caller is told to come again.
    HBA_STATUS translateAnswer(DriverStatus status, const char* text, Detail detail = {}) const;
    /// For a handler that stops with its output unfilled: never HBA_STATUS_OK.
    HBA_STATUS failure(DriverStatus status, const char* text, Detail detail = {}) const;
    /// For a request whose wrapper hands out its answer only with status 0: after an overrun or underrun the output
    /// holds nothing of it, so only status 0 gives HBA_STATUS_OK and any other is a `failure`.
    HBA_STATUS translateComplete(DriverStatus status, const char* text, Detail detail = {}) const;

private:
    /// Traces `text` and the status, and the detail status behind its label when there is one.
    void traceFailure(DriverStatus status, const char* text, Detail detail) const;
};

/// The checks of a handler's arguments, before and after the handle is looked up. A pointer that the handler would
/// write through and that the caller left null is one of them: a bad argument, HBA_STATUS_ERROR_ARG, not a crash.
struct HbaRules {
    std::initializer_list<Check> before;
    std::initializer_list<Check> after;
};

/// Runs `body(const HbaCall&)` for the port of `handle` when the rules allow it, and traces the call.
template <typename Body>
HBA_STATUS Handle(const char* function, HBA_HANDLE handle, const HbaRules& rules, Body&& body) noexcept {
    const Trace trace(function, handle);
    return Guarded(trace, kHbaExceptionResults, kPortExitText, [&]() -> HBA_STATUS {
        if (const HBA_STATUS refusal = FirstRefusal(trace, rules.before, HBA_STATUS_ERROR_ARG)) return refusal;
        cv_priv_db* port = cvfcapi_get_pdb_from_user_handle(handle);
        if (!port) return trace.fail(HBA_STATUS_ERROR_INVALID_HANDLE, "): get pdb failed.");
        if (const HBA_STATUS refusal = FirstRefusal(trace, rules.after, HBA_STATUS_ERROR_ARG)) return refusal;
        return body(HbaCall{trace, *port});
    });
}

inline bool IsOwnName(const cv_priv_db& port, const HBA_WWN& name) { return std::ranges::equal(port.wwpn, name.wwn); }

}  // namespace cvsdm
