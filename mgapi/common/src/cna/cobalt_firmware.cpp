/*
 * Updates and resets the Cobalt processor and shows its running firmware version. An update checks
 * the file's size, reads it into an image, cuts the image into a linked chain of segments,
 * validates the image and only then hands the chain to the channel. Each channel operation has two
 * halves: a call that takes the request, then a separate getter for the status record, which must
 * be read after the call. UpdateReport carries the update's messages, so that every way out closes
 * whatever XML it opened.
 */
#include "mgapi/common/src/cna/cobalt_firmware.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "mgapi/common/src/cna/cobalt_channel.hpp"
#include "mgapi/common/src/cna/cobalt_console.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/flash/firmware_image.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/cobalt_reports.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kGeneralRuleWidth = 80;
// The width in bits of one field of the version word.
constexpr int kVersionByte = 8;
constexpr uint32_t kByteMask = 0xFF;

using Segments = std::vector<std::unique_ptr<S_COBALT_FW_DATA>>;

/// Where the messages of an update go: the console, or the document that the update writes in XML mode.
class UpdateReport {
public:
    // In XML mode, construction already opens the device's group, so each path of the update must
    // leave through one end() call or the group stays open. The device may be null, as the update
    // creates its report before checking the pointer.
    explicit UpdateReport(const SDMDevice* device) : xml_(bXmlOutPut != 0) {
        if (!xml_) return;
        // In a run over all adapters, the document belongs to that run; this update then neither
        // opens nor closes it.
        ownsDocument_ = bAllHBA == 0;
        if (ownsDocument_) XML_EmitMainHeader();
        XML_EmitHBAHeaderFooter(device, true, false);
    }

    /// Closes the device's group and, when this update opened it, the document.
    [[gnu::format(printf, 3, 4)]] int end(int status, const char* format, ...) const {
        MGAPI_FORMAT_MESSAGE(text, std::string::npos, format);
        if (!xml_) {
            tcfxPrint("%s", text.c_str());
            return status;
        }
        return close(status, text.c_str());
    }

    /// An end without a message, whose status another check has explained.
    int end(int status) const { return xml_ ? close(status, nullptr) : status; }

private:
    int close(int status, const char* text) const {
        // The device's group is closed before the status message, which belongs to the document
        // and not to the group.
        XML_EmitHBAHeaderFooter(nullptr, false, true);
        // Within a run over all adapters, the run reports whether a reboot is due.
        if (bAllHBA != 0) {
            XML_EmitStatusMessageNoRebootOption(status, text, false, ownsDocument_);
        } else {
            XML_EmitStatusMessage(status, text, 0, false, ownsDocument_);
        }
        return status;
    }

    bool xml_;
    bool ownsDocument_ = false;
};

/// The file's bytes, split into the chain of segments that the channel joins again.
int ReadSegments(const UpdateReport& report, const std::string& path, int32_t size, std::vector<uint8_t>& image,
                 Segments& segments) {
    constexpr char kNoReadBuffer[] = "Unable to allocate memory for read buffer!";
    constexpr char kNoSegment[] = "Unable to allocate memory for temporary buffer!";
    // The image keeps the room taken here, so the copy below allocates nothing.
    if (!CoreZAllocate(image, static_cast<size_t>(size))) return report.end(kOutOfMemory, kNoReadBuffer);
    std::optional<support::Bytes> content;
    if (!support::TryAllocate([&] { content = support::ReadFile(path); })) {
        return report.end(kOutOfMemory, kNoReadBuffer);
    }
    if (!content) return report.end(kFileOpenFailed, kCannotReadFileText, path.c_str());
    // The file may have changed since its size was taken. A longer one is cut to that size, a
    // shorter one shrinks the image, and from here on image.size() is the length that counts.
    image.assign(content->begin(), content->begin() + std::min(content->size(), image.size()));
    constexpr auto kSegment = static_cast<size_t>(kCobaltSegmentSize);
    // Rounds up, so an image one byte longer than a full segment reserves two places. Reserving
    // here means that push_back in the loop does not allocate outside TryAllocate.
    if (!support::TryAllocate([&] { segments.reserve((image.size() + kSegment - 1) / kSegment); })) {
        return report.end(kOutOfMemory, kNoSegment);
    }
    for (size_t offset = 0; offset < image.size(); offset += kCobaltSegmentSize) {
        std::unique_ptr<S_COBALT_FW_DATA> segment;
        if (!support::TryAllocate([&] { segment = std::make_unique<S_COBALT_FW_DATA>(); })) {
            return report.end(kOutOfMemory, kNoSegment);
        }
        // Only the last segment can be shorter than kCobaltSegmentSize; iSize tells the receiver
        // how much of its data is filled.
        const size_t length = std::min<size_t>(kCobaltSegmentSize, image.size() - offset);
        std::memcpy(segment->data, image.data() + offset, length);
        segment->iType = kCobaltFirmwareData;
        segment->iSize = static_cast<int32_t>(length);
        // The segment's position in the chain, counted from 0; it must be taken before the
        // push_back below.
        segment->iReserved = static_cast<int32_t>(segments.size());
        // The link is set while `segment` still owns the memory; moving the unique_ptr afterwards
        // does not change the address.
        if (!segments.empty()) segments.back()->next = segment.get();
        segments.push_back(std::move(segment));
    }
    return kSuccess;
}

