/*
 * Turns the results of loopback, target and D-Port tests and of the SFP module check into XML, and
 * returns a result code along with the output. The entry points pack a schema and the header flags
 * into an XmlReportFrame; the loopback and target tests then share one body for both schemas. A
 * body is written between the frame's begin and end, so a path that has begun a frame must also
 * reach its end. Target tests count their failures in the global g_iDiagTotalErrors, which also
 * decides what they return. The check of all ports reuses the report of one port inside a single
 * document.
 */
#include "mgapi/common/src/xml/test_reports.hpp"

#include <optional>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/diag/dport.hpp"
#include "mgapi/common/src/diag/parameters.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/diag/target_results.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/common/src/xml/walks.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/log.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::FieldText;

// Decides whether an element is named Port or Loop. Every mode other than
// SD_CONNECTION_POINT_TO_POINT is treated as a loop.
bool IsPointToPoint(const SDMDevice& port) {
    return port.DevicePortProperty.ConnectionMode == SD_CONNECTION_POINT_TO_POINT;
}

int LoopbackReport(const XmlReportFrame& frame, const SDMDevice* device, const MGAPI_LoopbackTestResult& result) {
    // Tested before the frame begins, so a null device yields the code alone and no XML from here.
    if (device == nullptr) return kAdapterNotFound;
    frame.begin(device);
    XmlElement(IsPointToPoint(*device) ? "Port" : "Loop")
        .add("ID", WwnText(device->portId()))
        .add("CRCError", result.lCRCError)
        .add("DisparityError", result.lDisparityError)
        .add("FrameLengthError", result.lFrameLengthError)
        .add("Result", FieldText(result.acLoopbackTestMessage))
        .close();
    frame.end();
    // The status goes through SetDiagResult only after the document is finished; the error counts
    // above it do not influence the result.
    return SetDiagResult(result.status.iStatus);
}

// Maps the test to the name of its group element. The read/write buffer test has no case of its
// own: it shares the default with every value not listed here.
const char* TestGroupName(int diagType) {
    switch (diagType) {
        case kDiagFcPing: return "FCPingTest";
        case kDiagCtPing: return "CTPingTest";
        case kDiagTraceRoute: return "CTFTRTest";
        default: return "RWBufferTest";
    }
}

// Writes one target: its two names as elements, then the counters as attributes of a Port or Loop
// element. Which of the two is used depends on the connection of the tested port, not on the
// entry.
void TestedTarget(const SDMDevice& port, const sReadWriteBufferTestResult& entry) {
    XmlLine("<Target>");
    XmlLine("\t\t<WWNN>%s</WWNN>", WwnText(entry.acNodeWWN).c_str());
    XmlLine("\t\t<WWPN>%s</WWPN>", WwnText(entry.acPortWWN).c_str());
    XmlElement(IsPointToPoint(port) ? "Port" : "Loop")
        .add("ID", IsPointToPoint(port) ? WwnText(entry.acPortID)
                                        : support::Format("0x%02X", static_cast<uint8_t>(entry.iLoopID)))
        .add("DataMiscompare", entry.lDataMiscompare)
        .add("LinkFailure", entry.lLinkFailure)
        .add("LossOfSync", entry.lSyncLoss)
        .add("LossOfSignal", entry.lSignalLoss)
        .add("InvalidCRC", entry.lInvalidCRC)
        .add("Result", FieldText(entry.acReadWriteBufferTestMessage))
        .close();
    XmlLine("</Target>");
}

