#include "mgapi/common/src/cna/dcbx.hpp"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kDcbxReadSize = 128;
constexpr size_t kTitleRule = 54;
constexpr size_t kRawBytesPerLine = 8;

// Rows that decode nothing.
constexpr int16_t kTimeRow = -3;
constexpr int16_t kDataStartRow = -4;
constexpr int16_t kDataEndRow = -5;

// ---- The table

#define CV_EIGHT(F) F(0) F(1) F(2) F(3) F(4) F(5) F(6) F(7)
#define CV_GROUP_ID(n) "Priority Group ID of Priority " #n,
#define CV_GROUP_ID_XML(n) "PriorityGroupIDofPriority" #n,
#define CV_PERCENT(n) "\tPriority Group " #n " Percentage",
#define CV_PERCENT_START(n) "<PriorityGroup" #n "Percentage>",
#define CV_PERCENT_END(n) "</PriorityGroup" #n "Percentage>",
#define CV_PFC(n) "PFC Enabled on Priority " #n,
#define CV_PFC_XML(n) "PFCEnabledonPriority" #n,
#define CV_APP(n) "Bit " #n " Protocol Traffic Enabled on Priority " #n,
#define CV_APP_XML(n) "Bit" #n "ProtocolTrafficEnabledonPriority" #n,
constexpr const char* kGroupIds[] = {CV_EIGHT(CV_GROUP_ID)};
constexpr const char* kGroupIdsXml[] = {CV_EIGHT(CV_GROUP_ID_XML)};
constexpr const char* kPercents[] = {CV_EIGHT(CV_PERCENT)};
constexpr const char* kPercentStarts[] = {CV_EIGHT(CV_PERCENT_START)};
constexpr const char* kPercentEnds[] = {CV_EIGHT(CV_PERCENT_END)};
constexpr const char* kPfcBits[] = {CV_EIGHT(CV_PFC)};
constexpr const char* kPfcBitsXml[] = {CV_EIGHT(CV_PFC_XML)};
constexpr const char* kAppBits[] = {CV_EIGHT(CV_APP)};
constexpr const char* kAppBitsXml[] = {CV_EIGHT(CV_APP_XML)};
#undef CV_EIGHT
#undef CV_GROUP_ID
#undef CV_GROUP_ID_XML
#undef CV_PERCENT
#undef CV_PERCENT_START
#undef CV_PERCENT_END
#undef CV_PFC
#undef CV_PFC_XML
#undef CV_APP
#undef CV_APP_XML

struct Label {
    const char* text;
    const char* start;
    const char* end;
};

constexpr Label kParameterData{"DCBX Parameter Data", "<DCBXParameterData>", "</DCBXParameterData>"};
constexpr Label kTrafficClasses{"\tNumber of Traffic Classes Supported", "<NumberofTrafficClassesSupported>",
                                "</NumberofTrafficClassesSupported>"};

struct SubFields {
    uint32_t count;
    std::array<uint32_t, kMaxSubFields> lengths;
    std::array<const char*, kMaxSubFields> descriptions;
    std::array<const char*, kMaxSubFields> xmlNames;
};

constexpr SubFields kTypeAndLength{
    2, {9, 7}, {"DCBX Parameter Length", "DCBX Parameter Type"}, {"DCBXParameterLength", "DCBXParameterType"}};
constexpr SubFields kParameterInformation{4,
                                          {2, 1, 1, 12},
                                          {"Parameter Type", "Pad Byte Present", "DCBX Parameter Valid", "Reserved"},
                                          {"ParameterType", "PadBytePresent", "DCBXParameterValid", "Reserved"}};

constexpr SubFields EightBits(const char* const (&descriptions)[8], const char* const (&xmlNames)[8]) {
    SubFields fields{8, {1, 1, 1, 1, 1, 1, 1, 1}, {}, {}};
    for (size_t i = 0; i < 8; ++i) {
        fields.descriptions[i] = descriptions[i];
        fields.xmlNames[i] = xmlNames[i];
    }
    return fields;
}

/// The byte of priorities 2k and 2k + 1, whose group ids lie in its high and its low half.
constexpr SubFields GroupIds(size_t k) {
    return {2, {4, 4}, {kGroupIds[2 * k + 1], kGroupIds[2 * k]}, {kGroupIdsXml[2 * k + 1], kGroupIdsXml[2 * k]}};
}

