#include "mgapi/common/src/util/lookup.hpp"

#include <sys/utsname.h>

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/core/chip_table.hpp"
#include "mgapi/core/log.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// Answers of _IsESX5OrAbove.
constexpr int kBeforeEsx50 = 0;
constexpr int kEsx50 = 1;
constexpr int kEsx55 = 2;
constexpr int kEsx60OrLater = 3;

constexpr char kVmwareDriver[] = "vmw";

template <typename Test>
SDMDevice* FindLocalDevice(Test test) {
    return FindFirst(GetMyDeviceList(), [&test](const SDMDevice& device) {
        return test(device) && (bCobaltDevice == 0 || device.isFcoeFunction());
    });
}

bool DriverVersionHolds(const SDMDevice* device, std::string_view text) {
    return device != nullptr && device->driverVersion().find(text) != std::string::npos;
}

/// The release's non-empty '.'-separated field of that index; empty when it has fewer.
std::string_view ReleaseField(std::string_view release, size_t index) {
    std::string_view found;
    size_t field = 0;
    support::ForEachToken(release, ".", [&](std::string_view text) {
        if (field++ != index) return true;
        found = text;
        return false;
    });
    return found;
}

int EsxGeneration(std::string_view release) {
    const auto number = [release](size_t index, const char* label) {
        const std::string field(ReleaseField(release, index));
        TcliDebug("Inside IsESX5OrAbove %s = %s", label, field.c_str());
        return LeadingInteger(field);
    };
    const int major = number(0, "pch");
    if (major != 5) return major > 5 ? kEsx60OrLater : kBeforeEsx50;
    return number(1, "pch2") < 5 ? kEsx50 : kEsx55;
}

}  // namespace

SDMDevice* FindDeviceInDeviceListByDeviceNumber(uint32_t number) {
    return FindLocalDevice([number](const SDMDevice& device) { return device.DeviceNumber == number; });
}

SDMDevice* FindDeviceInDeviceListByDeviceWWPN(const support::Wwn& wwpn) {
    return FindLocalDevice([&wwpn](const SDMDevice& device) { return device.portWwn() == wwpn; });
}

bool isCVCDriver(const SDMDevice* device) {
    const bool answer = DriverVersionHolds(device, "cvc");
    TcliDebug("isCVCDriver: bCVCDriver=%d", answer);
    return answer;
}

bool isCVADriver(const SDMDevice* device) {
    const bool answer = DriverVersionHolds(device, "cva");
    TcliDebug("isCVADriver: bCVADriver=%d", answer);
    return answer;
}

bool isCurrDriverType(const SDMDevice* device, const char* subType) {
    if (device == nullptr || subType == nullptr) return false;
    if (DriverVersionHolds(device, subType)) return true;

    TcliDebug("Inside isCurrDriverType drvSubType = %s, VMWARE2_STR = %s", subType, kVmwareDriver);
    const int generation = _IsESX5OrAbove();
    TcliDebug("Inside isCurrDriverType IsESX5OrAbove = %d", generation);
    if (std::string_view(subType) != kVmwareDriver || generation < kEsx55) return false;
    TcliDebug("Inside isCurrDriverType returning true");
    return true;
}

int _IsESX5OrAbove() {
    utsname host{};
    if (uname(&host) != 0) return kBeforeEsx50;
    TcliDebug("Inside IsESX5OrAbove buf = %s", host.release);
    const int generation = EsxGeneration(host.release);
    if (generation != kBeforeEsx50) TcliDebug("Inside IsESX5OrAbove returning %d", generation);
    return generation;
}

bool is1MBOptionROMUpdateSupport(const SDMDevice* device, std::string_view chipName) {
    if (device != nullptr) return (ChipOf(device).traits & chip_trait::kSmallOptionRom) == 0;
    constexpr std::string_view kNames[] = {"2322", "2322S", "2422", "2432", "6322", "5422", "5432"};
    return std::find(std::begin(kNames), std::end(kNames), support::ToUpper(chipName)) != std::end(kNames);
}

int GetSpecificHCP4GbType(const SDMDevice* device) { return ChipOf(device).model4Gb; }

int FindWhichHCP2GType(const SDMDevice* device) { return ChipOf(device).group2Gb; }

AdapterClass Get4GbAnd8GbHCPType(const SDMDevice* device) {
    if (device == nullptr) return kClassNoDevice;
    switch (CoreGetHCPType(device)) {
        case kChip2422:
        case kChip2432: return kClass24xx;
        case kChip5422:
        case kChip5432: return kClass54xx;
        case kChip8432: return kClass8432;
        case kChip2532: return isIBM8GMezzHBA(device) == 1 ? kClass24xx : kClass25xx;
        case kChip8001: return kClass8001;
        case kChipK4K: return kClassK4K;
        case kChipTundraCna: return kClassTundraCna;
        case kChipTundraFc: return kClassTundraFc;
        case kChipAnvil: return kClassAnvil;
        case kChipSteppe: return kClassSteppe;
        case kChipVesper: return kClassVesper;
        default: return kClassOther;
    }
}

int SetHBAHardwarePortNumber(const SDMDevice* device) {
    if (device == nullptr) return 0;
    // The adapter's ports by the one rule of every all-ports walk: serial numbers compared without regard to case,
    // and a port without one an adapter of its own, so that ports of adapters whose serial numbers cannot be read are
    // not numbered as one adapter.
    const std::vector<SDMDevice*> adapter = PortsOfAdapter(*device);
    const std::string wwpn = WwpnText(*device);
    int number = 0;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (isVirtualPortHBA(&port)) {
            port.DeviceFlashSequenceNumber = port.DeviceNodeProperty.NumberOfPorts;
            continue;
        }
        if (std::ranges::find(adapter, &port) == adapter.end()) continue;
        if (port.isPhysical()) ++number;
        if (port.hasNamesOf(*device)) {
            port.DeviceFlashSequenceNumber = number;
            if (isK4KHBA(&port) || isTundraHBA(&port)) {
                TcliDebug("SetHBAHardwarePortNumber: *Port %d: %s", number, wwpn.c_str());
            }
            break;
        }
    }
    TcliDebug("SetHBAHardwarePortNumber: Port %d: %s", number, wwpn.c_str());
    return number;
}

void DummyFunction() {}

}  // namespace mgapi