int CheckImageSize(const UpdateReport& report, const std::string& path, int32_t& size) {
    const int status = getFileSize(path, size);
    // Both failures of the size query return kImageFileCorrupted and differ only in their message.
    // The kFileOpenFailed that an update can return comes from the later read in ReadSegments.
    if (status == kFileOpenFailed) {
        return report.end(kImageFileCorrupted, kCannotReadFileText, path.c_str());
    }
    if (status != kSuccess) {
        return report.end(kImageFileCorrupted, kCorruptedFileText, path.c_str());
    }
    // The limit itself is allowed: 0x60000, or 393216 bytes, passes and one byte more is refused.
    if (size > kCobaltLargestImage) {
        return report.end(kWrongFileSize,
                          "%s is not an acceptable flash FW file, wrong size and wrong file for this specific adapter!",
                          path.c_str());
    }
    return kSuccess;
}

/// The version word of the channel's version record: major, minor and sub-minor from the high byte down.
CobaltRunningVersion VersionOf(const _STATUS& status) {
    const auto word = static_cast<uint32_t>(status.iReserved);
    return {.major = static_cast<uint8_t>(word >> (2 * kVersionByte) & kByteMask),
            .minor = static_cast<uint8_t>(word >> kVersionByte & kByteMask),
            .subminor = static_cast<uint8_t>(word & kByteMask),
            .golden = status.acReserved[0] != 0};
}

std::string HardwareType(const SDMDevice& device) {
    // The device ID is written in lower-case hexadecimal without padding, so an ID of 0xAB gives
    // "HCPab". validateCobaltFirmware compares the image against this text.
    return support::Format("HCP%x", device.DeviceChipProperty.DeviceID);
}

}  // namespace

int ReadCobaltRunningVersion(SDMDevice& device, std::optional<CobaltRunningVersion>& version) {
    // Cleared first, so that a version from an earlier call cannot be taken for this adapter's.
    version.reset();
    const auto request = NewCobaltRequest();
    if (!request) return kOutOfMemory;
    request->iAdapter = static_cast<int32_t>(device.DeviceNumber);
    request->iParam = kCobaltReadVersion;
    GetCobaltFWVersion(&device, request.get());
    const _STATUS* status = GetCobaltReadFWVersionStatus();
    if (status != nullptr && status->iStatus == kSuccess) version = VersionOf(*status);
    // A processor that gives no usable answer still counts as success here; the caller must test
    // whether `version` holds a value.
    return kSuccess;
}

int32_t CobaltFirmwareUpdate(SDMDevice* pDevice, const std::string& pCobaltFwFile) {
    // Created before the null check, so that even a missing device is reported inside a proper XML
    // document.
    const UpdateReport report(pDevice);
    if (pDevice == nullptr) return report.end(kAdapterNotFound, "Unable to find the specified FCoE engine!");
    const SDMDevice& device = *pDevice;
    int32_t size = 0;
    if (const int status = CheckImageSize(report, pCobaltFwFile, size); status != kSuccess) return status;
    std::vector<uint8_t> image;
    Segments segments;
    if (const int status = ReadSegments(report, pCobaltFwFile, size, image, segments); status != kSuccess) {
        return status;
    }
    if (bXmlOutPut == 0) {
        // The version is read from the image before validation, so the line can appear for an
        // image that is then refused.
        tcfxPrint("Updating to firmware version %s, please wait...", GetCobaltFirmwareVersionFromImage(image).c_str());
    }
    if (const int status = validateCobaltFirmware(image, HardwareType(device), kRegionFirmware); status != kSuccess) {
        // The validation leaves only a status to pass on here, so end() is called without a
        // message and still closes the XML group.
        return report.end(status);
    }

    const auto request = NewCobaltRequest();
    if (!request) return report.end(kOutOfMemory, "Unable to allocate memory for temporary buffer!");
    request->iParam = kCobaltUpdateFirmware;
    request->iAdapter = static_cast<int32_t>(device.DeviceNumber);
    // Uses the bytes really read and not the size found earlier, so the total agrees with the sum
    // of the segments' iSize.
    request->CobaltUpdateFw.TotalSize = static_cast<int32_t>(image.size());
    request->CobaltUpdateFw.SegCount = static_cast<int32_t>(segments.size());
    // The first segment is copied into the request, including its `next` pointer, through which
    // the channel reaches the others. They stay in `segments`, which must live until the update
    // call returns. An empty image has no first segment, hence the test.
    if (!segments.empty()) request->CobaltUpdateFw.FwImage = *segments.front();
    UpdateCobaltFirmware(pDevice, request.get());

    const std::string model = DisplayModel(device);
    const _STATUS* status = GetCobaltUpdateFWVersionStatus();
    // No status record at all is treated as a lack of memory, unlike a record that holds the
    // channel's own failure.
    if (status == nullptr) return report.end(kOutOfMemory, "Unable to allocate memory for temporary buffer!");
    if (status->iStatus != kSuccess) {
        return report.end(status->iStatus, "Failed to update firmware on selected FCoE engine (Instance %u - %s)!",
                          device.DeviceNumber, model.c_str());
    }
    return report.end(kSuccess, "Firmware update completed successfully (Instance %u - %s)", device.DeviceNumber,
                      model.c_str());
}

