#include "esx-cli-plugin/commands/chip_family.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

namespace fcplugin {
namespace {

constexpr std::uint16_t kCorvanVendorId = 0x1077;
constexpr std::uint16_t kDellVendorId = 0x1028;

constexpr std::uint16_t k4GDevices[] = {0x2422, 0x2432, 0x5422, 0x5432};
constexpr std::uint16_t k8GDevices[] = {0x2532, 0x2533};
constexpr std::uint16_t kPewterDevices[] = {0x8001};
constexpr std::uint16_t kK4KDevices[] = {0x8021};
constexpr std::uint16_t kTundraFcDevices[] = {0x2031, 0x2831};
constexpr std::uint16_t kTundraCnaDevices[] = {0x8031, 0x8831};
constexpr std::uint16_t kFerruleDevices[] = {0x2261, 0x2A61, 0x2B61};
constexpr std::uint16_t kAnvilDevices[] = {0x2071, 0x2271, 0x2871, 0x2971};
constexpr std::uint16_t kVesperDevices[] = {0x2081, 0x2089, 0x2181, 0x2189, 0x2281, 0x2289, 0x2381, 0x2389};
constexpr std::uint16_t kDellSubsystems[] = {0x015B, 0x0167, 0x0191, 0x0192, 0x026F, 0x0290, 0x02A3, 0x02A4, 0x02A7,
                                             0x02A8, 0x02AB, 0x02AC, 0x02B5, 0x02B8, 0x02B9, 0x02F2, 0x02F3};

bool Holds(std::span<const std::uint16_t> ids, std::uint16_t id) { return std::ranges::find(ids, id) != ids.end(); }

bool IsOneOf(const MGAPI_CHIPPROPERTY& chip, std::span<const std::uint16_t> devices) {
    return chip.VendorID == kCorvanVendorId && Holds(devices, chip.DeviceID);
}

}  // namespace

bool Is4GAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, k4GDevices); }
bool Is8GAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, k8GDevices); }
bool IsPewterAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, kPewterDevices); }
bool IsK4KAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, kK4KDevices); }
bool IsTundraFCAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, kTundraFcDevices); }
bool IsTundraCNAAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, kTundraCnaDevices); }
bool IsFerruleAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, kFerruleDevices); }
bool IsAnvilAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, kAnvilDevices); }
bool IsVesperAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsOneOf(chip, kVesperDevices); }

bool IsTundraAdapter(const MGAPI_CHIPPROPERTY& chip) { return IsTundraFCAdapter(chip) || IsTundraCNAAdapter(chip); }

bool Is10GAdapter(const MGAPI_CHIPPROPERTY& chip) {
    return IsPewterAdapter(chip) || IsK4KAdapter(chip) || IsTundraCNAAdapter(chip);
}

bool IsDellAdapter(const MGAPI_CHIPPROPERTY& chip) {
    return chip.VendorID == kCorvanVendorId &&
           (chip.SubVendorID == kDellVendorId || Holds(kDellSubsystems, chip.SubSystemID));
}

bool IsFerruleOrLater(const MGAPI_CHIPPROPERTY& chip) {
    return IsFerruleAdapter(chip) || IsAnvilAdapter(chip) || IsVesperAdapter(chip);
}

bool IsTundraFCOrLater(const MGAPI_CHIPPROPERTY& chip) { return IsTundraFCAdapter(chip) || IsFerruleOrLater(chip); }

bool LacksFabricAssignment(const MGAPI_CHIPPROPERTY& chip) {
    return Is4GAdapter(chip) || Is8GAdapter(chip) || Is10GAdapter(chip);
}

}  // namespace fcplugin
