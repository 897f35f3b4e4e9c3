// Finding a port in the local device list, and sorting ports by driver and chip model.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;

// Null when there is none. While bCobaltDevice is set, only FCoE engines are found.
SDMDevice* FindDeviceInDeviceListByDeviceNumber(uint32_t number);
SDMDevice* FindDeviceInDeviceListByDeviceWWPN(const support::Wwn& wwpn);

bool isCVCDriver(const SDMDevice* device);
bool isCVADriver(const SDMDevice* device);
/// Whether the driver version holds the sub-type; from ESXi 5.5 on every driver counts as "vmw".
bool isCurrDriverType(const SDMDevice* device, const char* subType);
/// By the kernel's release: 0 before 5.0, 1 before 5.5, 2 before 6.0, else 3.
int _IsESX5OrAbove();

/// Judges by the device, or by the chip's name when it is null.
bool is1MBOptionROMUpdateSupport(const SDMDevice* device, std::string_view chipName);
/// 1 to 5 for 0x2422, 0x5422, 0x2432, 0x5432 and 0x8432, else 0.
int GetSpecificHCP4GbType(const SDMDevice* device);
/// 0 for 0x2200, 1 for 0x2300, 0x2310 and 0x2312, 2 for 0x6312, 3 for 0x2322, 4 for 0x6322, else -1.
int FindWhichHCP2GType(const SDMDevice* device);

/// The classes that decide how an adapter's flash is updated.
enum AdapterClass : int {
    kClassNoDevice = -1,
    kClassOther = 0,
    kClass24xx = 1,  // and the IBM 8 Gb mezzanine cards
    kClass54xx = 2,
    kClass8432 = 3,
    kClass25xx = 4,
    kClass8001 = 5,
    kClassK4K = 6,
    kClassTundraCna = 7,
    kClassTundraFc = 8,
    kClassAnvil = 9,
    kClassSteppe = 10,
    kClassVesper = 11,
};
AdapterClass Get4GbAnd8GbHCPType(const SDMDevice* device);

/// The port's number on its adapter, from 1, which is also stored in its record of the local list; 0 for null.
int SetHBAHardwarePortNumber(const SDMDevice* device);

/// Does nothing.
void DummyFunction();

}  // namespace mgapi
