/*
 * Takes a driver call from arrival to answer: the host number in the record is turned into a port,
 * the call is counted, due faults are collected, and the matching Serve function fills in the
 * record. Faults strike in two passes, one before serving that can end or refuse the call, and one
 * after it that spoils the answer or what was stored. The bookkeeping has to come first, because
 * it reads the record as the caller sent it, before an answer overwrites it. The host's lock is
 * held throughout, and the collected faults are pointers into the state it covers.
 */
#include "platform/sim/driver/driver.hpp"

#include <algorithm>
#include <csignal>

#include "platform/sim/driver/call.hpp"

namespace cvsim {
namespace {

using cvsdm::Callback;
using support::le32;
using support::le64;

constexpr size_t kSubCodeOffset = 8;

bool NamesAPort(Callback callback) { return callback != Callback::HbaCount && callback != Callback::HostNo; }

std::optional<size_t> PortOf(const Host& host, Callback callback, ByteView record) {
    if (!NamesAPort(callback)) return std::nullopt;
    // The subtraction is unsigned, so a number below the first wraps to a huge index and fails the
    // range check with those that are too high. Number 65 is port 1, and 63 is no port.
    const uint64_t index = *record.read<le64>() - kFirstHostNumber;
    return index < host.description().ports.size() ? std::optional(index) : std::nullopt;
}

void Record(HostState& state, Callback callback, ByteView record) {
    ++state.callCounts[static_cast<size_t>(callback)];
    // The event thread's polling would soon push everything else out of the journal.
    if (callback == Callback::AenGet) return;
    // `journalLength` counts all entries ever made, and the remainder picks the slot, so a full
    // journal overwrites its oldest entry.
    JournalEntry& entry = state.journal[state.journalLength++ % state.journal.size()];
    entry.callback = callback;
    support::CopyBytes(entry.head, record);
}

/// Counts the call for every fault that watches it, and returns those whose turn it is.
std::vector<const Fault*> DueFaults(HostState& state, Callback callback, std::optional<size_t> port, ByteView record) {
    std::vector<const Fault*> due;
    for (auto& [fault, callsSeen] : std::span(state.faults).first(state.faultCount)) {
        const When& when = fault.when;
        if (fault.callback != callback) continue;
        // A call without a port never equals a wanted one, so it can only meet faults set for any
        // port.
        if (when.port != When::kAny && port != static_cast<size_t>(when.port)) continue;
        if (when.subCode != When::kAny && *record.read<le32>(kSubCodeOffset) != static_cast<uint32_t>(when.subCode))
            continue;
        ++callsSeen;
        // With `call` 3 and `times` 2 the fault strikes the third and fourth matching calls. The
        // first comparison keeps the subtraction from going below zero.
        if (callsSeen >= when.call && callsSeen - when.call < when.times) due.push_back(&fault);
    }
    return due;
}

Status Serve(Host& host, Callback callback, std::optional<size_t> port, MutableByteView bytes) {
    if (!port && NamesAPort(callback)) return Status::DeviceNotFound;
    // Callbacks that name no port get port 0, just to have a complete Call.
    const Call call{host, port.value_or(0)};
    if (cvsdm::InfoOf(callback).interface == cvsdm::Interface::Cna && !call.family().converged)
        return Status::NotSupported;
    // The list expands to one case per callback, so adding a callback there requires a Serve
    // function of that name here. The record must be as large as the type it is cast to.
    switch (callback) {
#define CVSIM_CASE(name, interface, id, record) \
    case Callback::name: return Serve##name(call, *reinterpret_cast<cvsdm::record*>(bytes.data()));
        CVSDM_CALLBACKS(CVSIM_CASE)
#undef CVSIM_CASE
    }
    return Status::NotSupported;
}

/// The detail status follows the status in the records that have one; for the others there is no room.
void SetFaultStatus(const Fault& fault, MutableByteView record) {
    const size_t offset = cvsdm::InfoOf(fault.callback).statusOffset;
    record.write(offset, le32(fault.value));
    record.write(offset + sizeof(le32), le32(fault.detail));
}

// Calls with these two statuses are served and then have their status replaced; any other injected
// status keeps the call from being served.
bool StillDoesTheWork(const Fault& fault) {
    const Status status{fault.value};
    return status == Status::Overrun || status == Status::Underrun;
}

// Inverts one byte of what was just written, 0x5A becoming 0xA5. The fault's value is the byte's
// position in the written data, and a shorter write is left alone.
void CorruptWrittenFlash(const Call& call, const Fault& fault, const cvsdm::cv_flash_cb& request) {
    if (request.status != 0U || fault.value >= request.data.len) return;
    const auto flipped = static_cast<uint8_t>(~request.data.data[fault.value]);
    call.flash().write(request.data.start_addr + request.data.offset + fault.value, support::BytesOf(flipped));
}

}  // namespace

bool Call::isOnFabric() const {
    const Topology topology = port().topology;
    return isLinkUp() && (topology == Topology::Fabric || topology == Topology::FabricLoop) &&
           !description().fabric.switches.empty();
}

Login Call::login(size_t position) const {
    const size_t index = port().targets[position];
    const Target& target = description().targets[index];
    return {target, index, target.targetId.value_or(position)};
}

void PutPadded(MutableByteView field, std::string_view text) {
    std::ranges::fill(field, ' ');
    support::CopyBytes(field, support::TextBytes(text));
}

int Invoke(Host& host, Callback callback, MutableByteView record) {
    auto lock = host.lock();
    const std::optional<size_t> port = PortOf(host, callback, record);
    Record(host.state(), callback, record);
    const std::vector<const Fault*> faults = DueFaults(host.state(), callback, port, record);

    bool refused = false;
    for (const Fault* fault : faults) {
        // The channel itself fails here, so the record goes back without an answer or a status.
        if (fault->kind == FaultKind::ChannelFailure) return static_cast<int>(fault->value);
        if (fault->kind == FaultKind::KillProcess) {
            lock.unlock();
            std::raise(SIGKILL);
        }
        // The exchange makes the event go out once, however often the fault strikes a link that is
        // already dropped. Serving comes later and sees the link down.
        if (fault->kind == FaultKind::DropLink && port && !std::exchange(host.portState(*port).linkDropped, true)) {
            host.portState(*port).raiseEvent(kEventLinkDown);
        }
        refused |= fault->kind == FaultKind::DriverStatus && !StillDoesTheWork(*fault);
    }

    const Status status = refused ? Status::Failed : Serve(host, callback, port, record);
    record.write(cvsdm::InfoOf(callback).statusOffset, le32(static_cast<uint32_t>(status)));

    // Faults apply in the order they were set, so where two touch the same bytes the later one
    // wins.
    for (const Fault* fault : faults) {
        if (fault->kind == FaultKind::DriverStatus) SetFaultStatus(*fault, record);
        if (fault->kind == FaultKind::PatchAnswer) {
            record.writeBytes(fault->value, ByteView(fault->bytes).first(fault->byteCount));
        }
        if (fault->kind != FaultKind::CorruptWrite || !port) continue;
        if (callback == Callback::WriteFlash) {
            CorruptWrittenFlash({host, *port}, *fault, *reinterpret_cast<cvsdm::cv_flash_cb*>(record.data()));
        } else if ((callback == Callback::WriteNvram || callback == Callback::WriteVpd) && status == Status::Ok) {
            CorruptPortArea({host, *port}, callback, fault->value);
        }
    }
    return VMK_OK;
}

}  // namespace cvsim
