// The simulated host of a test case, in the folder that CVFC_SIM_DIR names. docs/simulator.md describes the stock
// descriptions and their keys. Adapters and ports count from 0, ports in the driver's order. Mistakes throw.
//
//     harness::CreateHost("demo", {{"/adapters/0/ports/1/link", "down"}});
//     harness::AnswerStatus(Callback::WriteFlash, 11, {.call = 3, .times = 1});
//     ...
//     EXPECT_EQ(harness::CallCount(Callback::ResetFw), 0U);
#pragma once

#include <string>
#include <vector>

#include "platform/sim/fault.hpp"
#include "platform/sim/flash.hpp"

namespace harness {

using cvsdm::Callback;
using cvsim::Setting;
using cvsim::When;

/// Makes a factory-new host: "demo", "single", "mixed", "empty" or a JSON file, with the settings applied.
void CreateHost(const std::string& description = "demo", const std::vector<Setting>& settings = {});

/// The "single" host, whose one two-port adapter gets this chip and the flash of its family.
void CreateHostWithChip(uint16_t deviceId, std::vector<Setting> settings = {});

/// Changes the description, also under a loaded library. A card keeps its flash.
void ChangeHost(const std::vector<Setting>& settings);

/// The description with every default filled in.
cvsim::Description DescribedHost();

/// Every port starts the firmware of its active image set.
void RebootHost();

/// Queues an asynchronous event. `address` is the RSCN page: format in the top byte, then the port id.
void RaiseEvent(size_t port, uint32_t code, uint32_t address = 0);

// Faults. By default one strikes every call from now on.

void FailChannel(Callback callback, When when = {}, uint32_t result = VMK_FAILURE);
void AnswerStatus(Callback callback, uint32_t status, When when = {}, uint32_t detail = 0);
void AnswerBusy(Callback callback, uint32_t times);
void AnswerBusy(Callback callback, When when);
void KillProcessAt(Callback callback, uint32_t call);
void DropLinkAt(Callback callback, uint32_t call);
/// The byte at `offset` of the data is stored inverted, and the write reports success.
void CorruptFlashWrite(When when = {.times = 1}, uint32_t offset = 0);
/// The same for a write of WriteFlash, WriteNvram or WriteVpd.
void CorruptWrite(Callback callback, When when = {.times = 1}, uint32_t offset = 0);
/// Replaces up to 2,048 bytes of the answered record, from `offset` (use offsetof).
void PatchAnswer(Callback callback, size_t offset, support::ByteView bytes, When when = {});
/// The fabric rejects CT requests.
void RejectCt(uint8_t reason, uint8_t explanation = 0, When when = {});
void ClearFaults();

// What the driver was asked, by any process.

uint64_t CallCount(Callback callback);
/// The first 127 bytes of each of the callback's requests among the last 4,096 calls, oldest first.
std::vector<support::Bytes> Requests(Callback callback);
/// Forgets the counts and the requests.
void ResetCallCounts();

// Flash, behind the driver's back: nothing here counts as a call.

/// Throws when the adapter has no such region.
cvsim::Region FlashRegion(size_t adapter, uint16_t code);
/// Every region of the adapter's flash, in the order of its layout.
std::vector<cvsim::Region> FlashLayout(size_t adapter);
support::Bytes ReadRegion(size_t adapter, uint16_t code);
void WriteRegion(size_t adapter, uint16_t code, support::ByteView bytes, size_t offset = 0);
support::Bytes ReadFlash(size_t adapter, uint32_t address, size_t length);
void WriteFlash(size_t adapter, uint32_t address, support::ByteView bytes);
cvsim::ActiveCopies ActiveCopies(size_t adapter);
/// Every byte of the adapter's flash, up to the end of its last region.
support::Bytes ReadWholeFlash(size_t adapter);
/// The codes of the adapter's regions, in the order of its layout, whose bytes differ from those in `before`, an
/// earlier ReadWholeFlash of it.
std::vector<uint16_t> ChangedRegions(size_t adapter, support::ByteView before);

/// Everything that the host's adapters keep: each one's whole flash, then what every port and target remembers.
/// Call counts, faults, the journal of requests and the driver's event registrations and queues are not part of it.
support::Bytes AdapterState();

/// The 512 bytes of the port's NVRAM copy in use.
support::Bytes ReadNvram(size_t port);
/// Stores `bytes` at `offset` of that copy and makes its check word right again.
void PatchNvram(size_t port, size_t offset, support::ByteView bytes);

/// The link speed code that the port keeps for each target it may log in to, 0 where none was set.
std::vector<uint16_t> TargetSpeedCodes(size_t port);

/// The bytes of a port's firmware dump.
support::Bytes FirmwareDump(size_t port);

}  // namespace harness