/// The sets of sub-fields, numbered as a row's SubFieldTexts names them; 0 is none.
enum SubFieldSet : uint8_t {
    kNoSubFields,
    kTypeAndLengthSet,
    kInformationSet,
    kPfcBitSet,
    kAppBitSet,
    kGroupIdSet,  ///< and the three after it, for the bytes of priorities 2 and 3, 4 and 5, 6 and 7
};
constexpr SubFields kSubFieldSets[] = {{},
                                       kTypeAndLength,
                                       kParameterInformation,
                                       EightBits(kPfcBits, kPfcBitsXml),
                                       EightBits(kAppBits, kAppBitsXml),
                                       GroupIds(0),
                                       GroupIds(1),
                                       GroupIds(2),
                                       GroupIds(3)};

/// The texts of a set, held in the table rather than pointed at, as the rows hold theirs.
struct SubFieldTextSet {
    std::array<support::RowText<45>, kMaxSubFields> descriptions;
    std::array<support::RowText<38>, kMaxSubFields> xmlNames;
};
constexpr auto kSubFieldTexts = [] {
    std::array<SubFieldTextSet, std::size(kSubFieldSets)> sets{};
    for (size_t set = 0; set < sets.size(); ++set) {
        for (size_t i = 0; i < kMaxSubFields; ++i) {
            sets[set].descriptions[i] = kSubFieldSets[set].descriptions[i];
            sets[set].xmlNames[i] = kSubFieldSets[set].xmlNames[i];
        }
    }
    return sets;
}();

class TableBuilder {
public:
    constexpr void add(int16_t offset, uint16_t type, uint16_t size, Label label, uint8_t set = kNoSubFields) {
        CobaltFieldTable& row = rows_[next_++];
        row = {.Offset = offset,
               .FieldName = label.text,
               .FieldXMLSName = label.start,
               .FieldXMLEName = label.end,
               .Table = nullptr,
               .Size = size,
               .FieldType = type};
        if (set != kNoSubFields) {
            row.DecodeDcbxParamsSubFields = 1;
            row.SubFieldTexts = set;
            row.NumberOfSubFields = kSubFieldSets[set].count;
            row.SubFieldBitLengths = kSubFieldSets[set].lengths;
        }
    }

    constexpr void typeAndLength(int16_t offset, const char* text) {
        add(offset, kFieldCounter16, 2, {text, "<DCBXParameterTypeandLength>", "</DCBXParameterTypeandLength>"},
            kTypeAndLengthSet);
    }

    /// The parameter information of a set, and the row that opens its data.
    constexpr void information(int16_t offset, bool newLine) {
        add(offset, kFieldCounter16, 2,
            {newLine ? "\nDCBX Parameter Information" : "DCBX Parameter Information", "<DCBXParameterInformation>",
             "</DCBXParameterInformation>"},
            kInformationSet);
        add(kDataStartRow, kFieldDataStart, 0, {nullptr, "<DCBXParameterData>", nullptr});
    }

    constexpr void dataEnd() { add(kDataEndRow, kFieldDataEnd, 0, {nullptr, nullptr, "</DCBXParameterData>"}); }

    constexpr auto finish() {
        add(kFieldTableEnd, kFieldRawBytes, 0, {nullptr, nullptr, nullptr});
        return next_ == rows_.size() ? rows_ : throw "the DCBX table has the wrong number of rows";
    }

private:
    std::array<CobaltFieldTable, 115> rows_{};
    size_t next_ = 0;
};

constexpr int16_t kGroupTlv = 0;
constexpr int16_t kGroupSetStride = 16;
constexpr int16_t kFlowControlTlv = 50;
constexpr int16_t kFlowControlSetStride = 4;
constexpr int16_t kApplicationTlv = 64;
constexpr int16_t kApplicationSetStride = 18;
constexpr int16_t kApplicationStride = 4;
constexpr int kSets = 3;
constexpr int kApplications = 4;

