// What an adapter is, told by its PCI device id and its subsystem ids; never by its model text.
// A null device gives false or 0 unless a comment says otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/core/device.hpp"
#include "support/id_set.hpp"

namespace mgapi {

struct AdapterEntry;

// ---- Chip families

/// 1 for the 2 Gb chips, 2 for the 4 Gb chips; 8 for null.
int isStrandletAdapter(const SDMDevice* device);
bool isPCIExpressHBA(const SDMDevice* device);
bool isFCoECNA(const SDMDevice* device);
bool isPewterHBA(const SDMDevice* device);
bool isK4KHBA(const SDMDevice* device);
bool isK4KAdapter(const AdapterEntry& entry);
bool isTundraHBA(const SDMDevice* device);
bool isTundraAdapter(const AdapterEntry& entry);
bool isTundraCNA(const SDMDevice* device);
bool isSteppeHBA(const SDMDevice* device);
bool isOpenPowerPCFerrule(const SDMDevice* device);
bool isHCP2431(const SDMDevice* device);
bool isSaffronHBA(const SDMDevice* device);
/// Always false; CoreIsVesper is the test for that family.
bool isVesperHBA(const SDMDevice* device);
bool isFCOeHBA(const SDMDevice* device);
bool isVirtualPortHBA(const SDMDevice* device);
bool isAdapterLRType(const SDMDevice* device);
bool isCNAWithLROptionEnable(const SDMDevice* device);
uint16_t GetAdapterChipRevision(const SDMDevice* device);

bool isAnvil16GHBA(const SDMDevice* device);
bool isAnvil32GHBA(const SDMDevice* device);
bool isFerrule16GHBA(const SDMDevice* device);
bool isFerrule32GHBA(const SDMDevice* device);
/// 1 for the family's 16 Gb boards, 2 for its 32 Gb boards.
int isAnvilHBA(const SDMDevice* device);
int isFerruleHBA(const SDMDevice* device);

// ---- Boards

namespace subsystem_vendor {
inline constexpr uint16_t kCompaq = 0x0E11;
inline constexpr uint16_t kIbm = 0x1014;
inline constexpr uint16_t kDell = 0x1028;
inline constexpr uint16_t kHp = 0x103C;
inline constexpr uint16_t kCorvan = 0x1077;
inline constexpr uint16_t kCisco = 0x1137;
inline constexpr uint16_t kHpe = 0x1590;
inline constexpr uint16_t kFujitsu = 0x1734;
inline constexpr uint16_t kRlx = 0x1749;
inline constexpr uint16_t kH3c = 0x193D;
inline constexpr uint16_t kHuawei = 0x19E5;
inline constexpr uint16_t kIntel = 0x8086;
}  // namespace subsystem_vendor

/// Whether the port has that subsystem vendor and one of the subsystem device ids.
bool IsBoard(const SDMDevice* device, uint16_t subsystemVendorId, support::IdSet subsystemIds);

bool isGraniteAdapter(const SDMDevice* device);
bool isEServerBladeCenterHBA(const SDMDevice* device);
bool isDellBladeServerHBA(const SDMDevice* device);
bool isOspreyMezzHBA(const SDMDevice* device);
bool is16GN4FCOnlyHBA(const SDMDevice* device);
bool isLagoonHBA(const SDMDevice* device);
bool isBasaltHBA(const SDMDevice* device);
bool isHeronHBA(const SDMDevice* device);
bool isVEM4GAdapter(const SDMDevice* device);
bool isDellGuadalupeHBA(const SDMDevice* device);
bool isMezz16GHBA(const SDMDevice* device);
bool isMezz32GHBA(const SDMDevice* device);
bool isIBM32GbHBA(const SDMDevice* device);
bool isTargetModeEP(const SDMDevice* device);
bool isVitesseEDCUpdateSupported(const SDMDevice* device);
bool isEDCUpdateSupported(const SDMDevice* device);
bool isBrocadeFeatureUnSupportedAdapters(const SDMDevice* device);
bool isMezzHBA(const SDMDevice* device);
bool CoreIsAdapterWithEncryption(const SDMDevice* device);
/// 1 for the 2 Gb and 4 Gb boards, 2 for the 8 Gb boards.
int isSUNHBA(const SDMDevice* device);
/// Which of the seven boards, from 1.
int isIBM8GMezzHBA(const SDMDevice* device);

// ---- Boards whose ports share one BIOS chip

/// 1 when it is written through the first port, 2 through the second, 3 on the 4 Gb boards, else 0; 8 for null.
int hasSingleBIOSChip(const SDMDevice* device);

inline constexpr int kSingleBiosOemBoard = 12;
/// kSingleBiosOemBoard or 0; 8 for null.
int isSingleBIOSChipOEM(const SDMDevice* device);

/// Whether it is one of the blade boards; one of them has its model text corrected.
bool updateModelStrForSingleBIOSHBA(SDMDevice* device);

/// Appends "-2312" to the model texts of blade boards that lack it; returns 0.
int UpdateModelStringForBladeServer(std::string& model);

/// Gives function 0 of a Dell riser the boot-code versions that only function 1 reports. Returns 0; 8 for null.
int UpdateHBAVersionForOEM(SDMDevice* device);

// ---- Ports of an adapter, from the local device list (adapter_ports.cpp)

/// Whether the adapter has more than one record.
bool QueryHBAType(const SDMDevice* device);

/// The adapter's records that are not virtual ports.
int GetNumberOfPortsOnThisHBA(const SDMDevice* device);

/// The port's position on a two-port OEM board, 0 or 1; -1 when it is not in the list.
int GetPortIndexOEM(const SDMDevice* device);
int GetNumberOfPortsOEMHBA(const SDMDevice* device);

/// The physical port number by PCI function; -1 for null.
int GetAdapterPciPhysicalPortNumber(const SDMDevice* device);

/// Whether a flash update goes through a port. "AllPorts" classes are given when every port is to be updated.
namespace update_class {
inline constexpr int kFirstPort = 1;
inline constexpr int kSecondPort = 2;
inline constexpr int kOddPortAllPorts = 3;
inline constexpr int kEvenPort = 4;
inline constexpr int kItaniumHost = 5;
inline constexpr int kUnsupported = 6;
inline constexpr int kFcoeFunction = 7;
inline constexpr int kSecondPortAllPorts = 8;
inline constexpr int kEvenPortAllPorts = 9;
inline constexpr int kOddPort = 10;
}  // namespace update_class

/// The port's update class; kUnsupported for null. The first also refuses adapters that are not enabled.
int CheckAdapterFlashUpdateStatus(const SDMDevice* device, bool enableAllPorts);
int CheckPortUpdateOption(const SDMDevice* device, bool enableAllPorts);

// ---- Texts (adapter_texts.cpp)

/// The PCI device id as four hexadecimal digits. Returns 0; 9 for null.
int GetHardwareType(const SDMDevice* device, std::string& text);

/// The PCI device id in hexadecimal, "2322S" for the Dell riser; empty for null.
std::string GetAdapterType(const SDMDevice* device);

/// A description of the chip.
std::string GetHCPModelName(uint16_t pciDeviceId);

/// QoS settings in square brackets.
const char* GetAdapterQoSType(int16_t type);
std::string GetAdapterQoSValue(int16_t type, int16_t bandwidthType, int16_t value, uint32_t portSpeed);
const char* GetAdapterLock(int16_t locked);
const char* GetAdapterEnable(int16_t enabled);

}  // namespace mgapi
