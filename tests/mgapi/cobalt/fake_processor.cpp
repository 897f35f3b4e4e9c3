/*
 * Takes the place of two driver functions and answers them from one shared Processor that a test
 * fills beforehand. A management call is logged with a copy of its bytes, then may be refused, and
 * only after that is answered in the caller's own record and buffer. Reads of the port property
 * step through a list of link states instead. AddEngine supplies the device that the code under
 * test passes in.
 */
#include "tests/mgapi/cobalt/fake_processor.hpp"

#include <algorithm>
#include <cstring>

#include "mgapi/core/device_database.hpp"
#include "support/text.hpp"
#include "support/wwn.hpp"

namespace cobalt_test {
namespace {

constexpr uint16_t kManage = 4;
constexpr uint16_t kVersion = 2;
constexpr uint16_t kUpdate = 3;
constexpr uint16_t kReadMemory = 0;
constexpr uint16_t kWriteMemory = 1;
constexpr uint16_t kReadInfo = 3;
constexpr uint32_t kMemoryMask = 0xFFFF;

void Serve(Processor& processor, SD_COBALT_MGT& record) {
    COBALT_MANAGE_INFO& manage = record.sp.CobaltManageInfo;
    const auto& words = manage.Parameters.ap.CobaltInfo;
    // Operations that match neither branch, configuration writes among them, succeed without any
    // effect. A block therefore reads the same after a save as before it.
    if (manage.Operation == kReadInfo) {
        const auto block = processor.blocks.find({words.InfoDataType, words.InfoContext});
        const std::vector<uint8_t> none;
        // A block that was never set is answered as a success with zero bytes, not as an error.
        const std::vector<uint8_t>& bytes = block != processor.blocks.end() ? block->second : none;
        std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), manage.TotalByteCount), manage.pDataBytes);
        // The count may exceed what was copied: 40000 bytes offered to a buffer of 32768 still
        // report 40000.
        manage.TotalByteCount = static_cast<SD_UINT32>(bytes.size());  // as much as there was
    } else if (manage.Operation == kReadMemory || manage.Operation == kWriteMemory) {
        // 0x8000FFF0 becomes 0xFFF0. The result stays below the 0x10000 bytes that memory starts
        // with, which keeps the subtraction below from wrapping.
        const uint32_t address = manage.Parameters.ap.CobaltMemory.StartingAddr & kMemoryMask;
        // A range that passes the end is cut: 2048 bytes from 0xFFF0 leave 16.
        const size_t count = std::min<size_t>(manage.TotalByteCount, processor.memory.size() - address);
        if (manage.Operation == kReadMemory) {
            std::memcpy(manage.pDataBytes, processor.memory.data() + address, count);
        } else {
            std::memcpy(processor.memory.data() + address, manage.pDataBytes, count);
        }
        // The claim replaces the count only after the copy, so it changes what is reported and not
        // what is moved.
        manage.TotalByteCount = static_cast<SD_UINT32>(processor.claimedCount.value_or(count));
    }
}

}  // namespace

std::vector<Call> Processor::manageCalls() const {
    std::vector<Call> manage;
    std::ranges::copy_if(calls, std::back_inserter(manage), [](const Call& call) { return call.operation == kManage; });
    return manage;
}

Processor& TheProcessor() {
    static Processor processor;
    return processor;
}

mgapi::SDMDevice& AddEngine(uint32_t instance, const char* serialNumber) {
    // Tests go on using this reference after adding another port, so the device list must not move
    // its elements as it grows.
    mgapi::SDMDevice& port = mgapi::GetDeviceList().emplace_back();
    port.DeviceNumber = instance;
    port.DeviceHandle = static_cast<int>(instance) + 1;
    port.DeviceNodeProperty.InterfaceType = mgapi::interface_type::kFcoe;
    port.DeviceChipProperty.DeviceID = 0x8432;
    // The model is padded with spaces, while the tests expect messages with a plain CV8432.
    support::SetFieldText(port.DeviceNodeProperty.Model, "CV8432   ");
    support::SetFieldText(port.DeviceNodeProperty.SerialNumber, serialNumber);
    support::Wwn::fromNumber(0x2000000000000000 + instance).copyTo(port.DeviceNodeProperty.WWN);
    support::Wwn::fromNumber(0x2100000000000000 + instance).copyTo(port.DevicePortProperty.WWN);
    return port;
}

}  // namespace cobalt_test

using cobalt_test::TheProcessor;

SD_UINT32 SDCobaltMgt(int handle, SD_UINT16 operation, PSD_COBALT_MGT record) {
    cobalt_test::Processor& processor = TheProcessor();
    // The record is copied before anything is answered in it, so the log shows the request as
    // sent. Its pointers still lead to the caller's buffer, which is why the bytes are copied
    // separately.
    cobalt_test::Call call{handle, operation, *record, {}};
    const COBALT_MANAGE_INFO& manage = record->sp.CobaltManageInfo;
    if (operation == cobalt_test::kManage && manage.pDataBytes != nullptr) {
        call.data.assign(manage.pDataBytes, manage.pDataBytes + manage.TotalByteCount);
    }
    const COBALT_UPDATE_FW& update = record->sp.CobaltUpdateFw;
    if (operation == cobalt_test::kUpdate && update.pFwDataBytes != nullptr) {
        call.data.assign(update.pFwDataBytes, update.pFwDataBytes + update.TotalByteCount);
    }
    processor.calls.push_back(call);
    if (processor.refuse) {
        if (const SD_UINT32 status = processor.refuse(processor.calls.back())) return status;
    }
    if (operation == cobalt_test::kVersion) record->sp.CobaltGetFwVer.FwVersion = processor.version;
    if (operation == cobalt_test::kManage) cobalt_test::Serve(processor, *record);
    return 0;
}

SD_UINT32 SDGetHbaDevicePortProperty(int, SD_UINT16, PDEVICEPORTPROPERTY property) {
    cobalt_test::Processor& processor = TheProcessor();
    const auto& states = processor.linkStates;
    // Failed reads count too, so they use up an entry of the list.
    const size_t read = static_cast<size_t>(processor.propertyReads++);
    const std::optional<uint16_t> state = states.empty() ? std::nullopt : states[std::min(read, states.size() - 1)];
    // The caller's property is left untouched on failure.
    if (!state) return 0x20000064;
    *property = {};
    property->LinkState3 = *state;
    return 0;
}