constexpr std::array<CobaltFieldTable, 115> BuildDcbxTable() {
    TableBuilder table;
    table.add(kTimeRow, kFieldTimeStamp, 0, {nullptr, nullptr, nullptr});
    table.add(kSectionTitleRow, kFieldSectionTitle, 0, {"\nDCBX TLV (Type-Length-Value) Data", "DCBXTLVData", nullptr});
    table.add(kSectionTitleRow, kFieldSectionTitle, 0, {"=================================", nullptr, nullptr});

    table.typeAndLength(kGroupTlv, "DCBX Parameter Type and Length");
    for (int set = 0; set < kSets; ++set) {
        const auto base = static_cast<int16_t>(kGroupTlv + 2 + set * kGroupSetStride);
        table.information(base, set > 0);
        for (int k = 0; k < 4; ++k) {
            table.add(static_cast<int16_t>(base + 2 + k), kFieldByteLookup, 1,
                      k == 0 ? kParameterData : Label{nullptr, nullptr, nullptr},
                      static_cast<uint8_t>(kGroupIdSet + k));
        }
        for (int group = 0; group < 8; ++group) {
            table.add(static_cast<int16_t>(base + 6 + group), kFieldByteLookup, 1,
                      {kPercents[group], kPercentStarts[group], kPercentEnds[group]});
        }
        table.add(static_cast<int16_t>(base + 14), kFieldByteLookup, 1,
                  {"\n\tNumber of Traffic Classes Supported", kTrafficClasses.start, kTrafficClasses.end});
        table.dataEnd();
    }

    table.typeAndLength(kFlowControlTlv, "\n\nDCBX Parameter Type and Length");
    for (int set = 0; set < kSets; ++set) {
        const auto base = static_cast<int16_t>(kFlowControlTlv + 2 + set * kFlowControlSetStride);
        table.information(base, set > 0);
        table.add(static_cast<int16_t>(base + 2), kFieldByteLookup, 1, kParameterData, kPfcBitSet);
        table.add(static_cast<int16_t>(base + 3), kFieldByteLookup, 1, kTrafficClasses);
        table.dataEnd();
    }

    table.typeAndLength(kApplicationTlv, "DCBX Parameter Type and Length");
    for (int set = 0; set < kSets; ++set) {
        const auto base = static_cast<int16_t>(kApplicationTlv + 2 + set * kApplicationSetStride);
        table.information(base, false);
        for (int application = 0; application < kApplications; ++application) {
            const auto at = static_cast<int16_t>(base + 2 + application * kApplicationStride);
            table.add(at, kFieldCounter16, 2,
                      {"\tApplication Protocol ID", "<ApplicationProtocolID>", "</ApplicationProtocolID>"});
            table.add(static_cast<int16_t>(at + 2), kFieldByteLookup, 1, kParameterData, kAppBitSet);
            table.add(static_cast<int16_t>(at + 3), kFieldByteLookup, 1, {"\tReserved", "<Reserved>", "</Reserved>"});
        }
        table.dataEnd();
    }
    return table.finish();
}

// ---- Decoding

/// The local time in ctime's form, with its line end.
std::string NowText() { return LocalTimeText("%a %b %e %H:%M:%S %Y\n"); }

bool Xml() { return bXmlOutPut != 0; }

const char* Text(const char* text) { return text ? text : ""; }

/// The words that some sub-fields are shown as; null for a number.
const char* SubFieldWord(const char* description, uint32_t value) {
    const std::string_view name = description ? description : "";
    const auto pick = [&](std::initializer_list<const char*> words) {
        return value < words.size() ? words.begin()[value] : "Unknown!";
    };
    if (support::striscmp(name, "Parameter Type") == 0) return pick({"Local", "Remote", "Current"});
    if (support::striscmp(name, "Pad Byte Present") == 0 || support::striscmp(name, "DCBX Parameter Valid") == 0 ||
        name.starts_with("PFC Enabled on Priority")) {
        return pick({"No", "Yes"});
    }
    return nullptr;
}

std::optional<uint32_t> FieldValue(const CobaltFieldTable& row, support::ByteView block, uint8_t size) {
    if (row.Offset < 0) return std::nullopt;
    const auto bytes = block.slice(static_cast<size_t>(row.Offset), size);
    if (!bytes) return std::nullopt;
    return size == 1 ? (*bytes)[0] : static_cast<uint32_t>((*bytes)[0] | (*bytes)[1] << 8);
}

uint32_t SubFieldValue(const CobaltFieldTable& row, uint32_t data, uint32_t index) {
    uint32_t shift = 0;
    for (uint32_t i = 0; i < index; ++i) shift += row.SubFieldBitLengths[i];
    const uint32_t length = row.SubFieldBitLengths[index];
    const uint32_t mask = length >= 32 ? UINT32_MAX : (1U << length) - 1;
    return shift >= 32 ? 0 : data >> shift & mask;
}

void PrintHeading(const CobaltFieldTable& row) {
    const bool subFields = row.DecodeDcbxParamsSubFields != 0;
    if (!Xml()) {
        if (row.FieldName) tcfxDiagnosticsPrint(subFields ? "%s\n" : "%s: ", row.FieldName.get());
    } else if (!subFields) {
        tcfxDiagnosticsPrint("\t%s", Text(row.FieldXMLSName));
    } else if (row.FieldXMLSName) {
        tcfxDiagnosticsPrint("%s\n", row.FieldXMLSName.get());
    }
}

