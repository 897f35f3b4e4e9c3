// Flash-update tokens: one file per adapter, which keeps other processes from flashing it for 15 minutes.
// Every routine takes the database semaphore itself.
#pragma once

#include <cstdint>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

/// True while the adapter has a token file that has not expired.
bool HasValidFlashToken(const cv_priv_db& record);

/// Creates a token unless a valid one exists, in one step. kDriverBusy when one does, else as cvfcapi_get_fut.
DriverStatus TakeFlashToken(const cv_priv_db& record, std::int32_t& token);

/// Despite its name: 1 when there is no valid token, so that one may be taken; else 0.
int cvfcapi_is_fut_exist(const cv_priv_db& record);

/// Despite its name: 1 while there is a valid token, whoever holds it; else 0.
int cvfcapi_is_fut_expired(const cv_priv_db& record, std::int32_t token);

/// Creates or overwrites the token, which is this process's id. kDriverFailed when the file cannot be written.
DriverStatus cvfcapi_get_fut(const cv_priv_db& record, std::int32_t& token);

/// Removes the token file. kDriverFailed when it is missing, holds another token or cannot be removed.
DriverStatus cvfcapi_clear_fut(const cv_priv_db& record, std::int32_t token);

}  // namespace cvsdm
