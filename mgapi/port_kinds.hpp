// How the management API classifies a port. It knows fewer device ids than the core, and clients see the difference.
#pragma once

#include <mgapi/model.h>

#include <optional>

#include "mgapi/core/chip_type.hpp"

namespace mgapi {

struct SDMDevice;

/// CORE_FCOE_CNA_TYPE for every id that is not known.
MGAPI_ADAPTER_TYPE GetAdapterFunctionType(MG_UINT32 deviceId);

/// CoreGetHCPType, except that 0x2881, 0x2981 and 0x2989 count as unknown.
ChipType GetHCPType(const SDMDevice* device);
/// 1 for 0x2422 and 0x2432, 2 for 0x5422 and 0x5432, else 0.
int GetHCP4GbType(const SDMDevice* device);
/// 0x2532 alone.
bool GetHCP8GbType(const SDMDevice* device);
bool GetHCP4GbOrNewerType(const SDMDevice* device);

/// The number of the physical port; for a virtual port, as its chip property has it.
MG_UINT8 GetPhyPortNumber(const SDMDevice& device);

/// The supported-speed mask to assume where the driver is too old to report one (Anvil, Ferrule, Vesper); else empty.
std::optional<MG_UINT8> DefaultSupportedSpeed(const SDMDevice& device);

/// The option word for reading the VPD on the I2C bus of a Heron card or a 16 Gb Marlin; empty for other adapters.
std::optional<uint16_t> I2cVpdOptions(const SDMDevice& device);

}  // namespace mgapi
