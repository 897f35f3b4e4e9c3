#include "mgapi/common/src/device/adapter_ids.hpp"

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::IdSet;
using support::IsAmong;
using namespace subsystem_vendor;

bool IsChip(const SDMDevice* device, IdSet deviceIds) {
    return device != nullptr && IsAmong(device->DeviceChipProperty.DeviceID, deviceIds);
}

bool HasSubsystemId(const SDMDevice* device, IdSet subsystemIds) {
    return device != nullptr && IsAmong(device->DeviceChipProperty.SubSystemID, subsystemIds);
}

/// The position, from 1, of the first test that holds; 0 when none does.
int FirstThatHolds(std::initializer_list<bool> tests) {
    int position = 0;
    for (const bool holds : tests) {
        ++position;
        if (holds) return position;
    }
    return 0;
}

bool IsK4KChip(uint16_t deviceId) { return IsAmong(deviceId, {{0x8020, 0x8023}}); }
bool IsTundraCnaChip(uint16_t deviceId) { return IsAmong(deviceId, {{0x8030, 0x8033}, 0x8831}); }
bool IsTundraChip(uint16_t deviceId) { return IsTundraCnaChip(deviceId) || IsAmong(deviceId, {0x2031, 0x2831}); }

}  // namespace

bool IsBoard(const SDMDevice* device, uint16_t subsystemVendorId, IdSet subsystemIds) {
    return HasSubsystemId(device, subsystemIds) && device->DeviceChipProperty.SubVendorID == subsystemVendorId;
}

int isStrandletAdapter(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    return FirstThatHolds({IsChip(device, {0x6312, 0x6322}), IsChip(device, {0x5422, 0x5432})});
}

bool isPCIExpressHBA(const SDMDevice* device) {
    return IsChip(device, {0x2031, 0x2061, 0x2071, 0x2081, 0x2089, 0x2171, 0x2181, 0x2189, 0x2261, 0x2271, 0x2281,
                           0x2289, 0x2371, 0x2381, 0x2431, 0x2432, 0x2532, 0x2533, 0x2871, 0x2881, 0x2971, 0x2981,
                           0x2989, 0x2A61, 0x2B61, 0x5432, 0x8001, 0x8021, 0x8031, 0x8041, 0x8044, 0x8432});
}

bool isFCoECNA(const SDMDevice* device) { return IsChip(device, {0x8000, 0x8001, 0x8021, 0x8031, 0x8041, 0x8044}); }
bool isPewterHBA(const SDMDevice* device) { return IsChip(device, {0x8000, 0x8001}); }
bool isK4KHBA(const SDMDevice* device) { return device != nullptr && IsK4KChip(device->DeviceChipProperty.DeviceID); }
bool isK4KAdapter(const AdapterEntry& entry) { return IsK4KChip(entry.DeviceID); }

bool isTundraHBA(const SDMDevice* device) {
    return device != nullptr && IsTundraChip(device->DeviceChipProperty.DeviceID);
}

bool isTundraAdapter(const AdapterEntry& entry) { return IsTundraChip(entry.DeviceID); }

bool isTundraCNA(const SDMDevice* device) {
    return device != nullptr && IsTundraCnaChip(device->DeviceChipProperty.DeviceID);
}

bool isSteppeHBA(const SDMDevice* device) { return IsChip(device, {0x8041, 0x8044}); }
bool isOpenPowerPCFerrule(const SDMDevice* device) { return IsChip(device, {0x2061}); }
bool isHCP2431(const SDMDevice* device) { return IsChip(device, {0x2431}); }
bool isSaffronHBA(const SDMDevice* device) { return IsChip(device, {0x8432}) && IsBoard(device, kCorvan, {0x010E}); }
bool isVesperHBA(const SDMDevice* /*device*/) { return false; }
bool isFCOeHBA(const SDMDevice* device) { return device != nullptr && device->isFcoeFunction(); }
bool isVirtualPortHBA(const SDMDevice* device) { return device != nullptr && device->isVirtual(); }
bool isAdapterLRType(const SDMDevice* device) { return CoreGetHCPType(device) >= kChipAnvil; }

bool isCNAWithLROptionEnable(const SDMDevice* device) {
    const ChipType chip = CoreGetHCPType(device);
    return chip == kChip2532 || chip == kChip8001 || chip == kChipTundraCna || chip >= kChipTundraFc;
}

uint16_t GetAdapterChipRevision(const SDMDevice* device) {
    return device != nullptr ? device->DeviceChipProperty.ChipType : 0;
}

// The id lists below are laid out by hand.
// clang-format off
bool isAnvil16GHBA(const SDMDevice* device) {
    if (IsChip(device, {0x2971}) &&
        IsBoard(device, kCorvan, {0x0296, 0x0298, 0x029D, 0x029F, 0x02A9, 0x02AA, 0x02D5, 0x02D6})) {
        return true;
    }
    return IsChip(device, {0x2071, 0x2171, 0x2271, 0x2371, 0x2971}) &&
           IsBoard(device, kCorvan, {0x0292, 0x0294, 0x0295, 0x0297, {0x02A2, 0x02A5}, 0x02A7, 0x02A8, 0x02C3, 0x02C6,
                                     0x02C8, 0x02D2, 0x02DC, 0x02E5, 0x0993, 0x0995});
}

