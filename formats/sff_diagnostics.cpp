#include "formats/sff_diagnostics.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "support/text.hpp"

namespace formats::sff {
namespace {

using support::Format;

constexpr float kFixedPointOne = 256;
constexpr double kMilliwattsPerCount = 0.0001;

float TemperatureCalc(int raw) { return static_cast<float>(raw) / kFixedPointOne; }

/// Places are bytes of page A2h.
struct Quantity {
    size_t reading;
    size_t thresholds;            ///< high alarm, low alarm, high warning, low warning
    std::optional<size_t> slope;  ///< the offset follows it; none where a polynomial calibrates instead
    float (*convert)(int raw);
    bool isSigned = false;
};
constexpr Quantity kQuantityTable[kQuantities] = {
    {.reading = 96, .thresholds = 0, .slope = 84, .convert = TemperatureCalc, .isSigned = true},
    {.reading = 98, .thresholds = 8, .slope = 88, .convert = VoltageCalc},
    {.reading = 100, .thresholds = 16, .slope = 76, .convert = TxBiasCalc},
    {.reading = 102, .thresholds = 24, .slope = 80, .convert = TxRxPowerCalc},
    {.reading = 104, .thresholds = 32, .slope = std::nullopt, .convert = TxRxPowerCalc},
};
/// From `thresholds`, in the order of the table's rows.
constexpr size_t kThresholdPlaces[] = {0, 4, 6, 2};
/// The higher terms lie before it.
constexpr size_t kRxPowerConstantTerm = 72;

bool IsQuantity(int column) { return column >= TEMPERATURE_COLUMN && column <= RX_POWER_COLUMN; }

// The polynomial is defined over the raw count. The value holds that count scaled in single precision, so dividing it
// back lands up to a hundredth beside the count (6000.0002 for 6000); rounding gives the count itself, so that the
// higher powers do not grow that error.
float CalibratedRxPower(float milliwatts, const float (&terms)[kRxPowerTerms]) {
    const double count = std::round(milliwatts / kMilliwattsPerCount);
    double sum = 0;
    bool calibrated = false;
    for (size_t power = kRxPowerTerms; power-- > 0;) {
        sum = sum * count + terms[power];
        calibrated |= terms[power] != 0;
    }
    return calibrated ? static_cast<float>(sum * kMilliwattsPerCount) : milliwatts;
}

}  // namespace

float VoltageCalc(int raw) { return static_cast<float>(raw) * 100 * 0.000001F; }
float TxBiasCalc(int raw) { return static_cast<float>(raw) * 2 * 0.001F; }
float TxRxPowerCalc(int raw) { return static_cast<float>(raw) * 0.1F * 0.001F; }

float buildSlope(uint16_t bits) { return static_cast<float>(bits) / kFixedPointOne; }

float buildFloat(uint32_t bits, Dialect dialect) {
    const auto value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) return std::copysign(std::numeric_limits<float>::max(), value);
    return std::isnormal(value) || dialect == kLibrary ? value : std::copysign(0.0F, value);
}

bool HasDiagnostics(const Module& module) {
    constexpr uint8_t kDigitalMonitoring = 0x40;
    return !module.isQsfp() && GetSFPTableBitValue(module, "Diag Monitoring Type:", kDigitalMonitoring);
}

void Diagnostics::calculate(const Module& module) const {
    if (module.isQsfp()) return;
    const auto word = [&](size_t place) {
        return static_cast<uint16_t>(module.numberAt(kPageSize + place, sizeof(uint16_t)));
    };
    for (size_t i = 0; i < kQuantities; ++i) {
        const Quantity& quantity = kQuantityTable[i];
        for (size_t level = 0; level < kLevels; ++level) {
            const uint16_t raw =
                word(level == 0 ? quantity.reading : quantity.thresholds + kThresholdPlaces[level - 1]);
            values[i][level] = quantity.convert(quantity.isSigned ? static_cast<int16_t>(raw) : raw);
            module.log("CalculateDMIData: valueArray[%zu][%zu]=%f", i, level, values[i][level]);
        }
        if (!quantity.slope) continue;
        slopes[i] = buildSlope(word(*quantity.slope));
        offsets[i] = quantity.convert(static_cast<int16_t>(word(*quantity.slope + sizeof(uint16_t))));
        module.log("CalculateDMIData: slopeArray[%zu]=%f offsetArray[%zu]=%f", i, slopes[i], i, offsets[i]);
    }
    for (size_t power = 0; power < kRxPowerTerms; ++power) {
        const size_t offset = kPageSize + kRxPowerConstantTerm - power * sizeof(float);
        rxPower[power] = buildFloat(module.numberAt(offset, sizeof(float)), module.dialect);
        module.log("CalculateDMIData: rxPowerArray[%zu]=%f", power, rxPower[power]);
    }
}

float Diagnostics::getValueAt(int row, int column) const {
    if (!IsQuantity(column) || row < kValueRow || row == kStatusRow || row > kLowAlarmRow) return 0;
    const int i = column - TEMPERATURE_COLUMN;
    const float value = values[i][row == kValueRow ? 0 : row - 1];
    if (column == RX_POWER_COLUMN) return CalibratedRxPower(value, rxPower);
    // The slope decides, not the module's "Externally Calibrated" bit.
    return slopes[i] != 0 ? slopes[i] * value + offsets[i] : value;
}

const char* Diagnostics::getDMIStatusAt(int row, int column, const char* title) const {
    if (column == TITLE_COLUMN) return title;
    if (!IsQuantity(column)) return "Fault";
    if (row != kStatusRow) return "Normal";
    const float value = getValueAt(kValueRow, column);
    const auto reaches = [&](int high, int low) {
        return value >= getValueAt(high, column) || value <= getValueAt(low, column);
    };
    if (reaches(kHighAlarmRow, kLowAlarmRow)) return "Fault";
    return reaches(kHighWarningRow, kLowWarningRow) ? "Warning" : "Normal";
}

std::vector<std::string> Diagnostics::table() const {
    const auto numbers = [&](const char* title, int row) {
        return Format("%14s%10.2f%13.2f%12.2f%12.4f%12.4f", title, getValueAt(row, TEMPERATURE_COLUMN),
                      getValueAt(row, VOLTAGE_COLUMN), getValueAt(row, BIAS_COLUMN), getValueAt(row, TX_POWER_COLUMN),
                      getValueAt(row, RX_POWER_COLUMN));
    };
    const auto status = [&](int column) { return getDMIStatusAt(kStatusRow, column); };
    return {
        Format("%28s%10s%12s%12s%12s", "Temperature", "Voltage", "Tx Bias", "Tx Power", "Rx Power"),
        Format("%24s%12s%12s%12s%12s", "(C)", "(V)", "(mA)", "(mW)", "(mW)"),
        Format("%28s%10s%12s%12s%12s", "--------------", "-------", "-------", "--------", "--------"),
        numbers("Value ", kValueRow),
        Format("%14s%10s%13s%12s%12s%12s", "Status ", status(TEMPERATURE_COLUMN), status(VOLTAGE_COLUMN),
               status(BIAS_COLUMN), status(TX_POWER_COLUMN), status(RX_POWER_COLUMN)),
        numbers("High Alarm ", kHighAlarmRow),
        numbers("High Warning ", kHighWarningRow),
        numbers("Low Warning ", kLowWarningRow),
        numbers("Low Alarm ", kLowAlarmRow),
    };
}

}  // namespace formats::sff
