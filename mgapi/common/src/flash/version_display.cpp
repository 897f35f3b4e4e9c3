#include "mgapi/common/src/flash/version_display.hpp"

#include <string>

#include "formats/flash_tools.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/version_reports.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using support::Format;

using XmlEmitter = int (*)(const SDMDevice*, const char*, bool, bool);

constexpr const char* kNotAvailable = "N/A";
constexpr size_t kHeadingRuleLength = 27;
constexpr unsigned kMonths = 12;

/// The console gets `line`, an XML document `version`.
void Show(const SDMDevice& device, XmlEmitter emit, const std::string& version, const std::string& line) {
    if (bXmlOutPut) {
        emit(&device, version.c_str(), true, true);
    } else {
        tcfxPrint("%s", line.c_str());
    }
}

int ShowUnreadable(const SDMDevice& device, XmlEmitter emit, const char* what, int status) {
    const std::string text =
        Format("Unable to read %s version of HBA instance %d %s", what, device.DeviceNumber, device.model().c_str());
    Show(device, emit, text, text);
    return status;
}

/// Whether the adapter has a CRB init and a Pegtune component; says so when it has not.
bool RequireNicComponents(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    if (chip == kChipK4K || chip == kChipTundraCna || chip == kChipTundraFc) return true;
    ReportError("Command not supported  with HBA instance %d (%s)", device.DeviceNumber, device.model().c_str());
    return false;
}

/// The values of a memo block under the adapter's heading, or inside its XML element.
class MemoReport {
public:
    explicit MemoReport(const SDMDevice& device) {
        if (bXmlOutPut) {
            XML_EmitMainHeader();
            XML_EmitHBAHeader(&device);
            XmlLine("<FlashRecord>");
            return;
        }
        PrintRule(kHeadingRuleLength);
        tcfxPrint("%s (SN %s) ", device.model().c_str(), GetAdapterSerialNo(&device).c_str());
        tcfxPrint("Port %d Instance %d", GetPortIndex(&device), device.DeviceNumber);
        PrintRule(kHeadingRuleLength);
    }
    MemoReport(const MemoReport&) = delete;
    MemoReport& operator=(const MemoReport&) = delete;
    ~MemoReport() {
        if (!bXmlOutPut) return;
        XmlLine("</FlashRecord>");
        XML_EmitHBAFooter();
        XML_EmitStatusMessage(0, nullptr, 0, false, true);
    }

    void add(const char* label, const char* element, const std::string& value) const {
        if (bXmlOutPut) {
            XmlLine("\t\t<%s>%s</%s>", element, value.c_str(), element);
        } else {
            tcfxPrint("%s: %s", label, value.c_str());
        }
    }
    void addFamilyVersion(const MG_SBigVersion& version) const {
        add("Family FW Version ", "FamilyFwVer", ThreeParts(version));
    }
    void addMultiBootVersion(const MG_SBigVersion& version) const {
        add("MBI Version       ", "MBIVer", ThreeParts(version));
    }

private:
    static std::string ThreeParts(const MG_SBigVersion& version) {
        return Format("%d.%02d.%02d", version.major, version.minor, version.sub);
    }
};

bool IsSet(const MG_SBigVersion& version) { return version.major != 0 || version.minor != 0 || version.sub != 0; }

std::string BuildDateText(support::ByteView digits) {
    const std::string year = support::FieldText(digits.clamp(0, 4));
    const std::string day = support::FieldText(digits.clamp(6, 2));
    const uint64_t month = support::ParseUnsigned(digits.clamp(4, 2).chars()).value_or(0);
    const char* monthName = GetAbbreviationNameOfMonth(month > kMonths ? 1 : static_cast<unsigned>(month));
    return Format(bXmlOutPut ? "%s %s %s" : "%s %s, %s", monthName, day.c_str(), year.c_str());
}

void AddWholeBlock(const MemoReport& report, const SFlashMemoBlock& block) {
    const MG_SBigVersion& tool = block.tool_version;
    const MG_STimeStamp& time = block.upd_time;
    if (IsSet(block.ffv_ver)) report.addFamilyVersion(block.ffv_ver);
    report.addMultiBootVersion(block.mbi_ver);
    report.add("MBI Build Date    ", "MBIBuildDate", BuildDateText(block.bld_time));
    report.add("Flash Tool ID     ", "ToolId", formats::FlashToolName(block.tool_id));
    report.add("Flash Tool Version", "ToolVer",
               Format("%d.%02d.%02d.%02d", tool.major, tool.minor, tool.sub, tool.build));
    report.add("Last Update Time  ", "LastUpdateTime",
               Format("%02d:%02d:%02d %s %02d, %04d", time.hour, time.minute, time.second,
                      GetAbbreviationNameOfMonth(time.month), time.day, time.year));
}

int ShowVersionWithoutBlock(SDMDevice& device) {
    std::string text;
    const int status = RetrieveMBIVersionFromAdapter(&device, text);
    // The firmware's record comes with its dots.
    if (text.find('.') == std::string::npos) text = DottedVersion(text);
    if (status != kSuccess) text = kNotAvailable;
    if (CoreGetHCPType(&device) < kChipTundraFc && !bXmlOutPut) {
        tcfxPrint("MBI Version   : %s", text.c_str());
    } else {
        MemoReport(device).add("MBI Version   ", "MBIVer", text);
    }
    return status;
}