// The request is sent first and the outcome fetched afterwards; without a status record the result
// is that of ReportNoTemporaryBuffer. A failure reported by the channel is returned unchanged to
// the caller.
int32_t ResetCobaltChip(SDMDevice* pDevice) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    const auto request = NewCobaltRequest();
    if (!request) return ReportNoTemporaryBuffer();
    request->iParam = kCobaltReset;
    request->iAdapter = static_cast<int32_t>(pDevice->DeviceNumber);
    ResetCobaltASIC(pDevice, request.get());
    const std::string model = DisplayModel(*pDevice);
    const _STATUS* status = GetCobaltASICResetStatus();
    if (status == nullptr) return ReportNoTemporaryBuffer();
    if (status->iStatus != kSuccess) {
        return ReportFailure(status->iStatus, "Unable to reset FCoE engine (Instance %u - %s)!", pDevice->DeviceNumber,
                             model.c_str());
    }
    ReportSuccess(false, "Cobalt reset completed successfully (Instance %u - %s)", pDevice->DeviceNumber,
                  model.c_str());
    return kSuccess;
}

// The device must be an FCoE adapter, which is checked before the processor is asked anything.
// Both output forms give back a status, and a failure from either is reported in the same way at
// the end.
int32_t DisplayCobaltGeneralInfo(SDMDevice* pDevice) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    if (!isFCOeHBA(pDevice)) return ReportNotFcoeEngine(*pDevice);
    int status = kSuccess;
    if (bXmlOutPut != 0) {
        status = XML_EmitCobaltGenInfo(pDevice, true, true);
    } else {
        status = PrintCobaltGenInfo(pDevice);
        // The closing rule is printed here, also after a failure, because PrintCobaltGenInfo
        // prints only the opening one.
        PrintRule(kGeneralRuleWidth);
    }
    if (status == kSuccess) return kSuccess;
    return ReportFailure(status, "Error getting general information of selected FCoE engine (Instance %u - %s)!",
                         pDevice->DeviceNumber, DisplayModel(*pDevice).c_str());
}

int32_t PrintCobaltGenInfo(SDMDevice* pDevice) {
    if (pDevice == nullptr) return kSuccess;
    int hostStatus = kSuccess;
    // The status is not looked at: without a host name the line is printed with an empty value and
    // the report goes on.
    const std::string host = CobaltHostName(hostStatus);
    PrintRule(kGeneralRuleWidth);
    tcfxPrint("Host Name                      : %s", host.c_str());
    PrintCobaltAdapterLines(*pDevice);
    const auto request = NewCobaltRequest();
    if (!request) return ReportNoTemporaryBuffer();
    request->iParam = kCobaltReadVersion;
    request->iAdapter = static_cast<int32_t>(pDevice->DeviceNumber);
    GetCobaltFWVersion(pDevice, request.get());
    const _STATUS* status = GetCobaltReadFWVersionStatus();
    // A missing record prints "N/A", while a record with a failure status prints no version line.
    // Either way the rest of the report stands and the result is kSuccess.
    if (status == nullptr) {
        tcfxPrint("Running Firmware Version       : %s", "N/A");
    } else if (status->iStatus == kSuccess) {
        const CobaltRunningVersion version = VersionOf(*status);
        // Format's result is a temporary that lives until the end of the full statement, so its
        // c_str() is still valid while tcfxPrint runs.
        tcfxPrint("Running Firmware Version       : %s",
                  support::Format(version.golden ? "%d.%d.%d (Golden)" : "%d.%d.%d (Operational)", version.major,
                                  version.minor, version.subminor)
                      .c_str());
    }
    return kSuccess;
}

}  // namespace mgapi
