// A Cobalt management processor in place of the device library's SDCobaltMgt, which serves only the MAC counters,
// and the port property whose LinkState3 tells whether the FC side is logged in with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <cvsdm/sd_api.h>

#include "mgapi/core/device.hpp"

namespace cobalt_test {

/// One call of SDCobaltMgt: the record as it was sent and the bytes that it carried.
struct Call {
    int handle;
    uint16_t operation;
    SD_COBALT_MGT record;
    std::vector<uint8_t> data;

    [[nodiscard]] const COBALT_MANAGE_INFO& manage() const { return record.sp.CobaltManageInfo; }
    [[nodiscard]] uint32_t word(int index) const {
        const auto& words = manage().Parameters.ap.CobaltConfig;
        return index == 0 ? words.ConfigParamID : index == 1 ? words.ConfigParamData0 : words.ConfigParamData1;
    }
};

inline constexpr SD_UINT32 kBusy = 0x20000065;

struct Processor {
    std::vector<Call> calls;
    /// The information blocks by type and context.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> blocks;
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000);
    /// The byte count that a memory answer claims; nothing: as many as were read or written.
    std::optional<uint32_t> claimedCount;
    uint32_t version = 0;
    /// A non-zero result refuses the call.
    std::function<SD_UINT32(const Call&)> refuse;
    /// LinkState3 for each read of the port property in turn; the last one stays. Nothing: the read fails.
    std::vector<std::optional<uint16_t>> linkStates;
    int propertyReads = 0;

    [[nodiscard]] std::vector<Call> manageCalls() const;
};

/// The processor of the running test.
Processor& TheProcessor();

/// A converged FCoE port of a hand-made adapter, in the core device list; port 1 is its partner.
mgapi::SDMDevice& AddEngine(uint32_t instance, const char* serialNumber = "CFD0001");

}  // namespace cobalt_test
