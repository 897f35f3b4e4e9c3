// The records of the device model: an adapter port, the targets seen through it and their LUNs.
//
// Two lists hold SDMDevice records. The core database (device_database.hpp) owns the driver handles. The local
// list (common/src/device/device_list.hpp), which almost everything works on, holds copies of them. A copy shares
// its source's targets, so a change to a target or LUN is seen through both; every other field is the copy's own.
// Devices, targets and LUNs keep their addresses until their list is rebuilt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>

#include <cvsdm/sd_api.h>

#include "support/wwn.hpp"

namespace mgapi {

/// A Fibre Channel address: domain, area, port.
using PortId = std::array<uint8_t, 3>;

/// The address that a driver's record keeps in the first three bytes of a 4-byte field.
inline PortId PortIdOf(const uint8_t (&field)[4]) { return {field[0], field[1], field[2]}; }

using EDIFPORTENTRY = SECUREPORTENTRY;

/// The value of a LUN's capacity and OS fields when they are not known.
inline constexpr uint32_t kLunValueUnknown = 0xFEFEFEFE;

/// Bits of SDMLun::LunData and LunNewData.
namespace lun_data {
inline constexpr uint8_t kPreferredPath = 0x40;
inline constexpr uint8_t kVisible = 0x80;
}  // namespace lun_data

struct SDMLun {
    uint16_t LunID = 0;
    uint8_t LunData = 0;     ///< the configuration byte in force
    uint8_t LunNewData = 0;  ///< the pending one
    uint8_t LunHasPhysicalPath = 0;
    uint8_t LunPhysicalPath = 0;
    std::array<uint8_t, 8> LunInquiryHeader{};
    std::array<uint8_t, 8> LunVendorID{};
    std::array<uint8_t, 16> LunProductID{};
    std::array<uint8_t, 4> LunRevision{};
    uint8_t LunIsCurrentPath = 0;
    std::array<uint8_t, 32> WWULN{};
    uint8_t LunWWULNSize = 0;
    uint64_t LunMaxLogicalBlockAddress = 0;
    uint32_t LunBytesPerBlock = 0;
    uint32_t LunOSSDeviceNumber = 0;
    std::string LunOSSDeviceName;
    uint32_t LunOSSRaidType = 0;
    uint32_t LunOSSNumberOfPartitions = 0;
    int32_t LunOnPassivePath = 0;
};

using SDMLunList = std::deque<SDMLun>;

/// Bits of SDMTarget::TargetMultipathControl and TargetNewMultipathControl.
namespace multipath {
inline constexpr uint8_t kAddressByPortName = 0x10;
inline constexpr uint8_t kUnconfigured = 0x40;
inline constexpr uint8_t kHidden = 0x80;
}  // namespace multipath

/// Bits of SDMTarget::TargetAgentFlags.
namespace agent_flags {
/// Known only from the fabric or loop port database. The control bytes mark "unconfigured" with
/// multipath::kUnconfigured.
inline constexpr uint16_t kPortDatabaseOnly = 0x01;
inline constexpr uint16_t kConfigured = 0x02;
inline constexpr uint16_t kLunDataAssigned = 0x10;
inline constexpr uint16_t kLunDataPending = 0x40;  ///< LunNewData is to be stored
}  // namespace agent_flags

/// Bits of SDMTarget::TargetFlags and of a port database entry's DeviceFlags.
namespace target_flags {
inline constexpr uint32_t kReady = 0x001;
inline constexpr uint32_t kNvme = SD_DEVICE_FLAG_NVME;
}  // namespace target_flags

/// Bits of SDMTarget::TargetAbilityFlags.
namespace target_ability {
inline constexpr uint32_t kDeviceIdentificationPage = 0x40000000;
inline constexpr uint32_t kDiscovered = 0x80000000;
}  // namespace target_ability

/// SDMTarget::TargetBindFlags of a target that saved configurations leave out.
inline constexpr uint32_t kTargetUnbound = 1;

/// Values of SDMTarget::TargetType, otherwise any SCSI peripheral device type.
inline constexpr uint32_t kTargetTypeDisk = 0;
inline constexpr uint32_t kTargetTypeArrayController = 12;
inline constexpr uint32_t kTargetTypeUnknown = 999;

struct SDMTarget {
    DISCTARGETPROPERTY DiscTargetProperty{};
    std::array<uint8_t, 8> TargetInquiryHeader{};
    std::array<uint8_t, 8> TargetVendorID{};  ///< like the next two: "N/A" until an INQUIRY succeeds
    std::array<uint8_t, 16> TargetProductID{};
    std::array<uint8_t, 4> TargetRevision{};
    uint8_t TargetMultipathControl = 0;
    uint8_t TargetNewMultipathControl = 0;
    uint16_t TargetAgentFlags = 0;
    uint32_t TargetFlags = 0;
    uint32_t TargetBindFlags = 0;
    uint16_t TargetLoopID = 0;
    uint16_t TargetBaseLunNumber = 0;
    uint32_t TargetAbilityFlags = 0;
    uint32_t TargetWWULNOffset = 0;
    uint16_t lunNumberForInquiry = 0;  ///< the last LUN that was ready
    SDMLunList LunList;
    uint32_t TargetType = kTargetTypeUnknown;
    uint32_t BeaconControlFlags = 0;  ///< the persisted beacon state, 1 when on
    uint32_t TargetSerialOffset = 0;
    std::array<uint8_t, 64> SerialNumber{};
    uint32_t SerialSize = 0;
    EDIFPORTENTRY TargetSecurePortInfo{};

