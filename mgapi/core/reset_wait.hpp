// Driver calls that an adapter refuses while its chip or management processor is being reset.
#pragma once

#include <cvsdm/sd_api.h>

#include <chrono>

#include "support/clock.hpp"

namespace mgapi {

/// How often such a call is made before its last answer stands.
inline constexpr int kResetAttempts = 30;

/// The management processor answers busy while it restarts, the chip unknown.
constexpr bool IsResetInProgress(SD_UINT32 status) { return status == SD_ERR_BUSY || status == SD_ERR_UNKNOWN; }

/// Makes the call until it answers anything but a reset in progress, at most kResetAttempts times. Each such answer
/// is handed to `onWait` and followed by `pause`. Returns the last answer.
template <typename Call, typename OnWait>
SD_UINT32 RetryWhileResetting(std::chrono::seconds pause, Call call, OnWait onWait) {
    SD_UINT32 status = SD_OK;
    for (int attempt = 0; attempt < kResetAttempts; ++attempt) {
        status = call();
        if (!IsResetInProgress(status)) break;
        onWait(status);
        support::Sleep(pause);
    }
    return status;
}

}  // namespace mgapi
