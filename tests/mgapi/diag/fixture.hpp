// Each case starts the library on the demo host, whose first port sees two SCSI targets and an NVMe one.
#pragma once

#include <gmock/gmock.h>

#include "cvsdm/driver/passthru.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/diag/parameters.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {

using harness::Callback;
using harness::CallCount;
using support::Bytes;
using testing::ElementsAre;
using testing::HasSubstr;

inline constexpr const char* kTarget = "50-02-C0-5B-00-00-10-01";
inline constexpr uint32_t kDriverError = 1;
inline constexpr size_t kFrameOffset = offsetof(cvsdm::cv_msiocb_passthru_cb, data.data_buffer);

/// Bytes of the last request of a callback.
inline Bytes Sent(Callback callback, size_t offset, size_t length) {
    const Bytes request = harness::Requests(callback).back();
    const support::ByteView part = support::ByteView(request).clamp(offset, length);
    return {part.begin(), part.end()};
}

/// The block that a std::list takes for one element: its two links, then the element.
template <typename Element>
inline constexpr size_t kListNodeSize = (2 * sizeof(void*) + sizeof(Element) + alignof(void*) - 1) / alignof(void*) *
                                        alignof(void*);

inline void SetOptions(int mode, std::initializer_list<std::pair<const char*, const char*>> options) {
    InitializeUserDiagnosticsTable(mode);
    for (const auto& [name, value] : options) AddUserDiagnosticsData(name, value);
}

class Diagnostics : public testing::Test {
protected:
    SDMDevice* port() { return library.port(); }
    MGAPISDMDevice* api() { return library.apiPort(); }

    harness::Library library;
    harness::ConsoleCapture console;
};

}  // namespace mgapi
