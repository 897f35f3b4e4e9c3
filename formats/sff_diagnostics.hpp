// The digital diagnostics of an SFP (SFF-8472, page A2h): readings and thresholds in engineering units, calibrated.
#pragma once

#include <string>
#include <vector>

#include "formats/sff_fields.hpp"

namespace formats::sff {

enum DiagnosticType : int {
    TITLE_COLUMN = 0,
    TEMPERATURE_COLUMN = 1,  ///< degrees Celsius
    VOLTAGE_COLUMN = 2,      ///< V
    BIAS_COLUMN = 3,         ///< mA
    TX_POWER_COLUMN = 4,     ///< mW
    RX_POWER_COLUMN = 5,     ///< mW
};
enum DiagnosticRow : int { kValueRow, kStatusRow, kHighAlarmRow, kHighWarningRow, kLowWarningRow, kLowAlarmRow };

inline constexpr size_t kQuantities = 5;
inline constexpr size_t kLevels = 5;  ///< every row but the status
inline constexpr size_t kRxPowerTerms = 5;

/// The calculation, over the four arrays that the plug-in and the library each export.
struct Diagnostics {
    float (&values)[kQuantities][kLevels];  ///< before calibration
    float (&slopes)[kQuantities];
    float (&offsets)[kQuantities];
    float (&rxPower)[kRxPowerTerms];  ///< the constant term first

    /// Fills the arrays; a QSFP leaves them as they are.
    void calculate(const Module& module) const;

    /// The calibrated reading or threshold; 0 where the table has no number.
    float getValueAt(int row, int column) const;
    /// "Normal", "Warning" or "Fault"; `title` for the title column.
    const char* getDMIStatusAt(int row, int column, const char* title = "") const;

    /// The nine lines of the table, without line breaks.
    std::vector<std::string> table() const;
};

/// Whether the module says that it monitors itself.
bool HasDiagnostics(const Module& module);

// Raw counts in the unit of their column.
float VoltageCalc(int raw);
float TxBiasCalc(int raw);
float TxRxPowerCalc(int raw);

/// An unsigned number with eight bits of fraction.
float buildSlope(uint16_t bits);
/// An IEEE 754 number. Infinity and NaN give the largest finite one; the plug-in takes subnormals as 0.
float buildFloat(uint32_t bits, Dialect dialect);

}  // namespace formats::sff
