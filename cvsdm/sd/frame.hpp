// The steps that every SD function with a handle runs before its own work.
#pragma once

#include <cvsdm/sd_api.h>

#include "cvsdm/common/boundary.hpp"

namespace cvsdm {

inline constexpr ExceptionResults kSdExceptionResults{.noMemory = SD_ERR_NO_MEMORY, .other = SD_ERR_UNKNOWN};
inline constexpr const char* kCallbackFailed = "): vmkMgmt callback failed. status=";

/// What a function demands, in the order in which it is tested.
struct SdRules {
    std::initializer_list<Check> before;
    SD_UINT32 badHandle = SD_ERR_DEVICE_NOT_FOUND;
    bool physicalOnly = false;
    std::optional<ChipSet> chips;
    const char* chipRefusal = "): Card not supported.";
    std::initializer_list<Check> after;
};

/// One call of an SD function that has passed its rules.
struct SdCall : Trace {
    cv_priv_db& port;

    /// The SD code of a driver status; a failure is traced behind `text`.
    SD_UINT32 translate(DriverStatus status, const char* text = kCallbackFailed, uint32_t detail = 0) const {
        return SDXlateSDMErr(check(status, text), detail);
    }

    /// The same for a request whose answer counts after an overrun or underrun too.
    SD_UINT32 translateAnswer(DriverStatus status, const char* text = kCallbackFailed, uint32_t detail = 0) const {
        return IsAnswered(status) ? SD_OK : translate(status, text, detail);
    }
};

/// Applies the rules. With SD_OK, `port` is the handle's.
SD_UINT32 Admit(const Trace& trace, int device, const SdRules& rules, cv_priv_db*& port);

/// Runs `body(const SdCall&)` for the port of `device` when the rules allow it, and traces the call.
template <typename Body>
SD_UINT32 Serve(const char* function, int device, const SdRules& rules, Body&& body) noexcept {
    const Trace trace(function, device);
    return Guarded(trace, kSdExceptionResults, kPortExitText, [&]() -> SD_UINT32 {
        cv_priv_db* port = nullptr;
        if (const SD_UINT32 refusal = Admit(trace, device, rules, port)) return refusal;
        return body(SdCall{trace, *port});
    });
}

/// The check that an address is given and has one of the types.
Check AddressedBy(const DESTINATIONADDRESS* address, std::initializer_list<SD_UINT16> types);

/// The check that the driver serves converged adapters.
Check ConvergedInterfaceIsOpen();

/// Whether the driver and the chip provide congestion data in the form that `feature` stands for.
bool HasCongestionData(const cv_priv_db& port, uint32_t feature);

}  // namespace cvsdm
