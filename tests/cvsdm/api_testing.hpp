// What the tests of the device library's three APIs share.
#pragma once

#include <cvsdm/hba_vendor.h>
#include <cvsdm/sd_api.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <thread>

#include "support/bytes.hpp"
#include "support/wwn.hpp"
#include "tests/harness/host.hpp"

namespace api_testing {

using harness::AnswerStatus;
using harness::Callback;
using harness::CallCount;
using support::Bytes;
using support::BytesOf;
using support::ByteView;
using support::MutableBytesOf;
using support::MutableByteView;
using support::Wwn;

// Names on the stock hosts.
inline const Wwn kDemoPort = Wwn::fromNumber(0x210002C04A112230);
inline const Wwn kDiskTarget = Wwn::fromNumber(0x5002C05B00001001);
inline const Wwn kNvmeTarget = Wwn::fromNumber(0x5002C05B00003001);

inline constexpr uint8_t kUntouched = 0xEE;

/// A record in which every byte shows whether it has been written.
template <typename Record>
Record Marked() {
    Record record;
    std::ranges::fill(MutableBytesOf(record), kUntouched);
    return record;
}

inline Bytes Slice(ByteView bytes, size_t offset = 0, size_t length = SIZE_MAX) {
    const ByteView part = bytes.clamp(offset, length);
    return {part.begin(), part.end()};
}

/// Closes what is open and opens a port of the host as it is now.
inline int Open(SD_UINT32 port = 0) {
    cvhba_FreeLibrary();
    int device = 0;
    EXPECT_EQ(SDOpenDevice(port, &device), 0U);
    harness::ResetCallCounts();
    return device;
}

inline int OpenDemo(const std::vector<harness::Setting>& settings = {}) {
    cvhba_FreeLibrary();
    harness::CreateHost("demo", settings);
    return Open();
}

inline int OpenChip(uint16_t deviceId, SD_UINT32 port = 0, const std::vector<harness::Setting>& settings = {}) {
    cvhba_FreeLibrary();
    harness::CreateHostWithChip(deviceId, settings);
    return Open(port);
}

/// Gives the first port of the "single" host a virtual port, which becomes port 1.
inline const harness::Setting kWithVirtualPort{"/adapters/0/ports/0/virtual_ports",
                                               R"([{"wwpn": "28:01:02:c0:4a:55:66:70", "port_id": "0x010101"}])"};

inline DESTINATIONADDRESS Address(const Wwn& name, SD_UINT16 lun = 0) {
    DESTINATIONADDRESS address{.AddressType = 2, .LunNumber = lun};
    name.copyTo(address.AddressUsing.PortWWN);
    return address;
}

inline HBA_WWN HbaName(const Wwn& name) { return std::bit_cast<HBA_WWN>(name.bytes); }

/// From now on the driver answers with `value` at this offset of the callback's record, and has no other fault.
template <typename Value>
void AnswerWith(Callback callback, size_t offset, const Value& value) {
    harness::ClearFaults();
    harness::PatchAnswer(callback, offset, BytesOf(value));
}

/// From now on the callback has this status, and the driver has no other fault.
inline void AnswerOnly(Callback callback, uint32_t status) {
    harness::ClearFaults();
    AnswerStatus(callback, status);
}

inline Bytes LastRequest(Callback callback, size_t offset, size_t length) {
    const auto requests = harness::Requests(callback);
    return requests.empty() ? Bytes() : Slice(requests.back(), offset, length);
}

/// Enables events and waits until the event thread has fetched those that were raised before.
inline void CollectEvents(int device) {
    ASSERT_EQ(SDEnableAen(device), 0U);
    while (CallCount(Callback::AenGet) == 0) std::this_thread::yield();
}

}  // namespace api_testing