void PrintSubField(const CobaltFieldTable& row, uint32_t index, std::optional<uint32_t> data, uint8_t size) {
    const SubFieldTextSet& texts = kSubFieldTexts[row.SubFieldTexts < kSubFieldTexts.size() ? row.SubFieldTexts : 0];
    const char* description = Text(texts.descriptions[index]);
    const char* xmlName = Text(texts.xmlNames[index]);
    if (Xml())
        tcfxDiagnosticsPrint("\t<%s>", xmlName);
    else
        tcfxDiagnosticsPrint("\t%s: ", description);
    if ((size != 1 && size != 2) || !data) {
        tcfxDiagnosticsPrint("Unknown!");
    } else {
        const uint32_t value = SubFieldValue(row, *data, index);
        if (const char* word = SubFieldWord(description, value))
            tcfxDiagnosticsPrint("%s", word);
        else
            tcfxDiagnosticsPrint("%u", value);
    }
    if (Xml()) tcfxDiagnosticsPrint("</%s>", xmlName);
    tcfxDiagnosticsPrint("\n");
}

void PrintRawSection(support::ByteView block) {
    if (Xml()) {
        tcfxDiagnosticsPrint("\t<DateTime>\n\t%s\t</DateTime>\n", NowText().c_str());
        tcfxDiagnosticsPrint("\t<DCBXParametersRawData>\n");
        PrintRawHexData(block);
        tcfxDiagnosticsPrint("\t</DCBXParametersRawData>\n");
        return;
    }
    tcfxDiagnosticsPrint("\n%s", NowText().c_str());
    tcfxDiagnosticsPrint("\nDCBX TLV (Type-Length-Value) Data\n");
    tcfxDiagnosticsPrint("=================================\n");
    PrintRawHexData(block);
}

void PrintTitle(const SDMDevice& device, const char* form) {
    PrintRule(kTitleRule);
    tcfxPrint("DCBX Parameters %s for CNA Instance %d - %s", form, device.DeviceNumber, DisplayModel(device).c_str());
    PrintRule(kTitleRule);
}

}  // namespace

constinit const std::array<CobaltFieldTable, 115> DCBXParametersTable = BuildDcbxTable();

void PrintRawHexData(support::ByteView bytes) {
    for (size_t start = 0; start < bytes.size(); start += kRawBytesPerLine) {
        if (Xml()) tcfxDiagnosticsPrint("\t");
        for (const uint8_t byte : bytes.clamp(start, kRawBytesPerLine)) tcfxDiagnosticsPrint("%02X ", byte);
        tcfxDiagnosticsPrint("\n");
    }
}

uint32_t CNA_GetByteFieldData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, uint8_t /*DataSize*/,
                              uint32_t FieldIndex) {
    if (!IndxTbl || FieldIndex >= IndxTbl->NumberOfSubFields || FieldIndex >= kMaxSubFields) return 0;
    const auto data = FieldValue(*IndxTbl, Buf, 1);
    return data ? SubFieldValue(*IndxTbl, *data, FieldIndex) : 0;
}

uint32_t CNA_GetTwoByteFieldData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, uint8_t /*DataSize*/,
                                 uint32_t FieldIndex) {
    if (!IndxTbl || FieldIndex >= IndxTbl->NumberOfSubFields || FieldIndex >= kMaxSubFields) return 0;
    const auto data = FieldValue(*IndxTbl, Buf, 2);
    return data ? SubFieldValue(*IndxTbl, *data, FieldIndex) : 0;
}

void CNA_PrintByteData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, uint8_t DataSize) {
    if (!IndxTbl) return;
    const CobaltFieldTable& row = *IndxTbl;
    const bool subFields = row.DecodeDcbxParamsSubFields != 0;
    if (Xml() && subFields && !row.FieldXMLSName && row.NumberOfSubFields == 0) {
        tcfxDiagnosticsPrint("%s\n", Text(row.FieldXMLEName));
        return;
    }
    PrintHeading(row);
    const std::optional<uint32_t> data = DataSize == 1 || DataSize == 2 ? FieldValue(row, Buf, DataSize) : std::nullopt;
    const uint32_t count = std::min<uint32_t>(subFields ? row.NumberOfSubFields : 0, kMaxSubFields);
    for (uint32_t i = 0; i < count; ++i) PrintSubField(row, i, data, DataSize);
    if (count == 0) {
        if (data)
            tcfxDiagnosticsPrint("%u", *data);
        else
            tcfxDiagnosticsPrint("Unknown!");
    }
    if (Xml() && row.FieldXMLEName) tcfxDiagnosticsPrint("%s", row.FieldXMLEName.get());
    tcfxDiagnosticsPrint("\n");
}

