/*
 * Lets a test set up, disturb and inspect the simulated host kept in the folder that an
 * environment variable names. The functions keep no state of their own: they open the host through
 * OpenHost, hold its lock for a statement or a scope, and close it again. Faults go in as records
 * for the simulator to act on, while flash and NVRAM are read and written directly. Functions
 * built from others, such as ReadRegion, take the lock once for each step, so other processes can
 * get in between.
 */
#include "tests/harness/host.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/sim/driver/driver.hpp"
#include "platform/sim/host.hpp"
#include "support/checksum.hpp"

namespace harness {
namespace {

using cvsim::FaultKind;
using support::Bytes;
using support::ByteView;

std::string Folder() {
    // getenv answers null for an unset variable, and a std::string must not be built from null.
    const char* folder = std::getenv(cvsim::kHostFolderVariable);
    if (folder == nullptr) throw std::runtime_error("this test has no host folder");
    return folder;
}

/// The host, locked for the length of one statement or scope.
class OpenHost {
public:
    cvsim::Host* operator->() { return &host_; }

    const cvsim::Flash& flashOfPort(size_t port) { return host_.flash(host_.description().ports.at(port).adapter); }

    uint32_t nvramAddress(size_t port) {
        // flashOfPort is evaluated first and its at() throws for an unknown port, so the plain
        // index in the argument is in range.
        const cvsim::Region* region = flashOfPort(port).nvramRegion(host_.description().ports[port]);
        if (region == nullptr) throw std::out_of_range("the port has no NVRAM");
        return region->start;
    }

private:
    cvsim::Host host_{Folder()};
    // Declared after host_, so that the lock is taken once the host is open and released before
    // the host is destroyed.
    std::unique_lock<cvsim::StateFile> lock_ = host_.lock();
};

}  // namespace

void CreateHost(const std::string& description, const std::vector<Setting>& settings) {
    cvsim::Host::create(Folder(), description, settings);
}

void CreateHostWithChip(uint16_t deviceId, std::vector<Setting> settings) {
    settings.insert(settings.begin(), {"/adapters/0/device_id", std::to_string(deviceId)});
    CreateHost("single", settings);
}

void ChangeHost(const std::vector<Setting>& settings) { OpenHost()->change(settings); }

// Returns a copy, because the host that owns the description is gone when the statement ends.
cvsim::Description DescribedHost() { return OpenHost()->description(); }

void RebootHost() { OpenHost()->reboot(); }

void RaiseEvent(size_t port, uint32_t code, uint32_t address) { OpenHost()->portState(port).raiseEvent(code, address); }

// The fault kinds share one record, and the value after `when` depends on the kind: a result here,
// a status for AnswerStatus, an offset for CorruptWrite and PatchAnswer.
void FailChannel(Callback callback, When when, uint32_t result) {
    OpenHost()->inject({callback, FaultKind::ChannelFailure, when, result});
}

void AnswerStatus(Callback callback, uint32_t status, When when, uint32_t detail) {
    OpenHost()->inject({callback, FaultKind::DriverStatus, when, status, detail});
}

// The braces name a member, so they can only make a When: this calls the overload below, not
// itself.
void AnswerBusy(Callback callback, uint32_t times) { AnswerBusy(callback, {.times = times}); }

void AnswerBusy(Callback callback, When when) {
    AnswerStatus(callback, static_cast<uint32_t>(cvsim::Status::Busy), when);
}

void KillProcessAt(Callback callback, uint32_t call) {
    OpenHost()->inject({callback, FaultKind::KillProcess, {.call = call, .times = 1}});
}

void DropLinkAt(Callback callback, uint32_t call) {
    OpenHost()->inject({callback, FaultKind::DropLink, {.call = call, .times = 1}});
}

void CorruptFlashWrite(When when, uint32_t offset) { CorruptWrite(Callback::WriteFlash, when, offset); }

void CorruptWrite(Callback callback, When when, uint32_t offset) {
    OpenHost()->inject({callback, FaultKind::CorruptWrite, when, offset});
}

void PatchAnswer(Callback callback, size_t offset, ByteView bytes, When when) {
    cvsim::Fault fault{callback, FaultKind::PatchAnswer, when, static_cast<uint32_t>(offset)};
    fault.setBytes(bytes);
    OpenHost()->inject(fault);
}

// Overwrites bytes 8 to 15 of the CT header in the answer. Response code 0x8001, a reject, lands
// at 8 and 9, `reason` at 8 + 5 = 13 and `explanation` at 14. The sub-code that the caller put in
// `when` is replaced, so that only CT passthrough calls are struck.
void RejectCt(uint8_t reason, uint8_t explanation, When when) {
    constexpr size_t kResponseCode = 8;
    const std::array<uint8_t, 8> reject{0x80, 0x01, 0, 0, 0, reason, explanation, 0};
    when.subCode = cvsdm::kPassthruCt;
    PatchAnswer(Callback::MsiocbPassthru, offsetof(cvsdm::cv_msiocb_passthru_cb, data.data_buffer) + kResponseCode,
                reject, when);
}

void ClearFaults() { OpenHost()->clearFaults(); }

uint64_t CallCount(Callback callback) { return OpenHost()->state().callCounts[static_cast<size_t>(callback)]; }

std::vector<Bytes> Requests(Callback callback) { return OpenHost()->requests(callback); }

void ResetCallCounts() { OpenHost()->resetCounts(); }

cvsim::Region FlashRegion(size_t adapter, uint16_t code) { return OpenHost()->flash(adapter).region(code); }

std::vector<cvsim::Region> FlashLayout(size_t adapter) { return OpenHost()->flash(adapter).layout(); }

Bytes ReadRegion(size_t adapter, uint16_t code) {
    const cvsim::Region region = FlashRegion(adapter, code);
    return ReadFlash(adapter, region.start, region.size);
}

void WriteRegion(size_t adapter, uint16_t code, ByteView bytes, size_t offset) {
    const cvsim::Region region = FlashRegion(adapter, code);
    // WriteFlash knows only an address, so the region's end is checked here. Bytes that end
    // exactly on it pass: offset 0x10 with 0x10 bytes fits a region of 0x20.
    if (offset + bytes.size() > region.size) throw std::out_of_range("the bytes do not fit the region");
    WriteFlash(adapter, static_cast<uint32_t>(region.start + offset), bytes);
}

Bytes ReadFlash(size_t adapter, uint32_t address, size_t length) {
    return OpenHost()->flash(adapter).read(address, length);
}

void WriteFlash(size_t adapter, uint32_t address, ByteView bytes) { OpenHost()->flash(adapter).write(address, bytes); }

cvsim::ActiveCopies ActiveCopies(size_t adapter) { return OpenHost()->flash(adapter).activeCopies(); }

Bytes ReadWholeFlash(size_t adapter) {
    // Named, not a temporary, because `flash` refers into the host until the read is done.
    OpenHost host;
    const cvsim::Flash& flash = host->flash(adapter);
    uint64_t end = 0;
    // Takes the greatest end, so the layout need not be in address order.
    for (const cvsim::Region& region : flash.layout()) end = std::max<uint64_t>(end, region.start + region.size);
    return flash.read(0, end);
}

// Compares region by region, so a change in a gap between regions goes unreported, and one where
// two regions overlap is reported for both. Slices of different length count as changed.
std::vector<uint16_t> ChangedRegions(size_t adapter, ByteView before) {
    const Bytes now = ReadWholeFlash(adapter);
    std::vector<uint16_t> changed;
    for (const cvsim::Region& region : FlashLayout(adapter)) {
        const ByteView was = before.clamp(region.start, region.size);
        const ByteView is = ByteView(now).clamp(region.start, region.size);
        if (!std::ranges::equal(was, is)) changed.push_back(region.code);
    }
    return changed;
}

Bytes AdapterState() {
    Bytes state;
    for (size_t adapter = 0; adapter < DescribedHost().adapters.size(); ++adapter) {
        const Bytes flash = ReadWholeFlash(adapter);
        state.insert(state.end(), flash.begin(), flash.end());
    }
    // Opened only after the loop, whose calls each open the host for themselves.
    OpenHost host;
    const auto& kept = host->state().ports;
    // A copy, so that clearing the event fields below leaves the host's own state as it was.
    std::vector<cvsim::PortState> ports(kept.begin(), kept.end());
    for (cvsim::PortState& port : ports) {
        port.eventsEnabled = false;
        port.eventCount = 0;
        port.events = {};
    }
    // sizeof does not evaluate ports[0], so an empty list is fine here and gives an empty view.
    const ByteView portBytes(reinterpret_cast<const uint8_t*>(ports.data()), ports.size() * sizeof ports[0]);
    for (const ByteView part : {portBytes, support::BytesOf(host->state().targetBuffers)}) {
        state.insert(state.end(), part.begin(), part.end());
    }
    return state;
}

Bytes ReadNvram(size_t port) {
    OpenHost host;
    return host.flashOfPort(port).read(host.nvramAddress(port), cvsim::kNvramSize);
}

void PatchNvram(size_t port, size_t offset, ByteView bytes) {
    Bytes nvram = ReadNvram(port);
    // A patch that does not fit throws before anything is stored, so the flash keeps its old
    // bytes.
    if (!support::MutableByteView(nvram).writeBytes(offset, bytes)) throw std::out_of_range("past the NVRAM's end");
    // Has to follow the patch, since the sum covers the new bytes. A patch on the check word
    // itself is therefore overwritten.
    support::SealSum32(nvram, cvsim::kNvramCheckOffset);
    OpenHost host;
    host.flashOfPort(port).write(host.nvramAddress(port), nvram);
}

std::vector<uint16_t> TargetSpeedCodes(size_t port) {
    OpenHost host;
    std::vector<uint16_t> codes;
    for (const cvsim::LoginState& login : host->portState(port).logins) codes.push_back(login.speedCode);
    return codes;
}

// The port decides only the length; the content comes from FillDump, which is not told the port.
Bytes FirmwareDump(size_t port) {
    Bytes dump(DescribedHost().ports.at(port).dumpSize);
    cvsim::FillDump(0, dump);
    return dump;
}

}  // namespace harness
