// Quality of service of virtual ports: their stored states, what the adapter entries say, and line rates.
// The rules that change a port's share are in qos_list.hpp.
#pragma once

#include <cstdint>
#include <string>

#include "support/wwn.hpp"

namespace mgapi {

struct AdapterEntry;
struct SDMDevice;

inline constexpr int16_t MAX_BW_PERCENTAGE = 100;

bool IsQoSSupportedDevice(uint16_t pciDeviceId);
/// GetDeviceMaxVportsSupportQOS by instance number.
int GetMaxVportsSupportQOS(uint32_t adapterNumber);
/// Whether the value is low, medium or high.
bool IsQoSPriority(int value);

// ---- The enable and lock states, which the alias file keeps as "true" or "false"

enum class QoSPortKind { Physical = 0, Virtual = 1 };

/// Set once a stored state has been overwritten.
inline int32_t g_bQoSConfigChanged = 0;

/// These need an existing file. They return 0, or the kQos...EnableFailed or kQos...LockFailed codes.
int SetQoSEnableState(const AdapterEntry* entry, const std::string& text, QoSPortKind kind);
int SetQoSLockState(const AdapterEntry* entry, const std::string& text, QoSPortKind kind);

/// The stored state as 1 or 0, with its text in `text` unless that is null; without one, the entry's own. 0 for null.
int GetQoSEnableState(const AdapterEntry* entry, std::string* text, QoSPortKind kind);
int GetQoSLockState(const AdapterEntry* entry, std::string* text, QoSPortKind kind);

// ---- A physical port's virtual ports, as their adapter entries have them

/// The bandwidth type if any has it, else the last one's type; 0 on a port without QoS, 8 for null.
int CheckVirtualPortsQoSType(const SDMDevice* device);

/// Whether they use more than one QoS type.
bool DetectQoSTypeInconsistenciesPerHBA(const SDMDevice* device);

/// The first one's type; 0 without any.
int GetCurrentAdapterQoSType(const SDMDevice* device);

/// Whether one has another type than `newType`. `current` receives that type, or else the last one seen.
bool IsQoSTypeChanged(const SDMDevice* device, int16_t& current, int16_t newType);

/// The percentage that the locked, enabled ones leave; 8 for null.
int GetRemainingPercentageBW(const SDMDevice* device);

/// Stores both in the device's own entry and returns it; null when there is none.
AdapterEntry* ModifyAdapterEntryQoSAdapterEntryQoS(const SDMDevice* device, int16_t type, int16_t value);

/// Keeps their bandwidth shares within 100 percent. Returns 0; 8 for null.
int AddjustVirtualPortsQoS(const SDMDevice* device);

// ---- Rates in Gb/s, of a port whose nominal speed is given in Gb

float GetQoSMaxLineRate(uint32_t portSpeed);
int16_t SpeedToPercentage(float speed, uint32_t portSpeed);
/// A result below 1 is scaled so that it reads right in megabits.
float PercentageToSpeed(int16_t percentage, uint32_t portSpeed);

/// The whole part of a percentage or a priority, held to the range of its field.
int16_t TruncatedQoSValue(float value);

/// The name with hyphens; empty for null.
std::string GetWwpn(const support::Wwn* wwpn);
void PrintWwpn(const support::Wwn* wwpn);

}  // namespace mgapi