    [[nodiscard]] support::Wwn nodeWwn() const;
    [[nodiscard]] support::Wwn portWwn() const;
    [[nodiscard]] PortId portId() const;

    /// The INQUIRY texts as sent, padding included, up to a NUL.
    [[nodiscard]] std::string vendor() const;
    [[nodiscard]] std::string product() const;
    [[nodiscard]] std::string revision() const;

    /// Configured, and it answered the readiness probe.
    [[nodiscard]] bool isOnline() const {
        return (TargetAgentFlags & agent_flags::kConfigured) != 0 && (TargetFlags & target_flags::kReady) != 0;
    }
    [[nodiscard]] bool isNvme() const { return (TargetFlags & target_flags::kNvme) != 0; }

    /// The address of one of its LUNs for pass-through calls, by port WWN.
    [[nodiscard]] DESTINATIONADDRESS address(uint16_t lun = 0) const;
};

/// The targets of a port. Copies of the list are views of the same targets, which live as long as any copy does.
class SDMTargetList {
public:
    SDMTargetList() = default;
    // Declared so that a move copies too, and no list is ever left without its storage.
    SDMTargetList(const SDMTargetList&) = default;
    SDMTargetList& operator=(const SDMTargetList&) = default;

    [[nodiscard]] auto begin() { return targets_->begin(); }
    [[nodiscard]] auto end() { return targets_->end(); }
    [[nodiscard]] auto begin() const { return targets_->cbegin(); }
    [[nodiscard]] auto end() const { return targets_->cend(); }
    [[nodiscard]] size_t size() const { return targets_->size(); }
    [[nodiscard]] bool empty() const { return targets_->empty(); }
    SDMTarget& operator[](size_t index) { return (*targets_)[index]; }
    const SDMTarget& operator[](size_t index) const { return (*targets_)[index]; }

