#pragma once

#include <string>

#include <cvsdm/sd_api.h>

#include "support/text.hpp"

namespace mgapi {

/// A device-library status as log lines show it: "(0x20000066) (its text)".
inline std::string SdFailureText(SD_UINT32 status) {
    return support::Format("(0x%x) (%s)", status, SDGetErrorString(status));
}

}  // namespace mgapi