// Walks the linked list through `next`, writing and judging each entry in the same pass. A null
// list is accepted and leaves the group empty.
int TargetTestReport(const XmlReportFrame& frame, const SDMDevice* device, const sReadWriteBufferTestResult* list,
                     int diagType) {
    if (device == nullptr) return kAdapterNotFound;
    frame.begin(device);
    XmlLine("<%s>", TestGroupName(diagType));
    for (const auto* entry = list; entry != nullptr; entry = entry->next) {
        TestedTarget(*device, *entry);
        // Failures are added to the global counter, not to a local one. This function does not
        // reset it, so the verdict below also reflects failures that were counted before the call.
        if (FailedTheTest(*entry)) ++g_iDiagTotalErrors;
    }
    // TestGroupName is asked again with the same diagType, which keeps the closing tag equal to
    // the opening one.
    XmlLine("</%s>", TestGroupName(diagType));
    frame.end();
    return SetDiagResult(g_iDiagTotalErrors > 0 ? kFailure : kSuccess);
}

/// One step of the D-Port test and the names of its elements; the overall verdict has no type.
struct DportStep {
    const char* group;
    // Null for a step without a type; DportSteps then leaves out the type element and does not use
    // `type`.
    const char* typeName;
    uint8_t type;
    const char* resultName;
    uint8_t result;
    // Names the element that holds the wording GetDportTestResult gives for `result`, beside the
    // element with the bare code.
    const char* textName;
};

// Copies the record into a table of steps and writes them all with one loop. The element names are
// spelled out in each row because they follow no common pattern that could be built from the
// group's name. The order of the rows is the order in the document.
void DportSteps(const MGAPI_DiagnosticsDPortResult& test) {
    const DportStep steps[] = {
        {"HBAElectricalLoopbackTest", "HBAElectricalLoopbackTestType", test.HBAElectricalLoopbackTestType,
         "HBAElectricalLoopbackTestResult", test.HBAElectricalLoopbackTestResult, "HBAElectricalLoopbackTestStatus"},
        {"OpticalLoopbackTest", "OpticalLoopbackTestType", test.HBAOpticalLoopbackTestType,
         "HBAOpticalLoopbackTestResult", test.HBAOpticalLoopbackTestResult, "HBAOpticalLoopbackTestStatus"},
        {"HBALinkTrafficTest", "HBALinkTrafficTestType", test.HBALinkTrafficTestType, "HBALinkTrafficTestResult",
         test.HBALinkTrafficTestResult, "HBALinkTrafficTestResult"},
        {"HBAOverAllTest", nullptr, 0, "HBAOveralTestResult", test.HBAOveralTestResult, "HBAOveralTestStatus"},
    };
    // Writes a code in hexadecimal without padding, so 10 becomes 0xA. The name is passed twice to
    // make the opening and closing tags match.
    const auto code = [](const char* name, uint8_t value) { XmlLine("\t\t<%s>0x%X</%s>", name, value, name); };
    XmlLine("<DiagnosticsPortTest>");
    XmlLine("\t\t<PhyPort>%d</PhyPort>", test.HBAPort);
    for (const DportStep& step : steps) {
        XmlLine("\t\t<%s>", step.group);
        if (step.typeName != nullptr) code(step.typeName, step.type);
        code(step.resultName, step.result);
        XmlLine("\t\t<%s>%s</%s>", step.textName, GetDportTestResult(step.result), step.textName);
        XmlLine("\t\t</%s>", step.group);
    }
    XmlLine("</DiagnosticsPortTest>");
}

// Adds the link status, and the transceiver's verdict if it has a text, to an element the caller
// has opened and must close. The verdict's result becomes the return value of the whole SFP
// report. Without a state nothing is added and kAdapterNotFound is returned.
int AddTransceiverState(XmlElement& info, const SDMDevice& device) {
    const std::optional<TransceiverState> state = CheckTransceiver(device);
    if (!state) return kAdapterNotFound;
    const DEVICEPORTPROPERTY& port = state->port;
    TcliDebug("CheckAdapterSFPModule: HBA instance %d DeviceStatus=0x%x", device.DeviceNumber, device.DeviceStatus);
    TcliDebug("CheckAdapterSFPModule: HBA instance %d LinkState1 = 0x%x", device.DeviceNumber, port.LinkState1);
    TcliDebug("CheckAdapterSFPModule: HBA instance %d LinkState2 = 0x%x", device.DeviceNumber, port.LinkState2);
    TcliDebug("CheckAdapterSFPModule: HBA instance %d LinkState3 = 0x%x", device.DeviceNumber, port.LinkState3);
    // The text may be null, and a string_view must not be built from a null pointer, so the
    // attribute is left out in that case.
    if (state->verdict.text != nullptr) info.add("OpticsSFPTransceiverStatus", state->verdict.text);
    info.add("Status", state->link);
    return state->verdict.result;
}

}  // namespace

