// Takes the place of the channel library, so that a test sees each record as it is sent and can answer with what no
// sane driver would. The three APIs above this layer are tested against the simulated host instead.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cvsdm/driver/callbacks.hpp"
#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

using support::Bytes;

class ScriptedDriver : public testing::Test {
public:
    struct Port {
        uint16_t deviceId = 0x2281;
        uint16_t function = 0;
        uint16_t interfaceType = kInterfacePhysical;
        uint16_t bus = 3;
    };

    static constexpr uint64_t kFirstHostNo = 40;
    static constexpr uint32_t kBlockSize = 0x10000;

    /// Serves one call of the channel.
    int serve(Callback callback, void* record);

    std::vector<Port> ports{{}, {.function = 1}};
    Bytes flash = Bytes(0x400000, 0xFF);
    int fcOpenResult = VMK_OK;
    int cnaOpenResult = VMK_OK;
    int openHandles = 0;

protected:
    /// Starts with two ports, a flash that holds a layout table, and status 0 for every other callback.
    ScriptedDriver();
    ~ScriptedDriver() override;

    /// Writes the table where any chip looks for it.
    void setLayout(std::vector<formats::FlashRegion> rows);
    void put(size_t address, InBytes bytes) { ASSERT_TRUE(OutBytes(flash).writeBytes(address, bytes)); }

    /// Loads the library anew, forgets the calls of the load and returns the first port.
    cv_priv_db& load();
    cv_priv_db& loadChip(uint16_t deviceId);

    template <Callback Which>
    void on(std::function<void(RecordOf<Which>&)> answer) {
        answers_[Which] = [answer](void* record) { answer(*static_cast<RecordOf<Which>*>(record)); };
    }

    /// From now on the callback never reaches the driver.
    void breakChannel(Callback callback, int result = VMK_FAILURE) { channelResults_[callback] = result; }
    /// From now on the callback answers as before, but with this status.
    void setStatus(Callback callback, DriverStatus status) { statuses_[callback] = status; }
    void mendAll();

    /// The host number of each call of `callback` so far.
    std::vector<uint64_t> callsOf(Callback callback) const;
    void forgetCalls() { calls_.clear(); }

private:
    std::map<Callback, std::function<void(void*)>> answers_;
    std::map<Callback, int> channelResults_;
    std::map<Callback, DriverStatus> statuses_;
    std::vector<std::pair<Callback, uint64_t>> calls_;
};

/// What the trace writes while `action` runs under the debug mask `mask` (hexadecimal), which then stays set.
std::string TraceOf(const char* mask, const std::function<void()>& action);

/// Runs `body` in a child process and returns the child's id.
pid_t Fork(const std::function<int()>& body);
/// The child's exit status, or -1 when a signal ended it.
int Join(pid_t child);

}  // namespace cvsdm
