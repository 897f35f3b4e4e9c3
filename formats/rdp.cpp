#include "formats/rdp.hpp"

#include <array>
#include <bit>

#include "support/text.hpp"
#include "support/wwn.hpp"

namespace formats {
namespace {

using support::ByteView;
using support::Format;

constexpr size_t kWordSize = 4;
constexpr uint32_t kOpticalProductTag = 0x00010008;
constexpr size_t kProductTextLength = 16;

// Single precision throughout, in this order: the plug-in shows nine decimals of the results.
float CalculateVoltage(uint16_t raw) { return static_cast<float>(raw) * 100.0F * 0.000001F; }
float CalculateTxBias(uint16_t raw) { return static_cast<float>(raw * 2) * 0.001F; }
float CalculateTxRxPower(uint16_t raw) { return static_cast<float>(raw) * 0.1F * 0.001F; }
/// A temperature threshold: signed, in 256ths of a degree, as the transceiver keeps it. Rules that look at single
/// bytes and bits instead turn a high alarm of 80 degrees (0x5000) into 0 and a low warning of 0x0005 into -251.
float CalculateAlarmWarning(uint16_t raw) { return static_cast<float>(static_cast<int16_t>(raw)) / 256.0F; }

/// In Gb/s, by bit.
constexpr std::array kSpeeds{0, 0, 0, 0, 0, 0, 256, 128, 64, 32, 16, 8, 10, 4, 2, 1};

std::string DecodePortSpeedCapabilities(uint16_t bits) {
    std::string text;
    for (size_t bit = 0; bit < kSpeeds.size(); ++bit) {
        if ((bits >> bit & 1) != 0 && kSpeeds[bit] != 0) text += Format("%d ", kSpeeds[bit]);
    }
    return text + "Gbps";
}

int DecodePortOperatingSpeed(uint16_t bits) { return bits == 0 ? 0 : kSpeeds[std::countr_zero(bits)]; }

/// The value of one descriptor, and the lines that are made of it.
struct Section {
    ByteView value;
    bool detailed;
    std::vector<std::string> lines;

    size_t wordCount() const { return value.size() / kWordSize; }
    bool has(size_t index) const { return index < wordCount(); }
    uint32_t word(size_t index) const { return GetFourBytesRdpData(value, index * kWordSize); }
    uint16_t high(size_t index) const { return word(index) >> 16; }
    uint16_t low(size_t index) const { return word(index) & 0xFFFF; }
    /// Exactly `length` characters from a word on; those that are missing are 0.
    std::string text(size_t index, size_t length) const {
        std::string characters(value.clamp(0, wordCount() * kWordSize).clamp(index * kWordSize, length).chars());
        characters.resize(length);
        return characters;
    }