int ReportUnreadableBlock(const SDMDevice& device, int status) {
    const int number = static_cast<int>(device.DeviceNumber);
    const std::string model = device.model();
    switch (status) {
        case kFeatureUnsupported:
            return ReportFailure(status, "Command not supported with current HBA %d %s!", number, model.c_str());
        case kSignatureInvalid:
            return ReportFailure(status, "Unable to read flash memo block of HBA %d %s (Signature/Checksum error)!",
                                 number, model.c_str());
        case kOutOfMemory: return ReportOutOfMemory();
        default: return ReportFailure(status, "Unable to read flash layout table of HBA %d %s!", number, model.c_str());
    }
}

}  // namespace

int DisplayMBImageVersionFromFile(const char* path) {
    std::string text;
    const int status = path ? RetrieveFirmwareMBImageVersionFromFile(path, text) : kFileOpenFailed;
    if (status != kSuccess) text = Format("Unable to read multiboot version from image file %s", path ? path : "");
    if (bXmlOutPut) {
        XML_EmitDisplayImageMultibootVersion(path, text.c_str(), true);
    } else {
        tcfxPrint("%s", text.c_str());
    }
    return status;
}

int DisplayMBImageVersionFromAdapter(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    std::string text;
    if (const int status = RetrieveMBIVersionFromAdapter(device, text)) {
        return ShowUnreadable(*device, XML_EmitDisplayHbaMultibootVersion, "multiboot", status);
    }
    Show(*device, XML_EmitDisplayHbaMultibootVersion, text, text);
    return kSuccess;
}

int DisplayCRBInitVersionFromAdapter(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (!RequireNicComponents(*device)) return kSuccess;
    std::string text;
    if (const int status = RetrieveCRBInitVersionFromAdapter(device, text)) {
        return ShowUnreadable(*device, XML_EmitDisplayHbaCRBInitVersion, "CRBInit", status);
    }
    Show(*device, XML_EmitDisplayHbaCRBInitVersion, text, Format("CRBInit Version: %s", text.c_str()));
    return kSuccess;
}

int DisplayPEPBrdCfgVersionFromAdapter(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    const ChipType chip = CoreGetHCPType(device);
    if (chip != kChipAnvil && chip != kChipVesper) return kSuccess;
    std::string text;
    if (const int status = RetrievePEPBrdCfgVersionFromAdapter(device, text)) {
        return ShowUnreadable(*device, XML_EmitDisplayHbaMultibootVersion, "PEP board cfg", status);
    }
    Show(*device, XML_EmitDisplayHbaCRBInitVersion, text,
         Format("HBA %d (%s): PEP board cfg version=%s", device->DeviceNumber, device->model().c_str(), text.c_str()));
    return kSuccess;
}

int DisplayPegtuneVersionFromAdapter(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (!RequireNicComponents(*device)) return kSuccess;
    uint32_t size = 0;
    if (const int status = GetOptionROMRegionSize(device, kRegionPegtune, size)) return status;
    support::Bytes region;
    // Without a buffer the version is not known, which is shown and is no failure.
    const bool allocated = CoreZAllocate(region, size);
    const int status = allocated ? getHBAOptionROMInfos(device, region, kRegionPegtune) : kSuccess;
    const auto version = allocated && status == kSuccess ? PegtuneVersionOf(region, __func__) : std::nullopt;
    const std::string text = version.value_or(formats::Version{}) == formats::Version{}
                                 ? kNotAvailable
                                 : Format("%d.%02d.%02d", version->major, version->minor, version->subminor);
    Show(*device, XML_EmitDisplayHbaPegtuneVersion, text, Format("Pegtune version: %s", text.c_str()));
    return status;
}

int DisplayFFVVersionFromAdapter(SDMDevice* device, bool compare) {
    if (!device) return ReportAdapterNotFound();
    if (CoreGetHCPType(device) < kChipTundraFc) return kSuccess;
    std::string text;
    if (const int status = RetrieveFFVVersionFromAdapter(device, text, compare)) {
        return ShowUnreadable(*device, XML_EmitDisplayHbaFFVVersion, "FFV", status);
    }
    Show(*device, XML_EmitDisplayHbaFFVVersion, text, text);
    return kSuccess;
}

int DisplayAdapterFlashMemoBlock(SDMDevice* device, MemoDisplay mode) {
    if (!device) return ReportNoCompatibleHba();
    SFlashMemoBlock block{};
    if (const int status = GetAdapterFlashMemoBlock(device, &block)) {
        if (mode != MemoDisplay::MultiBootVersion) return ReportUnreadableBlock(*device, status);
        const int versionStatus = ShowVersionWithoutBlock(*device);
        return status == kFeatureUnsupported ? versionStatus : status;
    }
    const MemoReport report(*device);
    switch (mode) {
        case MemoDisplay::Whole: AddWholeBlock(report, block); break;
        case MemoDisplay::FamilyVersion:
            report.addFamilyVersion(IsSet(block.ffv_ver) ? block.ffv_ver : block.mbi_ver);
            break;
        case MemoDisplay::MultiBootVersion: report.addMultiBootVersion(block.mbi_ver); break;
    }
    return kSuccess;
}

}  // namespace mgapi
