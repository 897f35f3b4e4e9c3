/*
 * Checks the data path to a port's targets by writing a pattern into each target's buffer, reading
 * it back and comparing the two. BufferPass supplies the steps of a TargetPass: admits turns away
 * targets without the ability bit, exercise does the rounds, and conclude turns counted mismatches
 * into the entry's result. The pattern in sent_ is built once and used for all targets of the
 * pass. sense_ is shared by both commands, so it has to be read before the next one is sent.
 */
#include "mgapi/common/src/diag/buffer_test.hpp"

#include <algorithm>

#include "formats/target_test_messages.hpp"
#include "mgapi/common/src/diag/patterns.hpp"
#include "mgapi/common/src/diag/target_pass.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using Entry = sReadWriteBufferTestResult;
using support::Bytes;
using support::ByteView;

constexpr uint8_t kWriteBuffer = 0x3B;
constexpr uint8_t kReadBuffer = 0x3C;
constexpr uint8_t kDataMode = 0x02;

/// The bit that means "takes READ/WRITE BUFFER". It bears the name of discovery, which sets it for every target; the
/// test takes it back from one that refuses its commands.
constexpr uint32_t kHasDataBuffer = target_ability::kDiscovered;

// Writes one log line for each kTestPatternSize bytes: data two and a half patterns long gives
// groups 0, 1 and 2, and empty data gives none.
void LogPattern(const char* direction, ByteView data) {
    for (size_t group = 0; group * kTestPatternSize < data.size(); ++group) {
        TcliDebug("*** %s Test Pattern %zu *** (%s)", direction, group,
                  WwnTextLower(data.clamp(group * kTestPatternSize, kTestPatternSize)).c_str());
    }
}

class BufferPass final : public TargetPass {
public:
    // iReserved is the transfer length in bytes, with a negative value taken as 0. A random or
    // custom pattern is first written into `parameters`, because RepeatPattern fills sent_ from
    // there; with any other type the pattern already in acTestPattern is used.
    BufferPass(SDMDevice& device, sDiagnosticsParameter& parameters)
        : TargetPass(device, parameters, "DiagnosticsReadWriteBufferTest", "DiagRWBufferTest"),
          sent_(std::max(parameters.iReserved, 0)) {
        if (parameters.iPatternType == MGAPI_PATTERN_RANDOM) DrawRandomPattern(parameters.acTestPattern);
        if (parameters.iPatternType == MGAPI_PATTERN_CUSTOM) {
            support::CopyBytes(parameters.acTestPattern, CustomizedDataPattern);
        }
        RepeatPattern(sent_, parameters.acTestPattern);
    }

private:
    bool admits(const SDMTarget& target, Entry& entry) override {
        if ((target.TargetAbilityFlags & kHasDataBuffer) != 0) return true;
        TcliDebug("Debug: Skipping Target (%s) R/W buffer test not supported.", TargetText(target).c_str());
        failAsUnsupported(entry, "Cmd READ/WRITE DATA_BUFF is unsupported on target");
        return false;
    }

    // A command that fails ends the work on this target, but a mismatch does not: it is counted
    // and the rounds go on, so acReserved ends up with the data of the last bad round.
    void exercise(SDMTarget& target, Entry& entry) override {
        for (int done = 0; continuesAfter(done); ++done) {
            // A fresh buffer for each round keeps the data of an earlier round from passing as
            // this round's answer.
            Bytes received(sent_.size());
            if (!write(target, entry) || !read(target, entry, received)) return;
            if (received == sent_) continue;
            LogPattern("Send", sent_);
            LogPattern("Recv", received);
            ++entry.lDataMiscompare;
            entry.iReserved = static_cast<int32_t>(support::CopyBytes(entry.acReserved, received));
        }
    }

    bool conclude(Entry& entry) override {
        if (entry.lDataMiscompare > 0) {
            fail(entry, kCoreDataMiscompare, "Data mis-compare", "Data mis-compare occurred");
            // Set after fail, so that kDiagDataMiscompare is the status that stands.
            entry.status.iStatus = kDiagDataMiscompare;
        }
        return true;
    }

    bool write(SDMTarget& target, Entry& entry) {
        const SD_UINT32 status = SendToTarget(device(), target, command(kWriteBuffer), sent_, {}, sense_);
        // Copied before the status is looked at, so the entry shows the pattern even when the
        // write failed.
        support::CopyBytes(entry.acSendBuffer, sent_);
        if (status == SD_OK) return true;
        fail(entry, kCoreWriteBufferFailed, "Write buffer failed",
             "Unable to send Pass-Thru WRITE_DATA_BUFF on target " + SdFailureText(status));
        // Must follow fail: for a refused command, the unsupported result is then the last one
        // recorded.
        noteRefusal(status, target, entry, "SCSI Cmd WRITE_DATA_BUFF is not supported on target");
        return false;
    }

    bool read(SDMTarget& target, Entry& entry, Bytes& received) {
        const SD_UINT32 status = SendToTarget(device(), target, command(kReadBuffer), {}, received, sense_);
        if (status == SD_OK) return true;
        fail(entry, kCoreReadBufferFailed, "Read buffer failed ",
             support::Format("Unable to send Pass-Thru READ_DATA_BUFF on target (%s) %s", TargetText(target).c_str(),
                             SdFailureText(status).c_str()));
        if (status == SD_ERR_SCSI_CHECK_CONDITION) {
            TCLILogMessage(kLogWarning, "DiagRWBufferTest: %s", sense_.text().c_str());
        }
        noteRefusal(status, target, entry, "DiagRWBufferTest: SCSI Cmd READ_DATA_BUFF is not supported on target");
        return false;
    }

    /// A target that calls the command illegal has not failed, and is not asked again.
    void noteRefusal(SD_UINT32 status, SDMTarget& target, Entry& entry, const char* detail) const {
        // Sense data belongs to a check condition, so the status is tested before the key is read.
        if (status != SD_ERR_SCSI_CHECK_CONDITION || sense_.key() != SenseData::kIllegalRequest) return;
        failAsUnsupported(entry, detail);
        // With the bit cleared, admits skips this target in later passes.
        target.TargetAbilityFlags &= ~kHasDataBuffer;
    }

    static void failAsUnsupported(Entry& entry, const char* detail) {
        fail(entry, kTargetCommandUnsupported, formats::kBufferCommandsUnsupported, detail);
    }

    // In this ten-byte command, bytes 6 to 8 are the length, high byte first. Only byte 8 is
    // filled, so sent_ must not exceed 255 bytes; 64 bytes puts 0x40 there.
    [[nodiscard]] CommandBlock command(uint8_t opcode) const {
        return {opcode, kDataMode, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(sent_.size()), 0};
    }

    Bytes sent_;
    SenseData sense_;
};

}  // namespace

Entry* DiagnosticsReadWriteBufferTest(SDMDevice* device, sDiagnosticsParameter& parameters) {
    return device ? BufferPass(*device, parameters).run(gDiagRWBufferTestResultList) : nullptr;
}

}  // namespace mgapi
