/*
 * Reads a converged port's FCoE record and firmware versions from the driver and shows them as
 * text or XML. DisplayCNAGeneralInfo turns away a null device and chips outside kConvergedChips,
 * has ReadFCoEGeneralInfo fill one FCoEGeneralInfo, and passes it to the XML emitter or to
 * PrintFCoEGenInfo. The two driver reads are independent: a failed one leaves its fields at zero,
 * and the report is shown all the same. Only the version read decides the status that comes back.
 */
#include "mgapi/common/src/cna/general_info.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kTitleRule = 54;
constexpr int kMaxFrameSize = 2500;
// Used as the port status when DeviceStatus is non-zero; since it differs from kPortOnline, it
// leads to the N/A lines.
constexpr int kPortStatusFromDeviceStatus = 3;
constexpr int kPortOnline = 1;
// kChipK4K passes this test but has no case in PrintFCoEGenInfo, so its text report carries no
// firmware line.
constexpr ChipSet kConvergedChips = ChipSet::of(kChip8001, kChipK4K, kChipTundraCna, kChipSteppe);

// A failure is only logged and leaves `info` as it was, so ReadFCoEGeneralInfo goes on to the
// versions and its status says nothing of this read.
void ReadPortRecord(const SDMDevice& device, FCoEGeneralInfo& info) {
    CNAPORTPROPERTY property{};
    SD_UINT32 size = sizeof property;
    const SD_UINT32 status = SDGetCnaPortData(device.DeviceHandle, kOnlyPort, SD_CNA_PORT_PROPERTY, &property, &size);
    if (status != SD_OK) {
        TcliDebug("DisplayCNAGeneralInfo: SDGetCnaPortData() returned 0x%x (%s)", status, SDGetErrorString(status));
        return;
    }
    info.vLanId = property.VLanId;
    info.addressMode = property.FabricParam;
    // The length comes from the driver's array, which must not outgrow the six bytes of
    // vnPortMacAddr. The byte order is kept; MacText turns it round.
    std::ranges::copy(property.VNPortMACAddress, info.vnPortMacAddr.begin());
}

// Files one driver entry under MPI or EDC by its region. If several running copies share a region,
// later ones overwrite earlier ones.
void RecordVersion(const REGIONVERSION& entry, FCoEGeneralInfo& info) {
    TcliDebug("DisplayCNAGeneralInfo: Region=%X SubRegion=%X\n", entry.Region, entry.SubRegion);
    const bool isMpi = entry.Region == kRegionNicMpiFirmware;
    // Boot code is let through here only to keep it out of the unknown-region log; the test below
    // drops it.
    if (!isMpi && entry.Region != kRegionEdcFirmware && entry.Region != kRegionNicBootCode) {
        TcliDebug("DisplayCNAGeneralInfo: Unknown region 0x%x", entry.Region);
        return;
    }
    // Any copy but the flash's is the running one.
    if (entry.Region == kRegionNicBootCode || entry.Location == SD_VERSION_LOCATION_FLASH) return;
    auto& numbers = isMpi ? info.mpiVersion : info.edcVersion;
    // The smallest bound wins: a longer version is cut to three numbers, and a shorter one leaves
    // the rest as they were, so length 2 with 1 and 5 shows as 01.05.00 in a fresh record.
    const size_t length = std::min<size_t>({entry.VersionLength, numbers.size(), std::size(entry.Version)});
    std::copy_n(entry.Version, length, numbers.begin());
}

// Walks the stored bytes backwards: 55 44 33 22 11 00 in memory reads 00:11:22:33:44:55.
std::string MacText(const FCoEGeneralInfo& info) {
    const auto& mac = info.vnPortMacAddr;
    return support::Format("%02X:%02X:%02X:%02X:%02X:%02X", mac[5], mac[4], mac[3], mac[2], mac[1], mac[0]);
}

}  // namespace

SD_UINT32 ReadFCoEGeneralInfo(const SDMDevice& device, FCoEGeneralInfo& info) {
    ReadPortRecord(device, info);
    RegionVersions versions;
    SD_UINT32 size = sizeof versions;
    const SD_UINT32 status =
        SDGetCnaPortData(device.DeviceHandle, kOnlyPort, SD_CNA_ADAPTER_VERSIONS, &versions, &size);
    if (status != SD_OK && status != SD_ERR_BUFFER_TOO_SMALL) {
        TcliDebug("DisplayCNAGeneralInfo: SDGetCnaPortData() returned 0x%x (%s).", status, SDGetErrorString(status));
        return status;
    }
    // All ten slots are walked, however many the driver filled. Unfilled ones are still zero, and
    // their zero VersionLength copies nothing.
    for (const REGIONVERSION& entry : versions.RegionVersion) RecordVersion(entry, info);
    return status;
}

