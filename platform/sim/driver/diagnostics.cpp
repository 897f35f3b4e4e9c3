// The callbacks for events, link tests, dumps and the port's hardware.
#include <algorithm>

#include "platform/sim/driver/call.hpp"

namespace cvsim {
namespace {

using namespace cvsdm;
using support::be16;
using support::be32;

// Reported by the loopback test as its completion status and by the mailbox passthrough in word 0
// of its answer.
constexpr uint16_t kMailboxComplete = 0x4000;

// Works for both register callbacks, whose records need only have `cmd`, `addr` and `val`. After a
// write, `val` is read back from the stored register, so either command leaves the register's
// present contents in the record.
template <typename Register>
Status AccessSerdes(const Call& call, Register& data) {
    constexpr uint16_t kRead = 1;
    constexpr uint16_t kWrite = 2;
    auto& registers = call.physicalState().serdesRegisters;
    // Checked before a register is looked up, so an unknown command changes nothing.
    if (data.cmd != kRead && data.cmd != kWrite) return Status::InvalidParameter;
    // The registers repeat throughout the address space.
    uint32_t& value = registers[data.addr % registers.size()];
    if (data.cmd == kWrite) value = data.val;
    data.val = static_cast<decltype(data.val.value())>(value);
    return Status::Ok;
}

/// The switch's report of a D-Port test in which everything passed.
Payload DportReport(const Port& port) {
    constexpr uint8_t kPassed = 1;
    constexpr uint32_t kAllThreeTests = 0x7;
    constexpr uint32_t kRoundTripNanoseconds = 240;
    constexpr uint32_t kDistanceMetres = 12;
    constexpr uint8_t kElectrical = 1;
    constexpr uint8_t kOptical = 2;
    constexpr uint8_t kTraffic = 3;
    const be16 latency = 200;
    const be16 reserved = 0;
    Payload report;
    // Byte 2 of the port's address is the number of the switch port, the same byte that
    // Attachments() takes from it.
    report.add(be32(sizeof(cv_dport_diag::buf)), AddressBytes(port.portId)[2], kPassed, reserved);
    report.add(be32(kAllThreeTests), be32(kRoundTripNanoseconds), be32(kDistanceMetres));
    // An entry here is a test, its result and a two-byte latency, so three of them and the zeros
    // fill 24 bytes.
    report.add(kElectrical, kPassed, latency, kOptical, kPassed, latency, kTraffic, kPassed, latency).addZeros(12);
    // From here on the results are the port's own: they are headed by its number instead of its
    // address, and have zero where the switch's entries have a latency.
    report.add(port.number, kPassed, reserved, kElectrical, kPassed, reserved, kOptical, kPassed, reserved).addZeros(4);
    return report.add(kTraffic, kPassed, reserved);
}

}  // namespace

void FillDump(uint32_t offset, MutableByteView bytes) {
    for (uint8_t& byte : bytes) {
        // A byte depends on nothing but its absolute offset, so a dump read in chunks equals one
        // read whole. Folding in the higher bytes keeps the pattern from repeating every 256
        // bytes: offset 0x1234 gives 0x34 ^ 0x12 = 0x26.
        byte = static_cast<uint8_t>(offset ^ offset >> 8 ^ offset >> 16);
        ++offset;
    }
}

// The answer tells the caller how large a buffer holds the whole event queue. Switching events off
// leaves the queue as it is; ServeAenGet just reports none until they are on again.
Status ServeAenReg(const Call& call, cv_aen_reg_cb& request) {
    call.state().eventsEnabled = request.data.Enable != 0U;
    request.data.BufLength = sizeof(PortState::events);
    return Status::Ok;
}

// `response_length` is the caller's room in bytes on entry and the bytes delivered on return.
// Delivered events leave the queue, and those that did not fit wait for the next call.
Status ServeAenGet(const Call& call, cv_aen_get_cb& request) {
    PortState& state = call.state();
    // The division rounds down, so an event is never delivered in part.
    const uint32_t room = request.data.response_length / sizeof(EXT_ASYNC_EVENT);
    const uint32_t count = state.eventsEnabled ? std::min(state.eventCount, room) : 0;
    const ByteView events = support::BytesOf(state.events).first(count * sizeof(EXT_ASYNC_EVENT));
    request.data.response_length = static_cast<uint16_t>(support::CopyBytes(request.data.data_buffer, events));
    // This must follow the copy, because `events` is a view of the same array. When `count` is the
    // array's whole size, std::shift_left moves nothing, and the lowered `eventCount` alone
    // retires the entries.
    std::shift_left(state.events.begin(), state.events.end(), count);
    state.eventCount -= count;
    return Status::Ok;
}

// Only a virtual port is refused through the record's status. Bad lengths and a missing link are
// results of the test: they go into `CompletionStatus` while the call itself returns Ok.
Status ServeLoopback(const Call& call, cv_send_loopback_cb& request) {
    constexpr uint16_t kModeMask = 0x3;
    constexpr uint16_t kExternal = 2;
    constexpr uint16_t kParameterError = 0x4006;
    constexpr uint16_t kLoopDown = 0x400B;
    constexpr uint8_t kSentAsEcho = 1;
    const INT_LOOPBACK_REQ& test = request.data.lb_req;
    INT_LOOPBACK_RSP& result = request.data.lb_rsp;
    if (call.port().isVirtual()) return Status::NotSupported;

    const bool external = (test.Options & kModeMask) == kExternal;
    if (test.TransferCount == 0U || test.TransferCount > test.BufferLength || test.BufferLength > kLoopbackBufferSize) {
        result.CompletionStatus = kParameterError;
    } else if (external && !call.isLinkUp()) {
        result.CompletionStatus = kLoopDown;
    } else {
        // On entry the result's `BufferLength` is the room for the returned data, so it must be
        // read before the next line replaces it with the length copied. A transfer of 512 bytes
        // into room for 256 returns 256.
        const ByteView pattern = ByteView(test.Buffer).first(std::min(test.TransferCount, result.BufferLength));
        result.BufferLength = static_cast<uint32_t>(support::CopyBytes(result.Buffer, pattern));
        result.CompletionStatus = kMailboxComplete;
        result.CommandSent = external && call.isOnFabric() ? kSentAsEcho : 0;
    }
    return Status::Ok;
}

// A test takes two calls: a start, which only sets the flag, and a fetch, which hands out the
// report and clears the flag. Off the fabric both are refused and a started test stays pending.
Status ServeDportDiag(const Call& call, cv_dport_diag_cb& request) {
    constexpr uint16_t kFetch = 0;
    constexpr uint16_t kStart = 2;
    constexpr uint16_t kDoneInDynamicMode = 0x41;
    bool& started = call.physicalState().dportTestStarted;
    if (!call.isOnFabric()) return Status::NotReady;
    if (request.data.options == kStart) {
        started = true;
        return Status::Ok;
    }
    // The option is tested first so that an unknown one does not use up the started test. A second
    // fetch without a new start fails here.
    if (request.data.options != kFetch || !std::exchange(started, false)) return Status::InvalidParameter;
    request.data.Mbx1 = kDoneInDynamicMode;
    support::CopyBytes(request.data.buf, DportReport(call.port()).view());
    return Status::Ok;
}

Status ServeBeacon(const Call& call, cv_beacon_cb& request) {
    constexpr uint32_t kOn = 0x1ED0017;
    constexpr uint32_t kOff = 0x1ED00FF;
    bool& beaconOn = call.physicalState().beaconOn;
    if (request.is_get_beacon == 0U) {
        if (request.data.State != kOn && request.data.State != kOff) return Status::InvalidParameter;
        beaconOn = request.data.State == kOn;
    }
    // Reached by reads and writes alike, so a write also gets the resulting state back.
    request.data.State = beaconOn ? kOn : kOff;
    return Status::Ok;
}

Status ServeBoardTemp(const Call& call, cv_get_board_temp_cb& request) {
    request.data = {.IntTemp = call.adapter().temperature};
    return Status::Ok;
}

Status ServeBbcrData(const Call& call, cv_bbcr_data_cb& request) {
    constexpr size_t kFirstPortSetting = 818;
    constexpr size_t kPortStride = 960;
    constexpr uint8_t kSwitchedOn = 0x80;
    constexpr uint8_t kNumberMask = 0x0F;
    constexpr uint8_t kEnabled = 1;
    constexpr uint8_t kUnknown = 2;
    constexpr uint8_t kOnline = 1;
    constexpr uint8_t kLinkDown = 1;
    // Port numbers start at 1: port 1 has its setting at 818, port 2 at 1778.
    const size_t offset = kFirstPortSetting + kPortStride * (call.port().number - 1);
    const auto setting = call.flash().readActive<uint8_t>(Content::BoardConfiguration, offset);
    const uint8_t number = setting & kNumberMask;
    request.data = {};
    // The record was just cleared, so a port with the feature off, or with number 0, reports all
    // zeros. A setting of 0x83 is on with number 3.
    if ((setting & kSwitchedOn) == 0 || number == 0) return Status::Ok;
    request.data.status = kEnabled;
    request.data.configured_bbscn = number;
    if (call.isLinkUp()) {
        request.data.state = kOnline;
        request.data.negotiated_bbscn = number;
    } else {
        // Without a link there is nothing negotiated: the status set above is replaced, but the
        // configured number stays in the answer.
        request.data.status = kUnknown;
        request.data.mbx1 = kLinkDown;
    }
    return Status::Ok;
}

Status ServeFwDump(const Call& call, cv_fw_dump_op_cb& request) {
    cv_fw_dump_op_data& data = request.data;
    const uint32_t size = call.port().dumpSize;
    if (size == 0) return Status::NotReady;
    // The caller has to state the dump's full size. The true size is stored even when the call
    // fails, so a first call with 0 learns what to pass next.
    if (std::exchange(data.complete_length, size) < size) return Status::BufferTooSmall;
    if (data.offset >= size || data.length > data.buffer.size()) return Status::InvalidParameter;
    // The offset was checked to lie below the size, so this cannot wrap. The last chunk is cut
    // short: of 1000 bytes, 256 asked for at 900 become 100.
    data.length = std::min<uint32_t>(data.length, size - data.offset);
    FillDump(data.offset, MutableByteView(data.buffer).first(data.length));
    return Status::Ok;
}

Status ServeFceTrace(const Call& /*call*/, cv_get_fcet_dump_cb& request) {
    constexpr uint32_t kTraceSize = 0x30000;
    request.data.response_length = kTraceSize;
    FillDump(0, MutableByteView(request.data.response_buffer).first(kTraceSize));
    return Status::Ok;
}

Status ServeSerdesParams(const Call& call, cv_get_serdes_params_cb& request) {
    support::CopyBytes(request.data.Buffer, support::BytesOf(call.physicalState().serdesRegisters));
    return Status::Ok;
}

Status ServeSerdesReg(const Call& call, cv_serdes_reg_cb& request) { return AccessSerdes(call, request.data); }

Status ServeCnaSerdesReg(const Call& call, cv_serdes_reg_ex_cb& request) { return AccessSerdes(call, request.data); }

Status ServeMbxPassthru(const Call& call, cv_mbx_passthru_cb& request) {
    constexpr uint16_t kNoOperation = 0x00;
    constexpr uint16_t kRegisterTest = 0x06;
    constexpr uint16_t kAboutFirmware = 0x08;
    cv_mbx_passthru& mailbox = request.data;
    // At least one word must come in, because word 0 selects the command.
    if (mailbox.mbx_in_count == 0 || mailbox.mbx_in_count > mailbox.mbx_in.size() ||
        mailbox.mbx_out_count > mailbox.mbx_out.size()) {
        return Status::InvalidParameter;
    }
    const Version& firmware = call.physicalState().running.firmware;
    switch (mailbox.mbx_in[0]) {
        case kNoOperation: break;
        case kRegisterTest: mailbox.mbx_out = mailbox.mbx_in; break;
        case kAboutFirmware: mailbox.mbx_out = {0, firmware[0], firmware[1], firmware[2]}; break;
        default: return Status::MailboxFailed;
    }
    // Replaces word 0 whatever the command put there: the register test's echo holds from word 1
    // on, and the firmware version sits in words 1 to 3.
    mailbox.mbx_out[0] = kMailboxComplete;
    return Status::Ok;
}

}  // namespace cvsim