    SDMTarget& append(SDMTarget target) { return targets_->emplace_back(std::move(target)); }

private:
    std::shared_ptr<std::deque<SDMTarget>> targets_ = std::make_shared<std::deque<SDMTarget>>();
};

/// Bits of SDMDevice::DeviceStatus.
namespace device_status {
inline constexpr int32_t kLinkDown = 0x1;
inline constexpr int32_t kLipOccurred = 0x4;
inline constexpr int32_t kLinkUp = 0x8;
inline constexpr int32_t kTargetChange = 0x10;
inline constexpr int32_t kSfpNotPresent = 0x20;
inline constexpr int32_t kSfpMismatch4Gb = 0x40;
inline constexpr int32_t kSfpMismatch8Gb = 0x80;
inline constexpr int32_t kSfpFault = 0x100;
inline constexpr int32_t kDiagnosticPort = 0x200;
inline constexpr int32_t kLinkDownAnnounced = 0x1000;
inline constexpr int32_t kChangeAnnounced = 0x8000;
inline constexpr int32_t kFecActive = 0x10000;
}  // namespace device_status

/// Bits of SDMDevice::DeviceAbilityFlags.
namespace device_ability {
inline constexpr uint32_t kLunFailover = 0x04000000;
inline constexpr uint32_t kTargetFailover = 0x08000000;
inline constexpr uint32_t kAenEnabled = 0x80000000;
}  // namespace device_ability

/// Values of DeviceNodeProperty.InterfaceType.
namespace interface_type {
inline constexpr uint16_t kPhysical = SD_INTERFACE_PHYSICAL;
inline constexpr uint16_t kVirtual = SD_INTERFACE_VIRTUAL;
inline constexpr uint16_t kFcoe = 4;
}  // namespace interface_type

/// Values of DevicePortProperty.LinkState1.
namespace link_state1 {
inline constexpr uint16_t kDiagnosticPort = 2;
inline constexpr uint16_t kLinkUp = 3;
}  // namespace link_state1

/// Values of DevicePortProperty.LinkState2, which tells about the transceiver.
namespace sfp_state {
inline constexpr uint16_t kNotApplicable = 0;
inline constexpr uint16_t kNotPresent = 1;
inline constexpr uint16_t kPresent4Gb = 2;
inline constexpr uint16_t kPresent8Gb = 3;
inline constexpr uint16_t kMismatch4Gb = 4;
inline constexpr uint16_t kMismatch8Gb = 5;
inline constexpr uint16_t kFault = 6;
inline constexpr uint16_t kPresent16Gb = 7;
inline constexpr uint16_t kPresent32Gb = 8;
inline constexpr uint16_t kPresent64Gb = 9;
}  // namespace sfp_state

/// DevicePortProperty.LinkState3: which fault, when LinkState2 is sfp_state::kFault; else a word of flags.
namespace link_state3 {
inline constexpr uint16_t kSfpVendorRejected = 1;
inline constexpr uint16_t kSfpSpeedRejected = 2;
inline constexpr uint16_t kSfpAccessError = 3;
inline constexpr uint16_t kFecActive = 0x8000;
}  // namespace link_state3

/// The port selector of the SD calls: a handle stands for one port.
inline constexpr uint16_t kOnlyPort = 0;

using NvramImage = std::array<uint8_t, 512>;

/// Which of a port's two cached NVRAM images a routine works on.
enum NVRAMUPDATETYPE { INITIAL_MODE = 0, CURRENT_MODE = 1 };

/// One adapter port: physical, virtual, or an FCoE function.
struct SDMDevice {
    int32_t DeviceStatus = 0;
    int DeviceHandle = 0;
    uint32_t DeviceNumber = 0;  ///< the driver instance
    CHIPPROPERTY DeviceChipProperty{};
    DRIVERPROPERTY DeviceDriverProperty{};
    DEVICENODEPROPERTY DeviceNodeProperty{};
    DEVICEPORTPROPERTY DevicePortProperty{};
    STATISTICS DeviceStatistics{};
    uint32_t LastIOCount = 0;
    uint32_t LastMegabyteCount = 0;
    uint32_t LastPollTime = 0;
    int32_t DeviceFlashSequenceNumber = 0;  ///< in the local list: the physical port number, from 1
    int32_t DeviceNVRAMSequenceNumber = 0;
    int32_t DeviceVPDSequenceNumber = 0;
    int32_t DeviceLBSequenceNumber = 0;
    NvramImage DeviceInitialNVRAM{};
    NvramImage DeviceCurrentNVRAM{};
    uint32_t DeviceAbilityFlags = 0;
    SDMTargetList TargetList;
    uint32_t BeaconControlFlags = 0;
    uint32_t QoS = 0;
    uint32_t QoSType = 0;
    uint8_t ImageSetUpdatingInProgress = 0;
    uint8_t FlashUpdateInProgress = 0;
    uint64_t nFlashCapabilities = 0;
    int32_t nFlashUpdateToken = 0;

    [[nodiscard]] support::Wwn nodeWwn() const;
    [[nodiscard]] support::Wwn portWwn() const;
    [[nodiscard]] PortId portId() const;

    /// Texts of the node property, safe also when the driver filled a field to its last byte.
    [[nodiscard]] std::string model() const;
    [[nodiscard]] std::string driverVersion() const;
    [[nodiscard]] std::string firmwareVersion() const;
    [[nodiscard]] std::string optionRomVersion() const;

    [[nodiscard]] uint8_t pciBus() const { return static_cast<uint8_t>(DeviceChipProperty.PciBusNumber); }
    [[nodiscard]] uint8_t pciDevice() const { return (DeviceChipProperty.PciSlotNumber >> 3) & 0x1F; }
    [[nodiscard]] uint8_t pciFunction() const { return DeviceChipProperty.PciSlotNumber & 0x7; }

    [[nodiscard]] bool isPhysical() const { return DeviceNodeProperty.InterfaceType == interface_type::kPhysical; }
    [[nodiscard]] bool isVirtual() const { return DeviceNodeProperty.InterfaceType == interface_type::kVirtual; }
    [[nodiscard]] bool isFcoeFunction() const { return DeviceNodeProperty.InterfaceType == interface_type::kFcoe; }

    [[nodiscard]] NvramImage& nvram(NVRAMUPDATETYPE mode) {
        return mode == INITIAL_MODE ? DeviceInitialNVRAM : DeviceCurrentNVRAM;
    }

    /// Equal node and port WWNs, which is how the layers above the core database identify a port.
    [[nodiscard]] bool hasNamesOf(const SDMDevice& other) const;
};

using SDMDeviceList = std::list<SDMDevice>;

/// The core's identity rule for two devices or two targets: equal node WWN, port WWN and port ID.
template <typename Port>
[[nodiscard]] bool IsSamePort(const Port& a, const Port& b) {
    return a.portWwn() == b.portWwn() && a.nodeWwn() == b.nodeWwn() && a.portId() == b.portId();
}

/// The address of the first record of a list that passes the test, or null.
template <typename List, typename Test>
[[nodiscard]] auto FindFirst(List& list, Test test) -> decltype(&*std::begin(list)) {
    for (auto& record : list) {
        if (test(record)) return &record;
    }
    return nullptr;
}

}  // namespace mgapi
