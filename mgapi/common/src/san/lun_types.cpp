/*
 * Describes a LUN by the first byte of its inquiry data and looks up its persistent name through
 * the SD library. The low five bits of that byte are the device type, so a raw byte goes through
 * getDeviceType before it can pick a text.
 */
#include "mgapi/common/src/san/lun_types.hpp"

#include <array>

#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr uint8_t kArrayController = 12;
constexpr size_t kUdevNameSize = 253;

// The device type is the index, so the order is fixed and even obsolete codes keep an entry.
constexpr const char* kTypeTexts[] = {
    "SBC-2 Direct access block device (e.g. magnetic disk)",
    "SSC-2 Sequential-access device (e.g. magnetic tape)",
    "SSC Printer device",
    "PC-2 Processor device",
    "SBC Write-once device (e.g. some optical disks)",
    "MMC-4 CD/DVD device",
    "Scanner device (obsolete)",
    "SBC Optical memory device (e.g. some optical disks)",
    "SMC-2 Medium changer device  (e.g. jukeboxes)",
    "Communications device (obsolete)",
    "Obsolete",
    "Obsolete",
    "SCC-2 Storage array controller device (e.g. RAID)",
    "SES Enclosure services device",
    "RBC Simplified direct-access device (e.g. magnetic disk)",
    "OCRW Optical card reader/writer device",
    "BCC Bridge Controller Commands",
    "OSD Object-based Storage Device",
};

}  // namespace

// Codes from 18 up have no entry, which includes a byte whose upper bits were not masked off.
const char* getLUNTypeString(uint8_t type) { return type < std::size(kTypeTexts) ? kTypeTexts[type] : "Unknown"; }

bool IsSupportedUDevLunType(const SDMLun* lun) {
    return lun != nullptr && getDeviceType(lun->LunInquiryHeader[0]) != kArrayController;
}

int GetUdevLunName(const SDMDevice* device, uint32_t targetId, uint32_t lunId, std::string& name) {
    if (device == nullptr) return kAdapterNotFound;
    std::array<char, kUdevNameSize> buffer{};
    const SD_UINT32 status = SDGetLunUdevName(device->DeviceHandle, kOnlyPort, targetId, lunId, buffer.data());
    // A LUN without a name is a normal result: it passes on with the zeroed buffer, while other
    // errors leave `name` untouched.
    if (status != SD_OK && status != SD_ERR_NO_DATA) {
        TcliDebug("GetUdevLunName: Error=0x%x (%s)", status, SDGetErrorString(status));
        return static_cast<int>(status);
    }
    name = support::FieldText(buffer);
    return kSuccess;
}

}  // namespace mgapi
