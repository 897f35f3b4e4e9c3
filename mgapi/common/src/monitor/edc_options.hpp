// What the user asked of the EDC chip on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mgapi {

struct _UserEdcOptions {
    uint16_t DevAddr = 0xA0;  ///< on the two-wire bus; or 0xA2
    uint16_t Option = 0;
    uint32_t iFileSize = 0;
    std::string EdcFirmwareFile;
};

extern std::optional<_UserEdcOptions> g_ptrUserEdcOptions;

/// Null when no EDC option was given.
inline _UserEdcOptions* GetUserEdcInputs() { return g_ptrUserEdcOptions ? &*g_ptrUserEdcOptions : nullptr; }

}  // namespace mgapi
