// A port's boot-from-SAN settings in its NVRAM, and whether a port boots from SAN.
#pragma once

#include <cstdint>
#include <span>

#include "mgapi/common/src/device/device_info.hpp"
#include "support/wwn.hpp"

namespace mgapi {

/// A name of HBAParameters: one WWN byte in the low bits of each element.
using BootName = uint32_t[support::Wwn::kSize];

support::Wwn WwnOfBootName(const BootName& name);
void SetBootName(BootName& name, const support::Wwn& wwn);

/// Where HBAParameters and the NVRAM keep one boot target.
struct BootSlot {
    const char* label;
    BootName HBAParameters::*portName;
    int32_t HBAParameters::*lun;
    EnumNVRAMVar firstNameVariable;  ///< the other seven bytes follow it
    EnumNVRAMVar lunVariable;
};

/// The primary target, then the three alternates.
inline constexpr BootSlot kBootSlots[] = {
    // The primary port name lives in the variables that are named after the node name.
    {"Primary", &HBAParameters::BootPortName, &HBAParameters::BootLunNumber, NVRAMVarBootNodeName0,
     NVRAMVarBootLUNNumber},
    {"Alternate 1", &HBAParameters::Alt1BootPortName, &HBAParameters::Alt1BootLunNumber, NVRAMVarAlt1BootPortName0,
     NVRAMVarAlt1BootLUNNumber},
    {"Alternate 2", &HBAParameters::Alt2BootPortName, &HBAParameters::Alt2BootLunNumber, NVRAMVarAlt2BootPortName0,
     NVRAMVarAlt2BootLUNNumber},
    {"Alternate 3", &HBAParameters::Alt3BootPortName, &HBAParameters::Alt3BootLunNumber, NVRAMVarAlt3BootPortName0,
     NVRAMVarAlt3BootLUNNumber},
};
inline constexpr const BootSlot& kPrimaryBootSlot = kBootSlots[0];

/// Whether any slot holds a port name.
bool NamesBootTarget(const HBAParameters& parameters);

/// Whether the host boots through EFI alone, which has options of its own and no alternate targets. Never so under
/// the management API.
bool IsEfiHost();

/// The slots that the host boots from.
std::span<const BootSlot> BootSlotsOfHost();

/// Whether the adapter can let the fabric assign its boot LUN.
bool HasFabricAssignedBootLun(SDMDevice* device);

/// Reads the NVRAM afresh and fills the boot fields; after a failed read they come from the cached image. Returns 0,
/// kAdapterNotFound or the SD status of the read.
int GetBootDeviceInfo(SDMDevice* device, HBAParameters& parameters, NVRAMUPDATETYPE mode);

/// Stores the boot fields in the current image and writes that. Returns kAdapterNotFound, kLunNotFound with nothing
/// changed for a LUN outside 0 to 255, or the result of updateNVRam.
int SetBootDeviceInfo(SDMDevice* device, const HBAParameters& parameters);

/// GetBootDeviceInfo in the current image for a supported adapter. Returns 0, kAdapterNotFound, kFeatureUnsupported
/// or kBootSettingsUnreadable.
int GetAdapterBootDeviceInfo(SDMDevice* device, HBAParameters& parameters);

/// Whether the stored NVRAM has the port boot from SAN; false for null.
bool GetFCBootConfigInfo(SDMDevice* device);

/// Whether the port or another port of its adapter boots from SAN, so that its firmware must not be restarted;
/// false for null.
bool IsConfigureToBootFromSAN(SDMDevice* device);

/// Logs the boot fields.
void PrintStructBootParamsInfo(const SDMDevice* device, const HBAParameters& parameters);

/// Accepts every target id: returns 0.
int CheckBootTargetID(const SDMDevice* device, const SDMTarget* target, uint32_t targetId);

}  // namespace mgapi
