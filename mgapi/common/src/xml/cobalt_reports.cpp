/*
 * Prints three XML reports on the Cobalt processor: its parameters, its general information with
 * the running firmware version, and the entries of one of its logs. Each builds an XmlReportFrame
 * from the current schema and the caller's header flags, begins it, prints its elements and ends
 * it. Parameters and log bytes are handed in by the caller, while the general report asks for the
 * firmware version itself. A failure met after the frame has begun ends the document with a
 * failure text in place of the normal ending, and its code is returned.
 */
#include "mgapi/common/src/xml/cobalt_reports.hpp"

#include <climits>

#include "mgapi/common/src/cna/cobalt_firmware.hpp"
#include "mgapi/common/src/cna/cobalt_logs.hpp"
#include "mgapi/common/src/cna/cobalt_parameters.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

bool IsShown(const char* key) { return TCLIPreferenceGetKeyValue(key) != 0; }

void AddPause(XmlElement& element, const COBALT_PARAMS& parameters) {
    constexpr int32_t kPriorityFlowControl = 2;
    // The code picks a text by position, so the last one must stay at position 2, the value of
    // kPriorityFlowControl.
    element.add("PauseType", TextOfCode(parameters.PauseType, {"Unknown", "Standard Pause", "Prioriry Flow Control"}));
    if (parameters.PauseType != kPriorityFlowControl) return;
    // Only the low eight bits are used, one per priority. If setBitMask returns 0x09, the text
    // reads 0[x] 1[ ] 2[ ] 3[x], followed by unmarked boxes for 4 to 7.
    const uint8_t mask = setBitMask(static_cast<uint8_t>(parameters.PrioriryPauseMask));
    std::string priorities;
    for (int priority = 0; priority < CHAR_BIT; ++priority) {
        priorities += Format((mask >> priority & 1) != 0 ? "%d[x] " : "%d[ ] ", priority);
    }
    element.addFormatted("PriorityPauseMask", "0x%x", parameters.PrioriryPauseMask)
        .add("PriorityPauseBitMask", priorities);
}

std::string FirmwareVersionText(const std::optional<CobaltRunningVersion>& version) {
    if (!version) return kNotAvailableText;
    // Golden versions are written in hexadecimal and operational ones in decimal: 1, 10, 3 reads
    // 1.a.3 (Golden) or 1.10.3 (Operational).
    return Format(version->golden ? "%x.%x.%x (Golden)" : "%d.%d.%d (Operational)", version->major, version->minor,
                  version->subminor);
}

void LogEntries(const sCobaltLog& log, std::span<const uint8_t> data) {
    constexpr size_t kFirstEntry = 4;
    // A negative EntrySize is raised to 0 before the cast, which would otherwise turn it into a
    // huge number. A size of 0 then ends the loop at once, since the offset could never advance.
    const auto size = static_cast<size_t>(std::max(log.EntrySize, 0));
    // Entries start after the first four bytes. With an EntrySize of 32 and 100 bytes of data they
    // lie at 4, 36 and 68, the last ending exactly at 100; with 99 bytes at most two are printed.
    size_t offset = kFirstEntry;
    // Only the entries that lie wholly inside the buffer: the table's count and size come from the processor, and the
    // buffer may hold fewer.
    for (int32_t number = 0; number < log.NumEntries && size != 0 && offset + size <= data.size();
         ++number, offset += size) {
        std::string text = support::FieldText(data.subspan(offset, size));
        Trim(text);
        XmlElement("Entry ").add("No", number).add("Info", text.empty() ? "No Data" : text).close();
    }
}

}  // namespace

int XML_EmitCobaltParametersSettingInfo(const SDMDevice* device, const COBALT_PARAMS& parameters, bool withMainHeader,
                                        bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kNoCompatibleHbaText, withMainHeader, withHbaHeader);
    frame.begin(device);
    XmlLine("<Cobalt>");
    XmlElement element("Parameters", "");
    element.endLine()
        .add("PortSelection", parameters.PortSelection)
        .add("PortType", TextOfCode(parameters.PortType, {"Access", "Trunk"}));
    AddPause(element, parameters);
    // T11 needs the range 0 to 1 as well as a nonzero setting: minimum 0, maximum 1 and setting 1
    // give T11, while a maximum of 0 gives the Pre-T11 text even with setting 1.
    const bool t11 = parameters.FCoEConfigMin == 0 && parameters.FCoEConfigMax == 1 && parameters.FCoEConfig != 0;
    element.add("FCoEConfig", t11 ? "T11 Rev 0 Frame Format" : "Pre-T11 Frame Format");
    if (IsShown("node.cobalt.params.fcmap.enable")) element.add("FC_MAP", WwnText(parameters.FC_Map));
    if (IsShown("node.cobalt.params.retrycount.enable")) element.add("RetryCount", parameters.RetryCount);
    if (IsShown("node.cobalt.params.updatefwtimeout.enable"))
        element.add("FirmwareUpdateTimeout", parameters.FirmwareUpdateTimeOut);
    element.add("FCoECOS", parameters.FCoECOS);
    if (IsShown("node.cobalt.params.timeout.enable")) element.add("CobaltTimeout", parameters.CobaltTimeOut);
    element.close();
    XmlLine("</Cobalt>");
    frame.end();
    return kSuccess;
}

int XML_EmitCobaltGenInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kNoCompatibleHbaText, withHbaHeader, withHbaHeader);
    frame.begin(nullptr);
    XmlLine("<Cobalt>");
    XmlElement info("GeneralInfo");
    info.add("HostName", ReportedHostName())
        .add("Model", DisplayModel(*device))
        .add("Description", GetAdapterDescription(device));
    std::optional<CobaltRunningVersion> version;
    // Only lack of memory fails the report. After any other result an empty version is printed as
    // the not-available text, and the return value is success.
    if (ReadCobaltRunningVersion(*device, version) == kOutOfMemory) {
        // Without room for the request the element ends without a version, and the one status block is the failure:
        // a second one of Status 0 after it would report the report as done.
        info.close(" />");
        XmlLine("</Cobalt>");
        frame.endWithOptionalStatus(true, "Unable to allocate memory for temporary buffer!");
        return kOutOfMemory;
    }
    info.add("FirmwareVersion", FirmwareVersionText(version)).close(" />");
    XmlLine("</Cobalt>");
    frame.end();
    return kSuccess;
}

int XML_EmitPrintSpecificLogData(const SDMDevice* device, support::ByteView data, int32_t logId, bool withMainHeader,
                                 bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    frame.begin(device);
    if (data.empty()) {
        frame.endWithOptionalStatus(true, "No Data!");
        return kCobaltNoLogData;
    }
    const sCobaltLog* log = FindLogEntryInCobaltLogTableList(logId);
    if (log == nullptr) {
        frame.endWithOptionalStatus(true,
                                    Format("Unable to find matching Log ID (Log id=%d) in database!", logId).c_str());
        return kCobaltLogIdNotFound;
    }
    XmlLine("<FCoELogs>");
    XmlElement("LogID").add("ID", logId).add("LogName", log->LogName).close();
    LogEntries(*log, {data.data(), data.size()});
    XmlLine("</FCoELogs>");
    if (withHbaHeader) XmlHbaGroup(frame.schema, device, false, false);
    frame.end();
    return kSuccess;
}

}  // namespace mgapi
