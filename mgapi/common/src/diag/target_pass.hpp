// One pass of a test over the targets of a port.
#pragma once

#include <string>
#include <string_view>

#include "formats/scsi.hpp"
#include "mgapi/common/src/diag/target_results.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

/// The pass picks the targets, fills in their entries and reads their link error counters before and after the
/// traffic; a derived class sends that traffic. Every failed target sets g_bDiagErr. After an abort the pass
/// finishes the target in progress and leaves the rest out.
class TargetPass {
public:
    TargetPass(const TargetPass&) = delete;
    TargetPass& operator=(const TargetPass&) = delete;

    /// Appends an entry for each target to the list, and returns its head.
    sReadWriteBufferTestResult* run(sReadWriteBufferTestResult*& list);

protected:
    /// Cuts the data size to what a target takes. The names are for the log.
    TargetPass(SDMDevice& device, sDiagnosticsParameter& parameters, const char* name, const char* shortName);
    ~TargetPass() = default;

    /// Whether a target that is present takes part. If not, the entry has been told why.
    virtual bool admits(const SDMTarget& /*target*/, sReadWriteBufferTestResult& /*entry*/) { return true; }
    /// Sends the traffic. The entry holds the counters from before it, and takes any failure.
    virtual void exercise(SDMTarget& target, sReadWriteBufferTestResult& entry) = 0;
    /// Judges an entry that has not failed, now that it holds the increase of the counters.
    virtual void judge(sReadWriteBufferTestResult& entry);
    /// The last word on every entry. False leaves it out of the list.
    virtual bool conclude(sReadWriteBufferTestResult& /*entry*/) { return true; }

    /// Whether another iteration is due after this many.
    [[nodiscard]] bool continuesAfter(int iterations) const;
    [[nodiscard]] SDMDevice& device() const { return device_; }

    static void fail(sReadWriteBufferTestResult& entry, int status, std::string_view message, std::string_view detail);
    static void pass(sReadWriteBufferTestResult& entry, std::string_view message);

private:
    void test(SDMTarget& target, sReadWriteBufferTestResult& entry);
    void holdPatternAfterError();

    SDMDevice& device_;
    sDiagnosticsParameter& parameters_;
    const char* shortName_;
};

/// What a target says with a check condition.
struct SenseData {
    static constexpr uint8_t kIllegalRequest = formats::kSenseIllegalRequest;

    std::array<uint8_t, 80> bytes{};

    [[nodiscard]] uint8_t key() const { return bytes[2]; }
    /// The key and the additional sense code with its qualifier, for the log.
    [[nodiscard]] std::string text() const;
};

using CommandBlock = std::array<uint8_t, 10>;

/// Sends a SCSI command to LUN 0 of the target. Returns the SD status.
SD_UINT32 SendToTarget(const SDMDevice& device, const SDMTarget& target, const CommandBlock& command,
                       support::ByteView dataOut, support::MutableByteView dataIn, SenseData& sense);

/// The target's port name as the tests' texts write it.
std::string TargetText(const SDMTarget& target);

}  // namespace mgapi