void PrintDcbxParams(support::ByteView block, const CobaltFieldTable* table) {
    const char* openSection = nullptr;
    for (const CobaltFieldTable* row = table; row && row->Offset != kFieldTableEnd; ++row) {
        if (row->Offset >= 0 && static_cast<size_t>(row->Offset) >= block.size()) return;
        switch (row->FieldType) {
            case kFieldTimeStamp:
                if (Xml())
                    tcfxDiagnosticsPrint("\n<DateTime>\n%s</DateTime>\n", NowText().c_str());
                else
                    tcfxDiagnosticsPrint("\n%s", NowText().c_str());
                break;
            case kFieldDataEnd:
                if (Xml()) tcfxDiagnosticsPrint("%s\n", Text(row->FieldXMLEName));
                break;
            case kFieldDataStart:
                if (Xml()) tcfxDiagnosticsPrint("%s\n", Text(row->FieldXMLSName));
                break;
            case kFieldSectionTitle:
                if (!Xml()) {
                    tcfxDiagnosticsPrint("%s\n", Text(row->FieldName));
                } else if (row->FieldXMLSName) {
                    if (openSection) tcfxDiagnosticsPrint("</%s>\n", openSection);
                    tcfxDiagnosticsPrint("<%s>\n", row->FieldXMLSName.get());
                    openSection = row->FieldXMLSName;
                }
                break;
            case kFieldByteLookup: CNA_PrintByteData(row, block, 1); break;
            case kFieldCounter16: CNA_PrintByteData(row, block, 2); break;
            default: tcfxDiagnosticsPrint(Xml() ? "<Incorrect Data Type>" : "Incorrect Data Type\n"); break;
        }
    }
    if (Xml() && openSection) tcfxDiagnosticsPrint("</%s>\n", openSection);
}

void PrintCnaDcbxParametersInfo(const SDMDevice* device, support::ByteView block, int printType, bool withMainHeader,
                                bool withMainFooter) {
    const bool raw = printType == kDcbxRaw;
    if (Xml()) {
        if (withMainHeader) {
            XML_EmitMainHeader();
            XML_EmitHBAHeaderFooter(device, true, false);
        }
        if (raw)
            PrintRawSection(block);
        else
            PrintDcbxParams(block, DCBXParametersTable.data());
        if (withMainFooter) {
            XML_EmitHBAHeaderFooter(nullptr, false, true);
            XML_EmitStatusMessage(kSuccess, nullptr, 0, false, true);
        }
        return;
    }
    if (device) PrintTitle(*device, raw ? "Raw Data" : "Details");
    if (raw)
        PrintRawSection(block);
    else
        PrintDcbxParams(block, DCBXParametersTable.data());
}

int GetCnaDcbxParametersInfo(SDMDevice* device, int printType, bool withMainHeader, bool withMainFooter) {
    const XmlStatus refusal{.head = withMainHeader, .foot = withMainFooter};
    if (!device) return ReportAdapterNotFound(refusal);
    if (isVirtualPortHBA(device)) return ReportUnavailableOnVirtualPort(*device, refusal);
    if (!isFCoECNA(device)) {
        // Refusing the port is a failure, whatever the report around it makes of that.
        Report(refusal, "Selected adapter is not a Converged Network adapter (Instance %d - %s)!", device->DeviceNumber,
               DisplayModel(*device).c_str());
        return kAdapterNotFound;
    }
    const AdapterEntry* entry = FindAdapterInAdapterListByWWN(device->portWwn());
    const auto portIndex = static_cast<SD_UINT16>(entry ? GetPortIndex(device) - 1 : 0);

    support::Bytes block(kDcbxReadSize);
    SD_UINT32 size = static_cast<SD_UINT32>(block.size());
    const SD_UINT32 status =
        SDGetCnaPortData(device->DeviceHandle, portIndex, SD_CNA_DCBX_PARAMETERS, block.data(), &size);
    TcliDebug("GetCnaDcbxParametersInfo: SDGetCnaPortData() returns 0x%x (%s)", status, SDGetErrorString(status));
    if (status != SD_OK) {
        Report(refusal, "Error getting DCBX parameters for CNA instance %lu - %s!",
               static_cast<unsigned long>(device->DeviceNumber), DisplayModel(*device).c_str());
        return kDcbxUnreadable;
    }
    TcliDebug("GetCnaDcbxParametersInfo: Successfully get DCBX Parameters, BufferSize=%d!", size);
    PrintCnaDcbxParametersInfo(device, support::ByteView(block).first(kDcbxShownBytes), printType, withMainHeader,
                               withMainFooter);
    return kSuccess;
}

}  // namespace mgapi
