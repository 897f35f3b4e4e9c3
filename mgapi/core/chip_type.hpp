// What kind of chip a port has and what its driver can do. A test answers 0 or false for a null port.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

/// Callers compare these by range, so the numbering is part of the interface.
enum ChipType : int {
    kChip2100 = 0,
    kChip2200 = 1,
    kChip2300 = 2,
    kChip2310 = 3,
    kChip2312 = 4,
    kChip2322 = 5,
    kChip6312 = 6,
    kChip6322 = 7,
    kChip5422 = 8,  // the first with 512 bytes of NVRAM
    kChip5432 = 9,
    kChip2422 = 10,
    kChip2432 = 11,
    kChip2532 = 12,  // and every device id that is not listed
    kChip8432 = 13,
    kChip8000 = 14,
    kChip8001 = 15,
    kChipK4KNic = 16,
    kChipK4K = 17,
    kChipK4KIscsi = 18,
    kChip8023 = 19,
    kChipTundraNic = 20,
    kChipTundraCna = 21,
    kChipTundraIscsi = 22,
    kChip8033 = 23,
    kChipTundraFc = 24,
    kChipAnvil = 25,  // and Ferrule
    kChipSteppe = 26,
    kChipVesper = 27,
};

/// The chip type of a PCI device id.
ChipType ChipTypeOfDeviceId(uint16_t deviceId);
ChipType CoreGetHCPType(const SDMDevice* port);

/// 1 for 0x2422 and 0x2432, 2 for 0x5422 and 0x5432, else 0.
int CoreGetHCP4GbType(const SDMDevice* port);
bool CoreGetHCP8GbType(const SDMDevice* port);
bool CoreGetHCP16GbType(const SDMDevice* port);
bool CoreGetHCP32GbType(const SDMDevice* port);
bool CoreGetHCP64GbType(const SDMDevice* port);
/// 1 to 10 for the converged functions 0x8000 to 0x8033, else 0.
int CoreGetHCP80xxType(const SDMDevice* port);
/// Whether the port belongs to a converged adapter.
bool CoreGetCNAType(const SDMDevice* port);
/// Whether the port is a 16 Gb Marlin, which only the second subsystem ids in its NVRAM tell.
bool CoreGetHCP16GbMarlinType(const SDMDevice* port);

bool CoreIsK4K(const SDMDevice* port);
bool CoreIsTundra(const SDMDevice* port);
bool CoreIsTunstep(const SDMDevice* port);
bool CoreIsSteppe(const SDMDevice* port);
bool CoreIsFerrule(const SDMDevice* port);
/// Ferrule counts as Anvil.
bool CoreIsAnvil(const SDMDevice* port);
bool CoreIsVesper(const SDMDevice* port);

bool CoreIsDriverWithSanCongMgmtSupport(const SDMDevice* port);
bool CoreIsDriverWithSanCongMgmtV2Support(const SDMDevice* port);
bool CoreIsDriverWithSanCongMgmtProfileSupport(const SDMDevice* port);
bool CoreIsDriverWithLockdownSupport(const SDMDevice* port);
/// The port's congestion-management fabric connection flags, read afresh; 0 when they cannot be read.
uint8_t CoreGetSanCongMgmtFabricConnectionMode(const SDMDevice* port);

}  // namespace mgapi