bool isFerrule16GHBA(const SDMDevice* device) {
    if (IsChip(device, {0x2061})) return IsBoard(device, kCorvan, {0x02BF});
    if (IsChip(device, {0x2B61})) return IsBoard(device, kCorvan, {0x02D7});
    if (!IsChip(device, {0x2261})) return false;
    return IsBoard(device, kCorvan, {0x029B, 0x029C, 0x02A7, 0x02A8, {0x02AE, 0x02B1}, 0x02B4, 0x02B5, 0x02B7, 0x02B8,
                                     0x02C4, 0x02C5, 0x02C7, 0x02CA, 0x02CB, 0x02DE, 0x02DF, 0x02E7, 0x02F9, 0x02FA,
                                     0x0302, 0x0303, 0x0307, 0x0308}) ||
           IsBoard(device, kHpe, {0x00F9, 0x00FA, 0x02BC}) ||
           IsBoard(device, kH3c, {0x100D}) ||
           IsBoard(device, kHuawei, {0xDF23});
}

bool isMezzHBA(const SDMDevice* device) {
    return IsBoard(device, kCorvan, {{0x011A, 0x011C}, 0x0135, 0x0136, 0x0139, 0x0144, 0x014C, 0x014D, 0x0152, 0x0153,
                                     0x015B, {0x0165, 0x0168}, 0x0175, 0x0176, 0x017F, 0x0191, 0x0211, 0x0216, 0x0234,
                                     0x0240, 0x0255, 0x0259, 0x025D, 0x0261, 0x028B, 0x0297, 0x02B4, {0x02B7, 0x02B9},
                                     0x02BE}) ||
           IsBoard(device, kCompaq, {0x0102, 0x0105, 0x0109}) ||
           IsBoard(device, kDell, {0x0170, 0x018A, 0x045F, 0x1F64}) ||
           IsBoard(device, kHp, {0x1329, 0x1705, 0x1939, 0x3261, 0x336F, 0x3377, 0x337D, 0x337E, 0x338E}) ||
           IsBoard(device, kCisco, {0x0069, 0x0075}) ||
           IsBoard(device, kHpe, {0x022D, 0x02BC}) ||
           IsBoard(device, kH3c, {0x100D});
}

int isSUNHBA(const SDMDevice* device) {
    return FirstThatHolds({
        IsBoard(device, kCorvan, {{0x0106, 0x0108}, 0x010A, 0x010B, 0x011C, 0x0132, 0x0140, 0x0141, 0x0143, 0x0149,
                                  0x014B, 0x014E}),
        IsBoard(device, kCorvan, {0x0170, 0x0171, {0x0181, 0x0184}, {0x0189, 0x018C}}),
    });
}
// clang-format on

bool isAnvil32GHBA(const SDMDevice* device) {
    return IsChip(device, {0x2071, 0x2171, 0x2271, 0x2371, 0x2871, 0x2971}) && !isAnvil16GHBA(device);
}

bool isFerrule32GHBA(const SDMDevice* device) {
    return IsChip(device, {0x2061, 0x2261, 0x2A61}) && !isFerrule16GHBA(device);
}

int isAnvilHBA(const SDMDevice* device) { return FirstThatHolds({isAnvil16GHBA(device), isAnvil32GHBA(device)}); }
int isFerruleHBA(const SDMDevice* device) { return FirstThatHolds({isFerrule16GHBA(device), isFerrule32GHBA(device)}); }

bool isGraniteAdapter(const SDMDevice* device) { return IsBoard(device, kCompaq, {{0x0103, 0x0105}}); }

bool isEServerBladeCenterHBA(const SDMDevice* device) {
    return IsBoard(device, kCorvan, {0x0135, 0x0136, 0x014C, 0x014D, 0x0176, 0x017F, 0x027D, 0x02FB});
}

bool isDellBladeServerHBA(const SDMDevice* device) {
    return IsBoard(device, kDell, {0x0170, 0x018A}) || IsBoard(device, kCorvan, {{0x011A, 0x011C}, 0x0139, 0x015B});
}

bool isOspreyMezzHBA(const SDMDevice* device) { return IsBoard(device, kCorvan, {0x0255}) || isLagoonHBA(device); }
bool is16GN4FCOnlyHBA(const SDMDevice* device) { return isOspreyMezzHBA(device); }
bool isLagoonHBA(const SDMDevice* device) { return IsBoard(device, kHp, {0x1939}); }
bool isBasaltHBA(const SDMDevice* device) { return IsBoard(device, kHp, {0x8002}); }
bool isHeronHBA(const SDMDevice* device) { return IsBoard(device, kCorvan, {0x0175}); }
bool isVEM4GAdapter(const SDMDevice* device) { return IsBoard(device, kCorvan, {0x0139}); }
bool isDellGuadalupeHBA(const SDMDevice* device) { return IsBoard(device, kDell, {0x0170}); }
bool isMezz16GHBA(const SDMDevice* device) { return IsBoard(device, kCorvan, {0x02B8}); }
bool isMezz32GHBA(const SDMDevice* device) { return IsBoard(device, kCorvan, {0x02B9}); }
bool isIBM32GbHBA(const SDMDevice* device) { return IsBoard(device, kCorvan, {0x02ED}); }

