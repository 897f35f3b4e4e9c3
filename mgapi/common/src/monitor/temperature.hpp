// The adapter's temperature, in degrees Celsius.
#pragma once

#include <mgapi/sensors.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace mgapi {

struct SDMDevice;

using BoardThermalTemp = MGAPI_BoardThermalTemp;

/// Values of TempStatus.
enum TemperatureState : int16_t {
    kTemperatureGood = 0,
    kTemperatureTooLow = 1,
    kTemperatureTooHigh = 2,
    kSensorMailboxUnsupported = 3,
    kSensorMailboxFailed = 4,
    kSensorBufferTooSmall = 5,
    kSensorUnreadable = 6,
    kSensorMissing = 7,
};

/// A monitor's reading of one adapter.
struct sBoardTemperature {
    int16_t IntTemp, FracTemp, TempStatus, MinThreshold, MaxThreshold, Status;
    char TimeStamp[16];
    char Model[32];
    char SerialNumber[32];
    uint8_t WWPN[MGAPI_WWN_SIZE];
    uint8_t Reserved[28];
    sBoardTemperature* next;
};

inline int32_t g_GetTemperatureResult = -1;
extern std::unique_ptr<BoardThermalTemp> gHBAOnChipThermalTemperature;

/// Reads the sensor; the record may be null. Returns 0, kAdapterNotFound (also for a chip before 8 Gb),
/// kAdapterUnsupported or one of the kTemperature codes.
int GetAdapterAsicBoardTemperature(SDMDevice* device, BoardThermalTemp* temperature);

/// Reads once and reports it; the same results, but kAdapterUnsupported for an old chip.
int DisplayAdapterBoardTemperatureInfo(SDMDevice* device, bool withMainHeader, bool withMainFooter);

/// Reads the sensor, judges it by the alarm options and returns the record. Either argument may be null.
BoardThermalTemp* GetAdapterOnChipThermalTemperature(SDMDevice* device, BoardThermalTemp* temperature);

/// The same as lists for FreeBoardTemperatureList; null when memory runs out or for a null device. A host without
/// adapters gives one node that says kTemperatureNotRead.
sBoardTemperature* ReadAdapterTemperature(SDMDevice* device);
sBoardTemperature* ReadTemperatureAllAdapters();
void FreeBoardTemperatureList(sBoardTemperature* list);

/// Releases gHBAOnChipThermalTemperature.
void FreeHBABoardTempList();

/// The monitors return 0 or kAdapterNotFound; the starter of the first returns g_GetTemperatureResult.
int StartMonitoringTemperatureForAllHBAs();
int StartMonitoringAdapterTemperaturel(SDMDevice* device);
int CreateThreadForHBAGetBoardTemp();

/// The lines above a table of readings.
std::vector<std::string> TemperatureHeading();
void DisplayMonitoringHBATemperatureResults(const sBoardTemperature* list);
void ExportAllHbaTemperatureToCsvFile(const sBoardTemperature* list, const std::string& fileName);
/// Column heads, and the record unless it is null; to standard output when the stream is null.
void SaveAdapterOnChipThermalTemperatureToFile(const BoardThermalTemp* temperature, FILE* stream);

}  // namespace mgapi
