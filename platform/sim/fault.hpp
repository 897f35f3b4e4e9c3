// Faults are data: they lie in the host's state and strike whichever process makes the call.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

#include "cvsdm/driver/callbacks.hpp"
#include "support/bytes.hpp"

namespace cvsim {

/// Which calls of a callback a fault strikes. Calls count from the moment the fault is injected.
struct When {
    static constexpr uint32_t kAlways = UINT32_MAX;
    static constexpr int kAny = -1;

    uint32_t call = 1;  ///< the first one struck
    uint32_t times = kAlways;
    int port = kAny;     ///< only calls for this port count
    int subCode = kAny;  ///< only calls with this `sub_code` count
};

enum class FaultKind : uint8_t {
    ChannelFailure,  ///< the channel returns `value` and the driver sees nothing
    DriverStatus,    ///< the driver answers `value` and `detail`; it does the work only for an overrun or underrun
    KillProcess,     ///< the caller ends by SIGKILL before the driver does anything
    CorruptWrite,    ///< a flash, NVRAM or VPD write succeeds, but the byte at offset `value` of its data is stored
                     ///< inverted
    DropLink,        ///< the port's link goes down, and stays so until the faults are cleared
    PatchAnswer,     ///< the driver does the work, then `bytes` replace those at offset `value` of the record
};

struct Fault {
    cvsdm::Callback callback{};
    FaultKind kind{};
    When when;
    uint32_t value = 0;
    uint32_t detail = 0;
    uint32_t byteCount = 0;
    std::array<uint8_t, 2048> bytes{};

    void setBytes(support::ByteView patch) {
        if (patch.size() > bytes.size()) throw std::length_error("the patch is too long");
        byteCount = static_cast<uint32_t>(support::CopyBytes(bytes, patch));
    }
};

}  // namespace cvsim