bool isTargetModeEP(const SDMDevice* device) {
    return IsBoard(device, kCorvan, {0x02F9, 0x02FA, 0x0300, 0x0301, {0x030D, 0x030F}});
}

bool isVitesseEDCUpdateSupported(const SDMDevice* device) { return IsBoard(device, kCorvan, {0x0176}); }

bool isEDCUpdateSupported(const SDMDevice* device) {
    return isPewterHBA(device) && IsBoard(device, kCorvan, {{0x017B, 0x017E}, {0x0189, 0x018C}, 0x020D, 0x020E});
}

bool isBrocadeFeatureUnSupportedAdapters(const SDMDevice* device) {
    return IsBoard(device, kCorvan, {0x0240, 0x0255, 0x0261, 0x0297}) || isLagoonHBA(device);
}

bool CoreIsAdapterWithEncryption(const SDMDevice* device) {
    if (device == nullptr) return false;
    const CHIPPROPERTY& chip = device->DeviceChipProperty;
    CoreDebug("CoreIsAdapterWithEncryption: SSVID/SSDID=0x%04x/0x%04x DeviceHCP=0x%04x", chip.SubVendorID,
              chip.SubSystemID, chip.DeviceID);
    return IsBoard(device, kCorvan, {{0x02E8, 0x02ED}, 0x02EF, 0x02F1, 0x06C5, 0x06C6});
}

int isIBM8GMezzHBA(const SDMDevice* device) {
    return FirstThatHolds({
        HasSubsystemId(device, {0x0165}),
        IsBoard(device, kCorvan, {0x0166}),
        IsBoard(device, kCorvan, {0x0168}),
        IsBoard(device, kCorvan, {0x0176}),
        IsBoard(device, kCorvan, {0x017F}),
        IsBoard(device, kIbm, {0x03AF}),
        isHeronHBA(device),
    });
}

int hasSingleBIOSChip(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    return FirstThatHolds({
        IsBoard(device, kIbm, {0x027D, 0x02FB}) || IsBoard(device, kRlx, {0x0102}) ||
            IsBoard(device, kIntel, {0x34A0, 0x34BA}),
        isDellGuadalupeHBA(device) || IsBoard(device, kIntel, {0x34BC}),
        IsBoard(device, kCorvan, {{0x0134, 0x0136}, 0x0138, 0x0139, {0x013B, 0x013D}, {0x0140, 0x0148}}) ||
            IsBoard(device, kCompaq, {0x0109}) || IsBoard(device, kHp, {0x12D7, 0x1705, 0x7041}),
    });
}

int isSingleBIOSChipOEM(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    const bool listed = IsBoard(device, kIbm, {0x027D, 0x02FB}) || IsBoard(device, kDell, {0x0170, 0x018A}) ||
                        IsBoard(device, kFujitsu, {0x1051}) || IsBoard(device, kRlx, {0x0102}) ||
                        IsBoard(device, kIntel, {0x34BA});
    return listed ? kSingleBiosOemBoard : 0;
}

bool updateModelStrForSingleBIOSHBA(SDMDevice* device) {
    if (HasSubsystemId(device, {0x027D})) support::SetFieldText(device->DeviceNodeProperty.Model, "FCEC-2312");
    return HasSubsystemId(device, {0x027D, 0x02FB, 0x1051, 0x34BA});
}

int UpdateModelStringForBladeServer(std::string& model) {
    const auto has = [&model](std::string_view part) { return model.find(part) != std::string::npos; };
    if ((has("IBM") || has("FCEC") || has("FCI/O-CARD2Gb/s")) && !has("-2312")) model += "-2312";
    return kSuccess;
}

int UpdateHBAVersionForOEM(SDMDevice* device) {
    constexpr size_t kVersionParts = 3;
    if (device == nullptr) return kAdapterNotFound;
    if (!isDellGuadalupeHBA(device) || device->pciFunction() != 0) return kSuccess;

    const SDMDevice* sibling = FindFirst(GetMyDeviceList(), [device](const SDMDevice& other) {
        return other.pciBus() == device->pciBus() && other.pciDevice() == device->pciDevice() &&
               other.pciFunction() == 1;
    });
    if (sibling == nullptr) return kSuccess;

    TcliDebug("Updating BIOS version on HBA (port %d %s wwpn %s...", GetPortIndex(device), device->model().c_str(),
              device->portWwn().text().c_str());
    DEVICENODEPROPERTY& node = device->DeviceNodeProperty;
    support::SetFieldText(node.OptionRomVersion, CleanStr(sibling->optionRomVersion()));
    support::CopyBytes(node.BIFwVersion, {sibling->DeviceNodeProperty.BIFwVersion, kVersionParts});
    return kSuccess;
}

}  // namespace mgapi
