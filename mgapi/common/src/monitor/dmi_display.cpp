#include "mgapi/common/src/monitor/dmi_display.hpp"

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/monitor/transceiver.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

enum class View { Identity, Diagnostics };

struct Frame {
    bool mainHeader;
    bool mainFooter;
    bool adapterGroup = true;
};

RawDMIReply ReadDumpFile(const std::string& path) {
    int32_t size = 0;
    const int sized = getFileSize(path, size);
    if (sized != kSuccess) return {sized, support::Format(kCannotReadFileText, path.c_str())};
    if (size != sizeof(SD_SFP_DATA)) return {kFileCorrupted, "Error: Invalid DMI buffer size returned!"};
    const auto bytes = support::ReadFile(path, sizeof(SD_SFP_DATA));
    const auto pages = bytes ? support::ByteView(*bytes).read<SD_SFP_DATA>() : std::nullopt;
    if (!pages) return {kFileOpenFailed, support::Format(kCannotReadFileText, path.c_str())};
    return {.DMIData = *pages};
}

RawDMIReply PagesOf(const SDMDevice& device, const std::string* dumpFile) {
    if (CoreGetHCPType(&device) < kChip5422 || isMezzHBA(&device)) {
        return {kAdapterNotFound, FeatureUnsupportedText(device)};
    }
    return dumpFile ? ReadDumpFile(*dumpFile) : GetDMIData(&device);
}

void Decode(const SDMDevice& device, View view, support::ByteView image) {
    if (view == View::Identity) return PrintSFP(image);
    const ChipType chip = CoreGetHCPType(&device);
    CalculateDMIData(image);
    PrintSFPDMI(image, chip > kChip2432 && chip != kChip8432);
}

int Display(const SDMDevice* device, View view, Frame frame, const std::string* dumpFile = nullptr) {
    if (!device) return ReportAdapterNotFound({.head = frame.mainHeader, .foot = frame.mainFooter});
    const bool inGroup = bXmlOutPut && frame.adapterGroup;
    if (!bXmlOutPut) PrintHBAHeader(device);
    if (bXmlOutPut && frame.mainHeader) XML_EmitMainHeader();
    if (inGroup) XML_EmitHBAHeader(device);

    const RawDMIReply reply = PagesOf(*device, dumpFile);
    if (reply.iStatus == kSuccess) Decode(*device, view, support::BytesOf(reply.DMIData));

    if (inGroup) XML_EmitHBAFooter();
    if (reply.iStatus != kSuccess) {
        Report({.head = false, .foot = frame.mainFooter}, "%s", reply.acStatus.c_str());
    } else if (bXmlOutPut) {
        XML_EmitStatusMessage(kSuccess, nullptr, 0, false, frame.mainFooter);
    }
    return reply.iStatus;
}

int DisplayAll(int (*display)(const SDMDevice*, bool, bool), int withoutPorts) {
    if (GetMyDeviceList().empty()) {
        ReportNoCompatibleHba();
        return withoutPorts;
    }
    int result = withoutPorts;
    if (bXmlOutPut) XML_EmitMainHeader();
    for (const SDMDevice& device : GetMyDeviceList()) {
        if (device.isVirtual()) continue;
        result = display(&device, false, false);
        PauseInMenu();
    }
    if (bXmlOutPut) XML_EmitMainFooter();
    return result;
}

}  // namespace

RawDMIReply GetDMIData(const SDMDevice* device) {
    if (!device) return {kAdapterNotFound, kAdapterNotFoundText};
    RawDMIReply reply;
    if (SDGetSFPData(device->DeviceHandle, kOnlyPort, &reply.DMIData, sizeof reply.DMIData) != SD_OK) {
        return {kSfpDataUnreadable, "Unable to retrieve SFP data!"};
    }
    return reply;
}

int DisplayDMIDetailsHBA(const SDMDevice* device, bool withMainHeader, bool withMainFooter) {
    return Display(device, View::Identity, {withMainHeader, withMainFooter});
}

int DisplayDMIGenHBA(const SDMDevice* device, bool withMainHeader, bool withMainFooter) {
    return Display(device, View::Diagnostics, {withMainHeader, withMainFooter, withMainHeader});
}

int DisplayDMIDetailsAllHBAs() { return DisplayAll(DisplayDMIDetailsHBA, kSuccess); }

int DisplayDMIGenAllHBAs() { return DisplayAll(DisplayDMIGenHBA, kAdapterNotFound); }

int DisplayOpticalTransDiagCurrentHBA(const SDMDevice* device, const std::string& sfpFile, int mode,
                                      bool withMainHeader, bool withMainFooter) {
    return Display(device, mode == 0 ? View::Diagnostics : View::Identity, {withMainHeader, withMainFooter}, &sfpFile);
}

}  // namespace mgapi