int XML_EmitHBALoopbackTestResult(SDMDevice* device, const MGAPI_LoopbackTestResult& result, bool withMainHeader,
                                  bool withHbaHeader) {
    return LoopbackReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, result);
}
// Fixed to schema 2, whereas the variant without a number follows whatever CurrentXmlSchema
// returns at the time of the call.
int XML_2_EmitHBALoopbackTestResult(SDMDevice* device, const MGAPI_LoopbackTestResult& result, bool withMainHeader,
                                    bool withHbaHeader) {
    return LoopbackReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, result);
}

int XML_EmitHBAReadWriteBufferTestResult(SDMDevice* device, const MGAPI_ReadWriteBufferTestResult* list, int diagType,
                                         bool withMainHeader, bool withHbaHeader) {
    return TargetTestReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device, list, diagType);
}
int XML_2_EmitHBAReadWriteBufferTestResult(SDMDevice* device, const MGAPI_ReadWriteBufferTestResult* list, int diagType,
                                           bool withMainHeader, bool withHbaHeader) {
    return TargetTestReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device, list, diagType);
}

int XML_EmitDiagnosticsDPortTestResult(SDMDevice* device, const MGAPI_DiagnosticsDPortResult* result,
                                       bool withMainHeader, bool withHbaHeader) {
    if (device == nullptr) return kAdapterNotFound;
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    frame.begin(device);
    XmlLine("<Diagnostics>");
    // A null record still gives a complete document with an empty Diagnostics group, and the
    // function then returns kSuccess.
    if (result != nullptr) DportSteps(*result);
    XmlLine("</Diagnostics>");
    frame.end();
    return result != nullptr ? result->HBAOveralTestResult : kSuccess;
}

int XML_EmitCheckAdapterSFPModule(SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    // Unlike the test reports, a missing device is reported as a document here. Both flags are
    // passed as true, whatever headers the caller asked for.
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kNoCompatibleHbaText, true, true);
    frame.begin(device);
    // Keep this ahead of AddTransceiverState, which logs DeviceStatus and draws its verdict from
    // the same device.
    GetHBADevicePortStatus(*device);
    const CHIPPROPERTY& chip = device->DeviceChipProperty;
    XmlElement info("SFPModuleInfo");
    info.add("HBASerialNo", ReportedSerialNumber(*device))
        .add("NumberOfPorts", GetNumberOfPortsOnThisHBA(device))
        .add("PortID", WwnText(device->portId()))
        .addFormatted("PCIDeviceID", "0x%04X", chip.DeviceID)
        .addFormatted("SSDID", "0x%04X", chip.SubSystemID)
        .addFormatted("SSVID", "0x%04X", chip.SubVendorID);
    // The result is held back so that the element and the frame are closed on failure as well.
    const int result = AddTransceiverState(info, *device);
    info.close();
    frame.end();
    return result;
}

// Puts the reports of all ports into one document. XmlEveryPort writes the main header, so the
// report of each port is called without one. Virtual ports write nothing and count as successes;
// if several ports fail, the last failure is returned.
int XML_EmitCheckAllAdaptersSFPModule(bool withMainHeader, bool withHbaHeader) {
    const auto check = [&](SDMDevice& port) {
        return port.isVirtual() ? kSuccess : XML_EmitCheckAdapterSFPModule(&port, false, withHbaHeader);
    };
    return XmlEveryPort(CurrentXmlSchema(), "Optics SFP module not detected or compatible with HBA!", check,
                        withMainHeader);
}

}  // namespace mgapi
