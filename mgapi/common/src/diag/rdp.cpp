#include "mgapi/common/src/diag/rdp.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "formats/rdp.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr off_t kLargestFile = 409'600'000;
constexpr size_t kOpticalElementFlagsOffset = 8;

void LogRows(const char* routine, support::ByteView bytes) {
    constexpr size_t kRow = 16;
    constexpr size_t kGroup = 4;
    for (size_t offset = 0; offset < bytes.size(); offset += kRow) {
        std::string row;
        for (size_t group = offset; group < offset + kRow && group < bytes.size(); group += kGroup) {
            row += (row.empty() ? "" : " - ") + support::HexText(bytes.clamp(group, kGroup), " ");
        }
        TcliDebug("%s: %04zx: %s", routine, offset, support::ToLower(row).c_str());
    }
}

int DisplayFile(const char* path) {
    const support::UniqueFd file = support::OpenFile(path, O_RDONLY);
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0) {
        TcliDebug("DisplayRDPInfoFromFile: Could not open file %s  !", path);
        return kFailure;
    }
    if (status.st_size > kLargestFile) {
        TcliDebug("DisplayRDPInfoFromFile: read file %s length %ld too long  !", path, status.st_size);
        return kFailure;
    }
    std::optional<support::Bytes> response;
    // The copy is as large as the file, so it is what can run out.
    if (!support::TryAllocate([&] { response = support::ReadAll(file.get(), kLargestFile); })) {
        TcliDebug("DisplayRDPInfoFromFile: Out of Memory.");
        return kOutOfMemory;
    }
    if (!response) {
        TcliDebug("DisplayRDPInfoFromFile: Failed to read the %s file!", path);
        return kFailure;
    }
    if (response->empty()) {
        TcliDebug("DisplayRDPInfoFromFile: Out of Memory.");
        return kOutOfMemory;
    }
    TcliDebug("DisplayRDPInfoFromFile: totalBytes %zu bytes ", response->size());
    LogRows("DisplayRDPInfoFromFile", *response);
    ParseRDPDataBuffer(*response);
    return kSuccess;
}

}  // namespace

int SendRDPFromAdapterToSwitch(const SDMDevice* device) {
    TcliDebug("SendRDPFromAdapterToSwitch: Enter");
    if (device == nullptr) return kFailure;
    support::Bytes response;
    const SD_UINT32 sent = CoreELSendRDP(device, response);
    TcliDebug("SendRDPFromAdapterToSwitch: CoreGetRDPData() return 0x%x (%s)", sent, SDGetErrorString(sent));
    if (sent == SD_OK) {
        TcliDebug("SendRDPFromAdapterToSwitch: returned buffer size=%zu", response.size());
        LogRows(__func__, response);
        PrintHBAHeader(device);
        ParseRDPDataBuffer(response);
    } else {
        ReportError("Unable to send RDP request from HBA %d (%s)", device->DeviceNumber, device->model().c_str());
    }
    const int status = sent == SD_OK ? kSuccess : kRdpFailed;
    TcliDebug("SendRDPFromAdapterToSwitch: return %d", status);
    return status;
}

int DisplayRDPInfoFromFile(const char* path) {
    TcliDebug("DisplayRDPInfoFromFile: Enter...");
    const int status = path != nullptr ? DisplayFile(path) : kFailure;
    TcliDebug("DisplayRDPInfoFromFile: returns %d", status);
    return status;
}

bool ParseRDPDataBuffer(support::ByteView response) {
    tcfxPrint("Diagnostics Parameters Descriptor List Length: %d Bytes", formats::GetFourBytesRdpData(response, 0));
    std::optional<std::string> vendor;
    for (const formats::RdpDescriptor& descriptor : formats::RdpDescriptors(response)) {
        // The vendor comes from the first optical-product descriptor of the length walk, not from any word that looks
        // like its tag: a word inside another descriptor's value is data, not a descriptor.
        if (!vendor) vendor = formats::DecodeSwitchVendorFromOpticalProductDescriptor(descriptor);
        const auto lines = formats::RdpSection(descriptor, formats::RdpStyle::Detailed);
        if (lines.empty()) TcliDebug("ParseRDPDataBuffer:  Unknown Descriptor Tag/Value 0x%08X", descriptor.tag);
        if (descriptor.tag == formats::kOpticalElementTag) {
            TcliDebug("Optical Element Function Flags: 0x%04X",
                      formats::GetFourBytesRdpData(descriptor.value, kOpticalElementFlagsOffset));
        }
        for (const std::string& line : lines) tcfxPrint("%s", line.c_str());
    }
    return vendor && support::Contains(*vendor, "CISCO");
}

}  // namespace mgapi