// A null `device` is allowed and gives the title and the N/A lines without firmware versions.
void PrintFCoEGenInfo(SDMDevice* device, const FCoEGeneralInfo& info) {
    PrintRule(kTitleRule);
    tcfxPrint("General Info");
    PrintRule(kTitleRule);
    int portStatus = 0;
    if (device) {
        portStatus = device->DeviceStatus != 0 ? kPortStatusFromDeviceStatus : GetHBADevicePortStatus(*device);
        TcliDebug("PrintFCoEGenInfo: Port Status=%x", portStatus);
    }
    // Virtual ports skip the firmware lines but can still show their address data below.
    if (device && !isVirtualPortHBA(device)) {
        const auto& mpi = info.mpiVersion;
        const auto& edc = info.edcVersion;
        switch (CoreGetHCPType(device)) {
            case kChip8001:
                tcfxPrint("MPI FW Version                 : %02d.%02d.%02d", mpi[0], mpi[1], mpi[2]);
                if (isEDCUpdateSupported(device))
                    tcfxPrint("EDC FW Version                 : %02d.%02d.%02d", edc[0], edc[1], edc[2]);
                break;
            case kChipTundraCna:
            case kChipSteppe:
                tcfxPrint("CNA FW Version                 : %02d.%02d.%02d", mpi[0], mpi[1], mpi[2]);
                break;
            default: break;
        }
    }
    if (device && portStatus == kPortOnline) {
        tcfxPrint("VN Port MAC Address            : %s", MacText(info).c_str());
        tcfxPrint("VLAN ID                        : %d", info.vLanId);
        tcfxPrint("Max Frame Size                 : %d (Baby Jumbo)", kMaxFrameSize);
        tcfxPrint("Addressing Mode                : %s",
                  info.addressMode == SD_CNA_FABRIC_PROVIDED_MAC ? "FPMA" : "SPMA");
    } else {
        tcfxPrint("VN Port MAC Address            : N/A");
        tcfxPrint("VLAN ID                        : N/A");
        tcfxPrint("Max Frame Size                 : %d (Baby Jumbo)", kMaxFrameSize);
        tcfxPrint("Addressing Mode                : N/A");
    }
    PrintRule(kTitleRule);
}

int DisplayCNAGeneralInfo(SDMDevice* device, bool withMainHeader, bool withMainFooter) {
    TcliDebug("DisplayCNAGeneralInfo: Enter...");
    const bool xml = bXmlOutPut != 0;
    if (!device) {
        // In XML only a report that opens the document says so.
        if (!xml || withMainHeader) ReportAdapterNotFound({.head = withMainHeader, .foot = withMainHeader});
        return kAdapterNotFound;
    }
    const ChipType chip = CoreGetHCPType(device);
    TcliDebug("DisplayCNAGeneralInfo: chip type %d", chip);

    if (xml && withMainHeader) {
        XML_EmitMainHeader();
        XML_EmitHBAHeader(device);
    } else if (!xml) {
        // The flags concern XML alone; the text header is printed whatever they say.
        PrintHBAHeader(device);
    }
    if (!kConvergedChips.has(chip)) {
        // The HBA element is open by now; the footer flag closes it before the refusal ends the document.
        if (xml && withMainFooter) XML_EmitHBAFooter();
        Report({.head = false, .foot = xml && withMainFooter},
               "Selected adapter is not a Converged Network adapter (Instance %d - %s)!", device->DeviceNumber,
               DisplayModel(*device).c_str());
        return kAdapterNotFound;
    }

    FCoEGeneralInfo info;
    // The status is not tested before the display: after a failure the report shows zero versions,
    // and the caller learns of it from the return value.
    const SD_UINT32 status = ReadFCoEGeneralInfo(*device, info);
    if (xml) {
        // The body only: the head, the HBA element and the status belong to the flags of this report.
        XML_EmitPrintFCoEGenInfo(device, info.vLanId, info.addressMode, info.vnPortMacAddr, info.mpiVersion,
                                 info.edcVersion, false, false);
        if (withMainFooter) XML_EmitHBAFooter();
        const bool read = status == SD_OK || status == SD_ERR_BUFFER_TOO_SMALL;
        // The status element goes out only with the header flag; the footer flag alone closes just
        // the HBA element. A list that was too small counts as success here, though the return
        // value still carries that driver status.
        if (withMainHeader) XML_EmitStatusMessage(read ? kSuccess : 1, nullptr, 0, false, withMainFooter);
    } else {
        PrintFCoEGenInfo(device, info);
    }
    return static_cast<int>(status);
}

}  // namespace mgapi