    void add(std::string line) { lines.push_back(std::move(line)); }
    /// One decimal line per word, for as many labels as there are words.
    void addCounts(std::initializer_list<const char*> labels) {
        size_t index = 0;
        for (const char* label : labels) {
            if (has(index)) add(Format("%s: %d", label, word(index++)));
        }
    }
    void addRest(size_t first, const char* label) {
        for (size_t index = first; has(index); ++index) add(Format("%s: 0x%08X", label, word(index)));
    }
    void addReading(const char* label, uint16_t raw, float converted, const char* unit, int decimals,
                    const char* gap = " ") {
        add(detailed ? Format("%s: 0x%04X%s%.*f %s", label, raw, gap, decimals, converted, unit)
                     : Format("%s: %.09f %s", label, converted, unit));
    }
};

void DecodeDiagParamsDescriptorData(Section& section) { section.addRest(0, "Descriptor Value"); }

void DecodeSFPFlagInfo(Section& section, uint16_t flags) {
    constexpr uint16_t kTransmitterType = 0x000F, kOptical = 0x0010, kNotValid = 0x0020, kSfpPlus = 0x0040,
                       kOtherConnector = 0x0080, kFecActive = 0x8000;
    constexpr std::array kTransmitters{"Short Wave Laser", "Long Wave Laser LC 1310 nm", "Long Wave Laser LL 1550 nm"};
    const auto onOff = [&](uint16_t bit) { return (flags & bit) != 0 ? "On" : "Off"; };
    const auto addConnector = [&](uint16_t bits) {
        section.add(Format("\tConnector Type: %s", (flags & bits) == bits ? "SFP+" : "Other"));
    };

    constexpr size_t kLongWave = 2;
    size_t type = flags & kTransmitterType;
    if (section.detailed && type > kTransmitters.size() && (type & kLongWave) != 0) type = kLongWave;
    if (type >= 1 && type <= kTransmitters.size()) section.add(Format("\tPort Tx Type: %s", kTransmitters[type - 1]));
    addConnector(kOptical | kSfpPlus);
    section.add(Format("\tOptical Port: %s", onOff(kOptical)));
    section.add(Format("\tSFP Diagnostics Parameters not valid: %s", onOff(kNotValid)));
    if (section.detailed && (flags & kOtherConnector) == 0) addConnector(kSfpPlus);
    section.add((flags & kFecActive) != 0 ? "\tFEC Active Port: On" : "\tFEC Active: Off");
}

void DecodeSFPDiagParamDescriptorData(Section& section) {
    if (!section.has(0)) return;
    const uint16_t temperature = section.high(0);
    // The whole degrees are the high byte, signed as the thresholds are: 0xFB00 is -5, not 251.
    const int degrees = static_cast<int8_t>(temperature >> 8);
    section.add(section.detailed ? Format("Temperature: 0x%04X %d (C)", temperature, degrees)
                                 : Format("Temperature: %d (C)", degrees));
    section.addReading("Vcc", section.low(0), CalculateVoltage(section.low(0)), "V", 2);
    if (!section.has(1)) return;
    section.addReading("Tx Bias", section.high(1), CalculateTxBias(section.high(1)), "mA", 4, "  ");
    section.addReading("Tx Power", section.low(1), CalculateTxRxPower(section.low(1)), "mW", 4);
    if (!section.has(2)) return;
    section.addReading("Rx Power", section.high(2), CalculateTxRxPower(section.high(2)), "mW", 4);
    section.add(Format("SFP Flag: 0x%04X", section.low(2)));
    DecodeSFPFlagInfo(section, section.low(2));
    section.addRest(3, "Descriptor Value");
}

void DecodePortSpeedDescriptorData(Section& section) {
    for (size_t index = 0; section.has(index); ++index) {
        section.add("Port Speed Capabilities: " + DecodePortSpeedCapabilities(section.high(index)));
        section.add(Format("Port Operating Speed: %d Gbps", DecodePortOperatingSpeed(section.low(index))));
    }
}

void DecodePNPortPhysicalType(Section& section, uint32_t word) {
    constexpr std::array kTypes{"\tNo information about Phy Type provided",
                                "\tThe sending VN_Port uses an FC-FS-3 PN_Port or PF Port",
                                "\tThe sending VN_Port uses a lossless Ethernet MAC"};
    section.add(Format("PN Port Physical Type: 0x%08X", word));
    if (word >> 30 < kTypes.size()) section.add(kTypes[word >> 30]);
}

void DecodeLinkErrorStatusDescriptorData(Section& section) {
    constexpr size_t kPhysicalType = 6;
    section.addCounts({"Link Failure Count", "Loss Of Sync Count", "Loss Of Signal Count",
                       "Primary Sequence Error Count", "Invalid Transmit Word Count", "Invalid CRC Count"});
    if (section.has(kPhysicalType)) DecodePNPortPhysicalType(section, section.word(kPhysicalType));
    section.addRest(kPhysicalType + 1, "Link Error Status Block Value");
}

void DecodePortNameDescriptorData(Section& section) {
    for (size_t index = 4; section.has(index); ++index) {
        section.add(Format("Descriptor Value (%zu): 0x%08X", index, section.word(index)));
    }
    for (const auto& [label, index] : {std::pair("Node WWN: ", 0), std::pair("Port WWN: ", 2)}) {
        const auto name = support::Wwn::fromBytes(support::TextBytes(section.text(index, support::Wwn::kSize)));
        if (!name.isZero()) section.add(label + name.text(":"));
    }
}

void DecodeFECStatusDescriptorData(Section& section) {
    section.addCounts({"Correctable Blocks", "UnCorreatable Blocks"});
    for (size_t index = 2; section.has(index); ++index) {
        section.add(Format("FEC Status Block Value: %d", section.word(index)));
    }
}

void DecodeBufferCreditsStatusDescriptorData(Section& section) {
    section.addCounts({"FC Port Buffer To Buffer Credits", "Attached FC Port Buffer To Buffer Credits"});
    if (section.has(2)) section.add(Format("Nominal FC Port RTT: %d ns", section.word(2)));
    section.addRest(3, "Buffer Credits Status Value");
}

struct OpticalElement {
    uint32_t flags;
    const char* name;
    float (*convert)(uint16_t);
    int briefDecimals = 9;
    int highWarningDecimals = 2;  ///< in the detailed style, where the other three have 2
};

constexpr OpticalElement kOpticalElements[] = {
    {0x10000000, "Temperature", CalculateAlarmWarning, 2},
    {0x20000000, "Voltage", CalculateVoltage},
    {0x30000000, "Tx Bias", CalculateTxBias},
    {0x40000000, "Tx Power", CalculateTxRxPower},
    {0x50000000, "Rx Power", CalculateTxRxPower, 9, 4},
};

void DecodeOpticalElementData(Section& section) {
    constexpr std::string_view kHighWarning = "High Warning";
    const std::pair<const char*, uint16_t> thresholds[] = {{"High Alarm", section.high(0)},
                                                           {"Low Alarm", section.low(0)},
                                                           {kHighWarning.data(), section.high(1)},
                                                           {"Low Warning", section.low(1)}};
    const uint32_t flags = section.word(2);
    section.addRest(3, "Optical Element Data Descriptor Value");

    for (const OpticalElement& element : kOpticalElements) {
        if (element.flags != flags) continue;
        for (const auto& [threshold, raw] : thresholds) {
            const int detailedDecimals = threshold == kHighWarning ? element.highWarningDecimals : 2;
            if (section.detailed) section.add(Format("%s %s: 0x%02x", element.name, threshold, raw));
            section.add(Format("%s %s: %.*f", element.name, threshold,
                               section.detailed ? detailedDecimals : element.briefDecimals, element.convert(raw)));
        }
        return;
    }
    section.add(Format("High Alarm: %.*f", section.detailed ? 2 : 9, CalculateAlarmWarning(section.high(0))));
    for (const auto& [threshold, raw] : thresholds) {
        section.add(Format("Optical Element Function Flag [0x%02x] %s: 0x%02x", flags, threshold, raw));
    }
}

void DecodeOpticalProductDataDescriptor(Section& section) {
    section.addRest(15, "Optical Product Data Descriptor Value");
    section.add("Vendor Name: " + section.text(0, kProductTextLength));
    section.add("Part Number: " + section.text(4, kProductTextLength));
    section.add("Serial Number: " + section.text(8, kProductTextLength));
    section.add(Format("Revision: %s", section.text(12, 4).c_str()));
    section.add("Date: " + section.text(13, 8));
}

struct Decoder {
    uint32_t tag;
    const char* title;
    const char* tagText;
    void (*decode)(Section&);
};

constexpr uint32_t kRequestInformationTag = 0x00000001;

constexpr Decoder kDecoders[] = {
    {kRequestInformationTag, "Diagnostics Parameters", "Link Service Request Information",
     DecodeDiagParamsDescriptorData},
    {0x00010000, "SFP Diagnostics Param", "SFP Diagnostics", DecodeSFPDiagParamDescriptorData},
    {0x00010001, "Port Speed", "Port Speed", DecodePortSpeedDescriptorData},
    {0x00010002, "Link Error Status Block", "Link Error Status Block", DecodeLinkErrorStatusDescriptorData},
    {0x00010003, "Port Name", "Port Name", DecodePortNameDescriptorData},
    {0x00010005, "FEC Status", "FEC Status", DecodeFECStatusDescriptorData},
    {0x00010006, "Buffer Credits Status", "Buffer Credit", DecodeBufferCreditsStatusDescriptorData},
    {kOpticalElementTag, "Optical Element Data", "Optical Element Data", DecodeOpticalElementData},
    {kOpticalProductTag, "Optical Product Data", "Optical Product Data", DecodeOpticalProductDataDescriptor},
};

void AddHeading(Section& section, const Decoder& decoder, uint32_t length) {
    const std::string rule(33, '-');
    const bool isRequestInformation = decoder.tag == kRequestInformationTag;
    if (isRequestInformation && !section.detailed) section.add("");
    section.add(rule);
    section.add(std::string(decoder.title) + (section.detailed ? " Descriptor" : " Information"));
    section.add(rule);
    if (!isRequestInformation && !section.detailed) return;
    section.add(Format("Descriptor Tag: %s", decoder.tagText));
    section.add(Format("Descriptor %s: %d Bytes", isRequestInformation ? "Len" : "Length", length));
}

}  // namespace

uint32_t GetFourBytesRdpData(ByteView bytes, size_t offset) { return bytes.read<support::be32>(offset).value_or(0); }

std::vector<RdpDescriptor> RdpDescriptors(ByteView response) {
    constexpr size_t kHeaderSize = 2 * kWordSize;
    const size_t listLength = GetFourBytesRdpData(response, 0);
    std::vector<RdpDescriptor> descriptors;
    for (size_t offset = kWordSize; offset < listLength && response.contains(offset, kHeaderSize);) {
        const uint32_t length = GetFourBytesRdpData(response, offset + kWordSize);
        descriptors.push_back(
            {GetFourBytesRdpData(response, offset), length, response.clamp(offset + kHeaderSize, length)});
        if (!descriptors.back().isWhole()) break;
        // Known or not, a descriptor is passed over by its length: stepping word by word through one that is not
        // known would take its values for tags.
        offset += kHeaderSize + length / kWordSize * kWordSize;
    }
    return descriptors;
}

std::vector<std::string> RdpSection(const RdpDescriptor& descriptor, RdpStyle style) {
    Section section{descriptor.value, style == RdpStyle::Detailed};
    for (const Decoder& decoder : kDecoders) {
        if (decoder.tag != descriptor.tag) continue;
        AddHeading(section, decoder, descriptor.length);
        decoder.decode(section);
        section.add("");
    }
    return section.lines;
}

std::optional<std::string> DecodeSwitchVendorFromOpticalProductDescriptor(const RdpDescriptor& descriptor) {
    if (descriptor.tag != kOpticalProductTag) return std::nullopt;
    return support::FieldText(descriptor.value.clamp(0, kProductTextLength));
}

}  // namespace formats
