#include "platform/sim/driver/transceiver.hpp"

#include <algorithm>

#include "platform/sim/driver/call.hpp"
#include "support/checksum.hpp"

namespace cvsim {
namespace {

using support::be16;
using support::be32;

struct Sensor {
    std::array<be16, 4> thresholds;  ///< high alarm, low alarm, high warning, low warning
    be16 reading;
};

constexpr std::array<Sensor, sff::kSensorCount> kSensors{{
    {{0x4B00, 0xFB00, 0x4600, 0x0000}, 0x2680},  // 38.5 degrees
    {{36000, 30000, 35000, 31000}, 33000},       // 3.3 V
    {{6000, 1000, 5500, 1500}, 3750},            // 7.5 mA
    {{19953, 1259, 15849, 1585}, 6310},          // 0.631 mW
    {{19953, 100, 15849, 158}, 5012},            // 0.5012 mW
}};

/// Byte 10: the Fibre Channel speeds.
uint8_t SpeedBits(uint32_t maxSpeed) {
    constexpr std::array<std::pair<uint32_t, uint8_t>, 6> kBits{
        {{1, 0x01}, {2, 0x04}, {4, 0x10}, {8, 0x40}, {16, 0x20}, {32, 0x08}}};
    uint8_t bits = 0;
    for (const auto& [speed, bit] : kBits) bits |= speed <= maxSpeed && speed * 4 >= maxSpeed ? bit : 0;
    return bits;
}

void FillIdentity(MutableByteView pages, const Adapter& adapter, const Transceiver& transceiver) {
    constexpr size_t kBaseChecksum = 63;
    constexpr size_t kExtendedChecksum = 95;
    const bool ethernet = FamilyOf(adapter.deviceId).converged;
    const auto fields = std::to_array<std::pair<size_t, int>>({
        {0, 0x03},                 // SFP
        {1, 0x04},                 // defined by its serial id
        {2, 0x07},                 // LC connector
        {3, ethernet ? 0x10 : 0},  // 10GBASE-SR
        {7, 0x40},                 // short distance
        {8, 0x40},                 // short-wave laser
        {9, 0x0C},                 // multi-mode fibre
        {10, ethernet ? 0 : SpeedBits(adapter.maxSpeed)},
        {11, 0x06},                                            // 64B/66B
        {12, std::min<int>(adapter.maxSpeed * 35 / 4, 0xFF)},  // units of 100 MBd
        {16, 3},                                               // 30 m of OM2
        {60, 0x03},
        {61, 0x52},  // 850 nm
        {65, 0x1A},  // TX_DISABLE, TX_FAULT, loss of signal
        {92, 0x68},  // internally calibrated diagnostics, average power
        {93, 0xF0},  // alarm flags and soft controls
        {94, 0x08},  // revision 12 of the standard
    });
    for (const auto& [offset, value] : fields) pages[offset] = static_cast<uint8_t>(value);
    PutPadded(pages.clamp(sff::kVendorName, sff::kTextWidth), transceiver.vendor);
    PutPadded(pages.clamp(sff::kPartNumber, sff::kTextWidth), transceiver.partNumber);
    PutPadded(pages.clamp(sff::kRevision, sff::kRevisionWidth), "A1");
    PutPadded(pages.clamp(sff::kSerialNumber, sff::kTextWidth), transceiver.serial);
    PutPadded(pages.clamp(sff::kDateCode, sff::kDateWidth), "240115");
    pages[kBaseChecksum] = support::Sum8(pages.first(kBaseChecksum));
    pages[kExtendedChecksum] = support::Sum8(pages.first(kExtendedChecksum).subspan(kBaseChecksum + 1));
}

void FillDiagnostics(MutableByteView pages) {
    constexpr size_t kLinearPowerCoefficient = sff::kDiagnosticsPage + 68;
    constexpr size_t kSlopes = sff::kDiagnosticsPage + 76;
    constexpr size_t kChecked = 95;
    for (size_t i = 0; i < kSensors.size(); ++i) {
        pages.write(sff::kThresholds + i * sff::kThresholdsPerSensor, kSensors[i].thresholds);
        pages.write(sff::kReadings + i * sizeof(be16), kSensors[i].reading);
    }
    // An internally calibrated module holds the constants that change nothing.
    pages.write(kLinearPowerCoefficient, be32(std::bit_cast<uint32_t>(1.0F)));
    pages.write(kSlopes, std::array<be16, 8>{0x100, 0, 0x100, 0, 0x100, 0, 0x100, 0});
    pages[sff::kDiagnosticsPage + kChecked] = support::Sum8(pages.clamp(sff::kDiagnosticsPage, kChecked));
}

}  // namespace

TransceiverPages PagesOf(const Adapter& adapter, const Transceiver& transceiver) {
    TransceiverPages pages{};
    if (transceiver.pages.empty()) {
        FillIdentity(pages, adapter, transceiver);
        FillDiagnostics(pages);
    } else {
        support::CopyBytes(pages, transceiver.pages);
    }
    return pages;
}

Status ServeI2c(const Call& call, cvsdm::cv_i2c_op_cb& request) {
    // The transceiver's two pages, then the status register of a blade's field-replaceable unit.
    constexpr std::array<uint16_t, 3> kDevices{0xA0, 0xA2, 0xE0};
    // With one of these options the request goes to the board's own bus, which is there without a transceiver.
    constexpr uint16_t kBoardBus = 0x3000;

    cvsdm::cv_i2c_op_data& data = request.data;
    if (request.sub_code != cvsdm::kI2cRead && request.sub_code != cvsdm::kI2cWrite) return Status::InvalidSubCode;
    if (data.length > data.buffer.size() || size_t{data.offset} + data.length > I2cMemory::kSize)
        return Status::InvalidParameter;
    const auto device = static_cast<size_t>(std::ranges::find(kDevices, data.device.value()) - kDevices.begin());
    const Transceiver& transceiver = call.port().transceiver;
    if (device == kDevices.size() || (!transceiver.present && (data.option & kBoardBus) == 0))
        return Status::MailboxFailed;

    const TransceiverPages pages = PagesOf(call.adapter(), transceiver);
    const ByteView page = ByteView(pages).clamp(device * sff::kDiagnosticsPage, sff::kDiagnosticsPage);
    I2cMemory& memory = call.physicalState().i2c[device];
    for (size_t i = 0; i < data.length; ++i) {
        const size_t offset = data.offset + i;
        if (request.sub_code == cvsdm::kI2cWrite) {
            memory.bytes[offset] = data.buffer[i];
            memory.written[offset] = true;
        } else {
            data.buffer[i] = memory.written[offset] ? memory.bytes[offset] : page.read<uint8_t>(offset).value_or(0);
        }
    }
    return Status::Ok;
}

}  // namespace cvsim
