// A driver with failover support. This test program defines the device library's ioctl entry points, which otherwise
// refuse everything; a handle is its port's instance plus one.
#pragma once

#include <cvsdm/legacy.h>
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "mgapi/foapi/failover.hpp"
#include "support/bytes.hpp"
#include "support/wwn.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {

struct FailoverDriver {
    std::array<uint8_t, 4> version{6, 5, 0, 0};  ///< too old for the newer store
    uint32_t status = 0;
    uint32_t detailStatus = 0;
    int ioctlResult = 0;  ///< what the ioctl itself returns, with
    int ioctlErrno = 0;
    std::function<void(support::MutableByteView reply)> answer;

    uint32_t lastRequest = 0;
    support::Bytes lastInput;
    size_t lastReplySize = 0;
};

extern FailoverDriver driver;

/// Enters a port in the device library's table, and puts a "depmod" on the path that notes its runs in /tmp/depmod.
void AddPort(uint16_t instance, const std::string& module, const support::Wwn& wwpn);

/// Installs the module's configuration object, whose table has room for an option string of `room` bytes and lies
/// at `offset`. Returns its path.
std::string InstallOptionTable(const std::string& module, size_t room, size_t offset = 100);

inline support::Wwn Name(uint64_t number) { return support::Wwn::fromNumber(number); }

}  // namespace mgapi
