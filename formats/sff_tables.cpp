/*
 * Holds, as compile-time constants, the layout of an optical transceiver's memory and the texts
 * for its coded bytes, for SFP and for QSFP modules. A reader walks FieldIndxTable or
 * FieldIndxTableQSFP; a row gives the offset, size and kind of a field, and for coded fields
 * FieldTable::table() turns the row's Codes number into a CodeTable of values or bit masks with
 * their texts. Where the two dialects word or read something differently, the same code or offset
 * has one row for each, so a reader must filter rows by dialect before it takes a match. The
 * tables are constexpr, so no call has to set them up first.
 */
#include "formats/sff_tables.hpp"

#include <array>
#include <string_view>

namespace formats::sff {

// Builds the closing tag from XmlName unless the row brings its own in XmlEndName. The row for
// connector SC gives "</SC>", while the row for code 0x0B gives its stored "</OpticalPigtail>".
// The result is a new string that the caller owns.
std::string SfpTable::xmlEnd() const {
    return XmlEndName.view().empty() ? "</" + std::string(XmlName.view()) + ">" : std::string(XmlEndName.view());
}

namespace {

// Makes a row that belongs to the plug-in's report alone. It is constexpr because the arrays below
// that use it are constexpr and need their rows built at compile time.
constexpr SfpTable PluginOnly(uint8_t value, const char* text) { return {value, text, "", kPlugin}; }

// Code 0x03 stands here twice with disjoint dialects: the plug-in reads "SFP/SFP+/SFP28" and the
// library "SFP". From 0x04 on, the rows are the plug-in's, so 0x0D is "QSFP+" to the plug-in but
// matches no row for the library. Both rows of a split code are needed, or one dialect drops to
// the fallback text.
constexpr SfpTable kIdentifierRows[] = {
    {0x00, "Unknown or unspecified", "UnknownOrUnspecified"},
    {0x01, "GBIC", "GBIC"},
    {0x02, "Module/connector soldered to motherboard", "ModuleOrConnectorSolderedToMotherboard"},
    PluginOnly(0x03, "SFP/SFP+/SFP28"),
    {0x03, "SFP", "SFP", kLibrary},
    PluginOnly(0x04, "300 pin XBI"),
    PluginOnly(0x05, "XENPAK"),
    PluginOnly(0x06, "XFP"),
    PluginOnly(0x07, "XFF"),
    PluginOnly(0x08, "XFP-E"),
    PluginOnly(0x09, "XPAK"),
    PluginOnly(0x0A, "X2"),
    PluginOnly(0x0B, "DWDM-SFP/SFP+"),
    PluginOnly(0x0C, "QSFP"),
    PluginOnly(0x0D, "QSFP+"),
    PluginOnly(0x0E, "CXP"),
    PluginOnly(0x0F, "Shielded Mini Multilane HD 4X"),
    PluginOnly(0x10, "Shielded Mini Multilane HD 8X"),
    PluginOnly(0x11, "QSFP28"),
    PluginOnly(0x12, "CXP2"),
    PluginOnly(0x13, "CDFP"),
    PluginOnly(0x14, "Shielded Mini Multilane HD 4X Fanout Cable"),
    PluginOnly(0x15, "Shielded Mini Multilane HD 8X Fanout Cable"),
    PluginOnly(0x16, "CDFP"),
    PluginOnly(0x17, "microQSFP"),
    PluginOnly(0x18, "QSFP-DD Duoble Density 8X Pluggable Transceiver"),
};
// The fallback is kept outside the array, so its Value of 0 does not compete with the row for code
// 0x00. It needs static storage because the CodeTable keeps a pointer to it.
constexpr SfpTable kIdentifierOtherwise{0, "Reserved or Vendor specific", "ReservedOrVendorSpecific"};
// With no third value given, libraryOtherwise copies otherwise, so both dialects fall back to the
// same text here.
constexpr CodeTable IdentifierTbl{kIdentifierRows, &kIdentifierOtherwise};

// These rows cover 0x00 to 0x07 in both dialects; from 0x08 on a code gets "Reserved". The SFP
// layout uses them, while a QSFP's extended identifier has a different structure and takes
// ExtIdentifierQsfpTbl instead.
constexpr SfpTable kExtIdentifierRows[] = {
    {0x00, "GBIC definition is not specified", "GBIC_DefinitionIsNotSpecified"},
    {0x01, "GBIC is compliant with MOD_DEF 1", "GBIC_CompliantWith_MOD_DEF_1"},
    {0x02, "GBIC is compliant with MOD_DEF 2", "GBIC_CompliantWith_MOD_DEF_2"},
    {0x03, "GBIC is compliant with MOD_DEF 3", "GBIC_CompliantWith_MOD_DEF_3"},
    {0x04, "GBIC/SFP defined by serial ID only", "GBIC-SFP_DefinedBySerialIDOnly"},
    {0x05, "GBIC is compliant with MOD_DEF 5", "GBIC_CompliantWith_MOD_DEF_5"},
    {0x06, "GBIC is compliant with MOD_DEF 6", "GBIC_CompliantWith_MOD_DEF_6"},
    {0x07, "GBIC is compliant with MOD_DEF 7", "GBIC_CompliantWith_MOD_DEF_7"},
};
constexpr SfpTable kExtIdentifierOtherwise{0, "Reserved", "Reserved"};
constexpr CodeTable ExtIdentifierTbl{kExtIdentifierRows, &kExtIdentifierOtherwise};

// The codes have a gap: 0x0E to 0x1F, and those from 0x25 on, match no row and get the fallback.
// Rows with a closing text of their own must spell out kBoth, since the values are positional and
// dialect comes before XmlEndName. Both the SFP and the QSFP layout use this table, so an edit
// changes both reports.
constexpr SfpTable kConnectorRows[] = {
    {0x00, "Unknown or unspecified", "UnknownOrUnspecified"},
    {0x01, "SC", "SC"},
    {0x02, "Fibre Channel Style 1 copper connector", "FibreChannelStyle1CopperConnector"},
    {0x03, "Fibre Channel Style 2 copper connector", "FibreChannelStyle2CopperConnector"},
    {0x04, "BNC/TNC", "BNC-TNC"},
    {0x05, "Fibre Channel coaxial headers", "FibreChannelCoaxialHeaders"},
    {0x06, "FibreJack", "FibreJack"},
    {0x07, "LC", "LC"},
    {0x08, "MT-RJ", "MT-RJ"},
    {0x09, "MU", "MU"},
    {0x0A, "SG", "SG"},
    {0x0B, "Optical pigtail", "Optical_Pigtail", kBoth, "</OpticalPigtail>"},
    PluginOnly(0x0C, "MPO 1x12"),
    PluginOnly(0x0D, "MPO 2x16"),
    {0x20, "HSSDC II", "HSSDC_II", kBoth, "</HSSDCII>"},
    {0x21, "Copper Pigtail", "Copper_Pigtail", kBoth, "</CopperPigtail>"},
    PluginOnly(0x22, "RJ45"),
    PluginOnly(0x23, "No separable connector"),
    PluginOnly(0x24, "MXC 2x16"),
};
constexpr SfpTable kConnectorOtherwise{0, "Reserved or Vendor specific", "ReservedOrVendorSpecific"};
constexpr CodeTable ConnectorTbl{kConnectorRows, &kConnectorOtherwise};

// Numbering for SFP modules, which must not be mixed with the QSFP one below: 0x04 is Manchester
// here but SONET Scrambled there. Codes 0x06 to 0x08 are rows of the plug-in, so the library
// reports them as "Reserved".
constexpr SfpTable kEncodingRows[] = {
    {0x00, "Unspecified", "Unspecified"},
    {0x01, "8B10B", "8B10B"},
    {0x02, "4B5B", "4B5B"},
    {0x03, "NRZ", "NRZ"},
    {0x04, "Manchester", "Manchester"},
    {0x05, "SONET Scrambled", "SONETScrambled"},
    PluginOnly(0x06, "64B66B"),
    PluginOnly(0x07, "256B257B"),
    PluginOnly(0x08, "PAM4"),
};
constexpr SfpTable kEncodingOtherwise{0, "Reserved", "Reserved"};
constexpr CodeTable EncodingTbl{kEncodingRows, &kEncodingOtherwise};

// The same encodings under the QSFP numbering, where 0x04, 0x05 and 0x06 differ from the SFP rows:
// 64B66B is 0x05 here and 0x06 there. The rows keep the default kBoth, although QSFP fields belong
// to the plug-in's report.
constexpr SfpTable kEncodingQsfpRows[] = {
    {0x00, "Unspecified"}, {0x01, "8B10B"},      {0x02, "4B5B"},     {0x03, "NRZ"},  {0x04, "SONET Scrambled"},
    {0x05, "64B66B"},      {0x06, "Manchester"}, {0x07, "256B257B"}, {0x08, "PAM4"},
};
// Shares the SFP table's fallback, so an unlisted code such as 0x09 reads "Reserved" for either
// module type.
constexpr CodeTable EncodingQsfpTbl{kEncodingQsfpRows, &kEncodingOtherwise};

// Codes 0x02 and 0x03 are listed with a placeholder text and so differ from 0x04 and above, which
// match nothing and read "Not Defined".
constexpr SfpTable kSFF8472Rows[] = {
    {0x00, "Digital diag not included or undefined", "DigitalDiagNotIncludedOrUndefined"},
    {0x01, "Includes functionality of Rev 9.3 SFF-8472", "IncludesFunctionalityOfRev_9.3_SFF-8472"},
    {0x02, "TBD", "TBD"},
    {0x03, "TBD", "TBD"},
};
constexpr SfpTable kSFF8472Otherwise{0, "Not Defined", "NotDefined"};
constexpr CodeTable SFF8472Tble{kSFF8472Rows, &kSFF8472Otherwise};

// The values are single bits, so a byte with two of them set, such as 0x30, equals none of the
// rows. Codes 0x40 and 0x80 differ by dialect, and 0x80 has no row for the library. The CodeTable
// over these rows is defined further down, outside the unnamed namespace, because the header
// exports it.
constexpr SfpTable kEthernetSpeedRows[] = {
    {0x10, "10 Gbits/Sec", "Speed10GBitsPerSec"},
    {0x20, "10 Gbits/Sec", "Speed10GBitsPerSec"},
    PluginOnly(0x40, "10 Gbits/Sec"),
    {0x40, "10 GBytes/Sec", "Speed10GBitsPerSec", kLibrary},
    PluginOnly(0x80, "10 Gbits/Sec"),
};

// Uses the same bits as kEthernetSpeedRows, so one byte gives both a speed and a type: 0x20 is "10
// Gbits/Sec" there and "10G Base-LR" here. There is no type for 0x80.
constexpr SfpTable kEthernetTypeRows[] = {
    {0x10, "10G Base-SR", "10G-Base-SR"},
    {0x20, "10G Base-LR", "10G-Base-LR"},
    {0x40, "10G Base-LRM", "10G-Base-LRM"},
};

// Here each of the eight bits has a row, unlike the SFP speeds, which start at 0x10. The top bit
// gives no speed of its own but "Extended"; the extended codes have their own tables,
// kEthernetExtSpeedRows and kEthernetExtTypeRows.
constexpr SfpTable kEthernetSpeedQsfpRows[] = {
    {0x01, "40 Gbits/Sec"}, {0x02, "40 Gbits/Sec"}, {0x04, "40 Gbits/Sec"}, {0x08, "40 Gbits/Sec"},
    {0x10, "10 Gbits/Sec"}, {0x20, "10 Gbits/Sec"}, {0x40, "10 Gbits/Sec"}, {0x80, "Extended"},
};

// These are whole-byte codes, not masks: 0x03 is a code of its own and not 0x01 with 0x02. The
// rows run without a gap from 0x00 to 0x1B and pair with kEthernetExtTypeRows, so a new code needs
// a row in both. A code above 0x1B gets the blank fallback.
constexpr SfpTable kEthernetExtSpeedRows[] = {
    {0x00, "Unspecified"},
    {0x01, "100 Gbit/Sec or 25 Gbit/Sec"},
    {0x02, "100 Gbit/Sec or 25 Gbit/Sec"},
    {0x03, "100 Gbit/Sec or 25 Gbit/Sec"},
    {0x04, "100 Gbit/Sec or 25 Gbit/Sec"},
    {0x05, "100 Gbit/Sec"},
    {0x06, "100 Gbit/Sec"},
    {0x07, "100 Gbit/Sec"},
    {0x08, "100 Gbit/Sec"},
    {0x09, "Obsolete"},
    {0x0A, "Reserved"},
    {0x0B, "100 Gbit/Sec or 25 Gbit/Sec"},
    {0x0C, "25 Gbit/Sec"},
    {0x0D, "25 Gbit/Sec"},
    {0x0E, "Reserved"},
    {0x0F, "Reserved"},
    {0x10, "40 Gbit/Sec"},
    {0x11, "10 Gbit/Sec"},
    {0x12, "40 Gbit/Sec"},
    {0x13, "G959.1"},
    {0x14, "G959.1"},
    {0x15, "G959.1"},
    {0x16, "10 Gbit/Sec"},
    {0x17, "100 Gbit/Sec"},
    {0x18, "100 Gbit/Sec"},
    {0x19, "100 Gbit/Sec"},
    {0x1A, "100 Gbit/Sec"},
    {0x1B, "Reserved"},
};

// Gives the type for the same codes whose speed is in kEthernetExtSpeedRows: 0x10 is "40 Gbit/Sec"
// there and "40GBASE-ER4" here. The text of 0x15 has 52 characters and Description is a
// RowText<53>, so check the length before adding a longer one.
constexpr SfpTable kEthernetExtTypeRows[] = {
    {0x00, "Unspecified"},
    {0x01, "100G AOC (Active Optical Cable) or 25GAUI C2M AOC"},
    {0x02, "100GBASE-SR4 or 25GBASE-SR"},
    {0x03, "100GBASE-LR4 or 25GBASE-LR"},
    {0x04, "100GBASE-ER4 or 25GBASE-ER"},
    {0x05, "100GBASE-SR10"},
    {0x06, "100G CWDM4"},
    {0x07, "100G PSM4 Parallel SMF"},
    {0x08, "100G ACC (Active Copper Cable) or 25GAUI C2M ACC"},
    {0x09, "Obsolete"},
    {0x0A, "Reserved"},
    {0x0B, "100GBASE-CR4 or 25GBASE-CR CA-L"},
    {0x0C, "25GBASE-CR CA-S"},
    {0x0D, "25GBASE-CR CA-N"},
    {0x0E, "Reserved"},
    {0x0F, "Reserved"},
    {0x10, "40GBASE-ER4"},
    {0x11, "4 x 10GBASE-SR"},
    {0x12, "40G PSM4 Parallel SMF"},
    {0x13, "G959.1 profile P1I1-2D1 (10709 MBd, 2km, 1310nm SM)"},
    {0x14, "G959.1 profile P1S1-2D2 (10709 MBd, 40km, 1550nm SM"},
    {0x15, "G959.1 profile P1L1-2D2 (10709 MBd, 80km, 1550nm SM)"},
    {0x16, "10GBASE-T with SFI electrical interface"},
    {0x17, "100G CLR4"},
    {0x18, "100G AOC or 25GAUI C2M AOC"},
    {0x19, "100G ACC or 25GAUI C2M ACC"},
    {0x1A, "100GE-DWDM2"},
    {0x1B, "Reserved"},
};

// Rows are bit masks and several can apply to one byte: 0x42 is 0x40 and 0x02, which selects Short
// Distance and Longwave Laser (LS). Bits 0x04 and 0x08 have no row, so they add no text.
constexpr SfpTable kFCLinkLengthRows[] = {
    {0x01, "Electrical-InterEnclosure (EL)", "Electrical-InterEnclosure-EL"},
    {0x02, "Longwave Laser (LS)", "LongwaveLaser-LS"},
    {0x10, "Long Distance (L)", "LongDistance"},
    {0x20, "Intermediate Distance (I)", "IntermediateDistance"},
    {0x40, "Short Distance (S)", "ShortDistance"},
    {0x80, "Very Long Distance (V)", "VeryLongDistance"},
};
constexpr CodeTable FCLinkLengthTbl{kFCLinkLengthRows};

// Bit 0x01 has a row whose text is a single blank, so it matches without naming a technology. Keep
// it in step with kFCTransTechCodeRows, which has the same eight masks and the same blank.
constexpr SfpTable kFCTransTechRows[] = {
    {0x01, " "},
    {0x02, "Copper FC-BaseT (LR1/LR2/LR3)", "CopperFC-BaseT-LR1-LR2-LR3"},
    {0x04, "Copper Passive (IR1/IR2)", "CopperPassive-IR1-IR2"},
    {0x08, "Copper Active (SR1/SR2)", "CopperActive-SR1-SR2"},
    {0x10, "Longwave Laser (LL)", "LongwaveLaser-LL"},
    {0x20, "Shortwave Laser w/ OFC (SL)", "ShortwaveLaserWithOFC-SL"},
    {0x40, "Shortwave Laser w/o OFC (SN)", "ShortwaveLaserWithoutOFC-SN"},
    {0x80, "Electrical Intra-Enclosure (EL)", "Electrical-IntraEnclosure-EL"},
};
constexpr CodeTable FCTransTechTbl{kFCTransTechRows};

// Bit 0x02 has no row here, while the short form in kFCTransMediaCodeRows lists it with a blank
// text. A byte of 0x02 therefore matches nothing in this table but does match in the other.
constexpr SfpTable kFCTransMediaRows[] = {
    {0x01, "Single Mode (SM)", "SingleMode-SM"},
    {0x04, "Multi-mode 50m (M5)", "Multi-mode-50m-M5"},
    {0x08, "Multi-mode 62.5m (M6)", "Multi-mode-625m-M6"},
    {0x10, "Video Coax (TV)", "VideoCoax-TV"},
    {0x20, "Minimiature Coax (MI)", "MinimiatureCoax-MI"},
    {0x40, "Shielded Twisted Pair (TP)", "ShieldedTwistedPair-TP"},
    {0x80, "Twin Axial Pair (TW)", "TwinAxialPair-TW"},
};
constexpr CodeTable FCTransMediaTbl{kFCTransMediaRows};

// The masks do not rise with the speed: 0x08 stands for 3200 MBytes/Sec, while the higher bits
// 0x10 to 0x80 stand for 400, 1600, 800 and 1200. To find the fastest speed, compare the speeds
// and not the bit positions. Bit 0x02 has no row.
constexpr SfpTable kFCSpeedRows[] = {
    {0x01, "100 MBytes/Sec", "Speed100MBytesPerSec"},   {0x04, "200 MBytes/Sec", "Speed200MBytesPerSec"},
    {0x08, "3200 MBytes/Sec", "Speed3200MBytesPerSec"}, {0x10, "400 MBytes/Sec", "Speed400MBytesPerSec"},
    {0x20, "1600 MBytes/Sec", "Speed1600MBytesPerSec"}, {0x40, "800 MBytes/Sec", "Speed800MBytesPerSec"},
    {0x80, "1200 MBytes/Sec", "Speed1200MBytesPerSec"},
};

// Short forms of kFCLinkLengthRows with the same six masks, so a bit added to one table belongs in
// the other as well. For instance, 0x20 is "Intermediate Distance (I)" there and "I" here.
constexpr SfpTable kFCLinkLengthCodeRows[] = {
    {0x01, "EL"}, {0x02, "LS"}, {0x10, "L"}, {0x20, "I"}, {0x40, "S"}, {0x80, "V"},
};

// Short forms of kFCTransTechRows. They shorten further than the labels in brackets there: 0x02,
// which lists LR1, LR2 and LR3, becomes plain "LR".
constexpr SfpTable kFCTransTechCodeRows[] = {
    {0x01, " "}, {0x02, "LR"}, {0x04, "IR"}, {0x08, "SR"}, {0x10, "LL"}, {0x20, "SL"}, {0x40, "SN"}, {0x80, "EL"},
};

// Short forms of the media, with a row for each of the eight bits; 0x02 is a blank, so a lookup of
// that bit finds a row instead of using the fallback.
constexpr SfpTable kFCTransMediaCodeRows[] = {
    {0x01, "SM"}, {0x02, " "}, {0x04, "M5"}, {0x08, "M6"}, {0x10, "TV"}, {0x20, "MI"}, {0x40, "TP"}, {0x80, "TW"},
};

// The bare numbers of kFCSpeedRows, in MBytes/Sec and with the same seven masks. The texts carry
// no unit, so whoever prints them has to add it.
constexpr SfpTable kFCSpeedCodeRows[] = {
    {0x01, "100"}, {0x04, "200"}, {0x08, "3200"}, {0x10, "400"}, {0x20, "1600"}, {0x40, "800"}, {0x80, "1200"},
};

// Masks for the byte at offset 65. Bit 0x10 is split because the dialects write "and" or "&";
// without the dialect filter that one bit would be reported twice. Bits 0x01, 0x40 and 0x80 have
// no row.
constexpr SfpTable kOptionsRows[] = {
    {0x02, "Signal Loss, as defined in SFP MSA", "SignalLossAsDefinedInSFPMSA"},
    {0x04, "Signal Loss, inverted from SFP MSA", "SignalLossInvertedFromSFPMSA"},
    {0x08, "TX_FAULT signal implemented", "TX_Fault_SignalImplemented"},
    PluginOnly(0x10, "TX_DISABLE implemented and disables serial o/p"),
    {0x10, "TX_DISABLE implemented & disables serial o/p", "TX_DisableImplementedAndDisablesSerialOP", kLibrary},
    {0x20, "RATE_SELECT implemented", "RATE_SelectImplemented"},
};
// The third value gives the library a fallback of its own, so the dialects differ even when
// nothing matches: a blank for the plug-in and no text for the library.
constexpr CodeTable OptionsTbl{kOptionsRows, &kOneBlank, &kNoText};

// First of the three option bytes of a QSFP, at offset 193. The four upper bits have no rows and
// so are not reported.
constexpr SfpTable kOptions1Rows[] = {
    {0x01, "Rx Output Amplitude Fixed Programmable Settings"},
    {0x02, "Rx Output Emphasis Fixed Programmable Settings"},
    {0x04, "Tx Input Equalization Fixed Programmable Settings"},
    {0x08, "Tx Input Equalization Auto Adaptive Capable"},
};
constexpr CodeTable Options1Tbl{kOptions1Rows};

// Second QSFP option byte, at offset 194, with a text for each of its eight bits.
constexpr SfpTable kOptions2Rows[] = {
    {0x01, "Tx Squelch implemented"},
    {0x02, "Tx Squelch Disable implemented"},
    {0x04, "Rx Output Disable capable"},
    {0x08, "Rx Squelch Disable implemented"},
    {0x10, "Rx CDR Loss of Lock Flag implemented"},
    {0x20, "Tx CDR Loss of Lock Flag implemented"},
    {0x40, "Rx CDR On/Off Control implemented"},
    {0x80, "Tx CDR On/Off Control implemented"},
};
constexpr CodeTable Options2Tbl{kOptions2Rows};

// Third QSFP option byte, at offset 195. Bits 0x08, 0x10 and 0x20 carry the same signals as in
// kOptionsRows, but 0x02 and 0x04 do not, so the SFP table cannot stand in for it.
constexpr SfpTable kOptions3Rows[] = {
    {0x02, "Tx Loss of Signal implemented"}, {0x04, "Tx Squelch implemented"},
    {0x08, "TX_FAULT signal implemented"},   {0x10, "TX_DISABLE implemented and disables serial o/p"},
    {0x20, "RATE_SELECT implemented"},       {0x40, "Memory Page 01h provided"},
    {0x80, "Memory Page 02h provided"},
};
constexpr CodeTable Options3Tbl{kOptions3Rows};

// A byte of 0x68 is 0x40, 0x20 and 0x08: digital monitoring, internally calibrated, power
// measurement. Bits 0x01 and 0x02 have no row.
constexpr SfpTable kDiagMonitorRows[] = {
    {0x04, "Address change required", "AddressChangeRequired"}, {0x08, "Power Measurement", "PowerMeasurement"},
    {0x10, "Externally Calibrated", "ExternallyCalibrated"},    {0x20, "Internally Calibrated", "InternallyCalibrated"},
    {0x40, "Digital diag monitoring", "DigitalDiagMonitoring"}, {0x80, "Legacy diagnostic", "LegacyDiagnostic"},
};
constexpr CodeTable DiagMonitorTbl{kDiagMonitorRows, &kOneBlank, &kNoText};

// A QSFP needs its own rows because the same bits mean something else: 0x04 is transmitter power
// measurement here but "Address change required" for an SFP.
constexpr SfpTable kDiagMonitorQsfpRows[] = {
    {0x04, "Transmitter Power Measurement"},
    {0x08, "Received Power Measurement"},
};
constexpr CodeTable DiagMonitorQsfpTbl{kDiagMonitorQsfpRows};

// Bits 0x08 and 0x40 are split by dialect for their wording, "and" against "&"; the remaining bits
// share one row. The lowest three bits have no row.
constexpr SfpTable kEnhancedOptRows[] = {
    PluginOnly(0x08, "Soft RATE_SELECT ctrl and monitoring"),
    {0x08, "Soft RATE_SELECT ctrl & monitoring", "SoftRateSelectCtrlAndMonitoring", kLibrary},
    {0x10, "Soft RX_LOS monitoring", "SoftRXLOSMonitoring"},
    {0x20, "Soft TX_FAULT monitoring", "SoftTXFaultMonitoring"},
    PluginOnly(0x40, "Soft TX_DISABLE ctrl and monitoring"),
    {0x40, "Soft TX_DISABLE ctrl & monitoring", "SoftTXDisableCtrlAndMonitoring", kLibrary},
    {0x80, "Alarm/warning flags", "Alarm-WarningFlags"},
};
constexpr CodeTable EnhancedOptTbl{kEnhancedOptRows, &kOneBlank, &kNoText};

// Overlaps the SFP masks with other meanings: 0x10 is the initialization flag here and soft RX_LOS
// monitoring in kEnhancedOptRows. Choose the table by module type, never by the bit alone.
constexpr SfpTable kEnhancedOptQsfpRows[] = {
    {0x04, "Application Select Table Declaration"},
    {0x08, "Rate Selection Declaration"},
    {0x10, "Initialization Complete Flag implemented"},
};
constexpr CodeTable EnhancedOptQsfpTbl{kEnhancedOptQsfpRows};

// The number in the name is the position within page A2h: the field row has offset 366, and 366 -
// 256 = 110. The other StatusCtrl tables are numbered in the same way. Bit 0x20 has no row.
constexpr SfpTable kStatusCtrl110Rows[] = {
    {0x01, "Data_Ready_Bar", "DataReadyBar"},
    {0x02, "LOS", "LOS"},
    {0x04, "TX Fault", "TXFault"},
    {0x08, "Soft RX Rate Select", "SoftRXRateSelect"},
    {0x10, "RX Rate Select State", "RXRateSelectState"},
    {0x40, "Soft TX Disable", "SoftTXDisable"},
    {0x80, "TX Disable State", "TXDisableState"},
};
constexpr CodeTable StatusCtrl110Tbl{kStatusCtrl110Rows, &kOneBlank, &kNoText};

// The bits go in pairs, the lower one for the low alarm and the higher one for the high alarm. A
// byte of 0x90 is 0x80 and 0x10, so it reports Temp High Alarm and Vcc Low Alarm.
constexpr SfpTable kStatusCtrl112Rows[] = {
    {0x01, "TX Signal Power Low Alarm", "TXSignalPowerLowAlarm"},
    {0x02, "TX Signal Power High Alarm", "TXSignalPowerHighAlarm"},
    {0x04, "TX Bias Low Alarm", "TXBiasLowAlarm"},
    {0x08, "TX Bias High Alarm", "TXBiasHighAlarm"},
    {0x10, "Vcc Low Alarm", "VccLowAlarm"},
    {0x20, "Vcc High Alarm", "VccHighAlarm"},
    {0x40, "Temp Low Alarm", "TempLowAlarm"},
    {0x80, "Temp High Alarm", "TempHighAlarm"},
};
constexpr CodeTable StatusCtrl112Tbl{kStatusCtrl112Rows, &kOneBlank, &kNoText};

// Continues the alarms of byte 112 with the receive power; the six lower bits have no row and are
// left out of the report.
constexpr SfpTable kStatusCtrl113Rows[] = {
    {0x40, "RX Signal Power Low Alarm", "RXSignalPowerLowAlarm"},
    {0x80, "RX Signal Power High Alarm", "RXSignalPowerHighAlarm"},
};
constexpr CodeTable StatusCtrl113Tbl{kStatusCtrl113Rows, &kOneBlank, &kNoText};

// Has the same bit order as kStatusCtrl112Rows, with warnings in place of alarms, so a bit moved
// in one table should be checked against the other.
constexpr SfpTable kStatusCtrl116Rows[] = {
    {0x01, "TX Signal Power Low Warning", "TXSignalPowerLowWarning"},
    {0x02, "TX Signal Power High Warning", "TXSignalPowerHighWarning"},
    {0x04, "TX Bias Low Warning", "TXBiasLowWarning"},
    {0x08, "TX Bias High Warning", "TXBiasHighWarning"},
    {0x10, "Vcc Low Warning", "VccLowWarning"},
    {0x20, "Vcc High Warning", "VccHighWarning"},
    {0x40, "Temp Low Warning", "TempLowWarning"},
    {0x80, "Temp High Warning", "TempHighWarning"},
};
constexpr CodeTable StatusCtrl116Tbl{kStatusCtrl116Rows, &kOneBlank, &kNoText};

// Unlike byte 113, the six lower bits are listed here under one common text, so they do appear in
// the report. The two upper bits are split because the library's text leaves out "Signal",
// although its XML names keep it.
constexpr SfpTable kStatusCtrl117Rows[] = {
    {0x01, "Reserved Warning", "ReservedWarning"},
    {0x02, "Reserved Warning", "ReservedWarning"},
    {0x04, "Reserved Warning", "ReservedWarning"},
    {0x08, "Reserved Warning", "ReservedWarning"},
    {0x10, "Reserved Warning", "ReservedWarning"},
    {0x20, "Reserved Warning", "ReservedWarning"},
    PluginOnly(0x40, "RX Signal Power Low Warning"),
    {0x40, "RX Power Low Warning", "RXSignalPowerLowWarning", kLibrary},
    PluginOnly(0x80, "RX Signal Power High Warning"),
    {0x80, "RX Power High Warning", "RXSignalPowerHighWarning", kLibrary},
};
constexpr CodeTable StatusCtrl117Tbl{kStatusCtrl117Rows, &kOneBlank, &kNoText};

// Reached through the library's row for offset 367; the plug-in has a FIELD_SKIP row there. That
// is why these bits appear in one dialect's report although the rows themselves are marked for
// both.
constexpr SfpTable kStatusCtrl111Rows[] = {
    {0x01, "EWRAP Control Bit", "EWRAPControlBit"},
    {0x02, "EWRAP FORWARD Control Bit", "EWRAPFORWARDControlBit"},
    {0x04, "OWRAP Control Bit", "OWRAPControlBit"},
    {0x08, "OWRAP FORWARD Control Bit", "OWRAPFORWARDControlBit"},
};
constexpr CodeTable StatusCtrl111Tbl{kStatusCtrl111Rows, &kOneBlank, &kNoText};

// The extended identifier of a QSFP is a power class and three flags, so its rows are made by rule.
constexpr size_t kExtIdentifierCodes = 80;

// Runs at compile time and writes one row per valid code, in rising order. Bits 6 and 7 hold the
// power class; when they are 0, bits 0 and 1 choose between class 1 and the classes 5 to 7. Code
// 0x0E becomes "CDR in Rx, CDR in Tx, Power Class 6", and 0xCC becomes "CDR in Rx, CDR in Tx,
// Power Class 4".
constexpr auto kExtIdentifierQsfpRows = [] {
    constexpr unsigned kHighPowerClass = 0x03, kCdrInRx = 0x04, kCdrInTx = 0x08, kCleiCode = 0x10, kReserved = 0x20;
    constexpr unsigned kPowerClassShift = 6;
    // The size must equal the number of codes that pass the test in the loop: 32 with upper bits 0
    // (0 to 63 without bit 0x20) and 16 for each of the other three classes, 32 + 48 = 80. Too
    // small a size stops the build, as a write past the end is no constant expression; too large a
    // size leaves unfilled rows with Value 0.
    std::array<SfpTable, kExtIdentifierCodes> rows{};
    auto row = rows.begin();
    // The counter is unsigned and not uint8_t, because a byte would wrap from 255 to 0 and the
    // loop would not end.
    for (unsigned code = 0; code <= UINT8_MAX; ++code) {
        const unsigned lowClass = code >> kPowerClassShift;
        // Which bits rule a code out depends on the class. With upper bits 0, bit 0x20 must be
        // clear; otherwise bits 0 and 1 must be clear. So 0x20 and 0x41 get no row, while 0x60
        // does and reads "Power Class 2", just like 0x40.
        if ((code & (lowClass == 0 ? kReserved : kHighPowerClass)) != 0) continue;
        // The longest text, with the three flags and the class, takes 11 + 11 + 11 + 12 + 1 = 46
        // characters. The array starts as zeros, so at least two remain behind the text and end it
        // when data() is read as a C string.
        std::array<char, 48> text{};
        auto end = text.begin();
        // Copies a part to the end of the text and moves end on, so the order of the calls is the
        // order in the text. It has no length check of its own; during constant evaluation an
        // overrun is a compile error.
        const auto append = [&](std::string_view part) {
            for (const char character : part) *end++ = character;
        };
        if ((code & kCleiCode) != 0) append("CLEI code, ");
        if ((code & kCdrInRx) != 0) append("CDR in Rx, ");
        if ((code & kCdrInTx) != 0) append("CDR in Tx, ");
        // The digit that follows is picked by index: with upper bits 0, the two low bits select
        // from "1567", so 2 gives class 6; otherwise the upper bits select from "1234", so 1 gives
        // class 2. Index 0 of "1234" is not reached, since that case takes the first string.
        append("Power Class ");
        *end = lowClass == 0 ? "1567"[code & kHighPowerClass] : "1234"[lowClass];
        *row++ = {static_cast<uint8_t>(code), text.data()};
    }
    return rows;
}();
// Codes that the rule left out, such as 0x41, match no row and get the blank default.
constexpr CodeTable ExtIdentifierQsfpTbl{kExtIdentifierQsfpRows};

}  // namespace

// The header's extern declarations give these tables external linkage; without having seen them,
// constexpr would make the names local to this source file. The row arrays can stay in the unnamed
// namespace, because other code reaches them through the spans.
constexpr CodeTable EthernetSpeedTbl{kEthernetSpeedRows, &kOneBlank, &kNoText};
// Has no entry in Codes, so table() cannot return it; the same holds for EthernetSpeedQsfpTbl,
// EthernetExtTypeTbl and the four tables of short FC codes. Code elsewhere has to use them by
// name.
constexpr CodeTable EthernetTypeTbl{kEthernetTypeRows};
constexpr CodeTable EthernetSpeedQsfpTbl{kEthernetSpeedQsfpRows};
constexpr CodeTable EthernetExtSpeedTbl{kEthernetExtSpeedRows};
constexpr CodeTable EthernetExtTypeTbl{kEthernetExtTypeRows};
// Serves two ways: by name through the header, and through table() for the FC Speed rows of both
// layouts. A change to it shows in each.
constexpr CodeTable FCSpeedTbl{kFCSpeedRows, &kOneBlank, &kNoText};
constexpr CodeTable FCLinkLengthCodeTbl{kFCLinkLengthCodeRows};
constexpr CodeTable FCTransTechCodeTbl{kFCTransTechCodeRows};
constexpr CodeTable FCTransMediaCodeTbl{kFCTransMediaCodeRows};
constexpr CodeTable FCSpeedCodeTbl{kFCSpeedCodeRows, &kOneBlank, &kNoText};

namespace {

// Rows stand in report order, and titles have size 0 and no data. Offsets from 256 on lie in page
// A2h, so 352 is its byte 96. An offset listed twice has one row per dialect, and both rows must
// stay adjacent to keep the order. The plug-in's rows cover 0 to 127 and 256 to 383 without a gap,
// with FIELD_SKIP for bytes that are not printed; the library adds the firmware revision at 149. A
// changed size therefore has to agree with the next offset.
constexpr FieldTable kSfpFields[] = {
    {0, 0, FIELD_TITLE, "\nOptical Transceiver Digital Diagnostic Data:", "", Codes::None, kPlugin},
    {0, 0, FIELD_TITLE, "Optical Transceiver Digital Diagnostic Data:", "OpticalTransceiverDigitalDiagnosticData",
     Codes::None, kLibrary},
    {0, 0, FIELD_TITLE, "\nAddress A0", "Address_A0"},
    {0, 1, FIELD_BYTE_TABLE, "Identifier", "Identifier", Codes::Identifier},
    {1, 1, FIELD_BYTE_TABLE, "Ext Identifier", "", Codes::ExtIdentifier, kPlugin},
    {1, 1, FIELD_BYTE_TABLE, "Ext. Identifier", "Ext.Identifier", Codes::ExtIdentifier, kLibrary},
    {2, 1, FIELD_BYTE_TABLE, "Connector", "Connector", Codes::Connector},
    {3, 1, FIELD_BYTE_TABLE, "Ethernet Speed", "EthernetSpeed", Codes::EthernetSpeed},
    {4, 3, FIELD_RAW, "Compliance", "Compliance"},
    {7, 1, FIELD_BIT_CODE, "FC Link Length", "FCLinkLength", Codes::FCLinkLength},
    {8, 1, FIELD_BIT_CODE, "FC Transmitter Tech", "", Codes::FCTransTech, kPlugin},
    {8, 2, FIELD_BIT_CODE, "FC Transmitter Tech", "FCTransmitterTech", Codes::FCTransTech, kLibrary},
    {9, 1, FIELD_BIT_CODE, "FC Transmission Media", "FCTransmissionMedia", Codes::FCTransMedia},
    {10, 1, FIELD_BIT_CODE, "FC Speed", "FCSpeed", Codes::FCSpeed},
    {11, 1, FIELD_BYTE_TABLE, "Encoding", "Encoding", Codes::Encoding},
    {12, 1, FIELD_RAW, "BR, Nominal", "BR-Nominal"},
    {13, 1, FIELD_SKIP},
    {14, 1, FIELD_RAW, "Length (9um) - km", "Length-9um-km"},
    {15, 1, FIELD_RAW, "Length (9um)", "Length-9um"},
    {16, 1, FIELD_RAW, "Length (50um)", "Length-50um"},
    {17, 1, FIELD_RAW, "Length (62.5um)", "Length-62.5um"},
    {18, 1, FIELD_RAW, "Length (Copper)", "Length-Copper"},
    {19, 1, FIELD_SKIP},
    {20, 16, FIELD_ASCII, "Vendor name", "VendorName"},
    {36, 1, FIELD_BYTE_TABLE, "Ext Ethernet Speed", "", Codes::EthernetExtSpeed, kPlugin},
    {36, 1, FIELD_SKIP, "", "", Codes::None, kLibrary},
    {37, 3, FIELD_RAW, "Vendor OUI", "VendorOUI"},
    {40, 16, FIELD_ASCII, "Vendor PN", "VendorPN"},
    {56, 4, FIELD_ASCII, "Vendor rev", "", Codes::None, kPlugin},
    {56, 4, FIELD_ASCII, "Vendor Rev", "VendorRev", Codes::None, kLibrary},
    {60, 2, FIELD_HEX2, "Wavelength", "", Codes::None, kPlugin},
    {60, 2, FIELD_HEX2, "Wave Length", "WaveLength", Codes::None, kLibrary},
    {62, 1, FIELD_SKIP},
    {63, 1, FIELD_RAW, "CC_BASE", "CC_BASE"},
    {64, 1, FIELD_SKIP},
    {65, 1, FIELD_BIT_TABLE, "Options:", "Options", Codes::Options},
    {66, 1, FIELD_RAW, "BR, max", "BR-Max"},
    {67, 1, FIELD_RAW, "BR, min", "BR-Min"},
    {68, 16, FIELD_ASCII, "Vendor SN", "VendorSN"},
    {84, 8, FIELD_ASCII, "Date code", "DateCode"},
    {92, 1, FIELD_BIT_TABLE, "Diag Monitoring Type:", "DiagMonitoringType", Codes::DiagMonitor},
    {93, 1, FIELD_BIT_TABLE, "Enhanced Options:", "EnhancedOptions", Codes::EnhancedOpt},
    {94, 1, FIELD_BYTE_TABLE, "SFF-8472 Compliance", "SFF-8472-Compliance", Codes::SFF8472},
    {95, 1, FIELD_RAW, "CC_EXT", "CC_EXT"},
    {96, 32, FIELD_RAW, "Vendor Specific", "VendorSpecific"},
    {149, 2, FIELD_HEX2, "SFP Firmware Rev", "SFPFirmwareRev", Codes::None, kLibrary},
    {0, 0, FIELD_TITLE, "\nAddress A2", "Address_A2"},
    {256, 2, FIELD_HEX2, "Temp High Alarm", "TempHighAlarm"},
    {258, 2, FIELD_HEX2, "Temp Low Alarm", "TempLowAlarm"},
    {260, 2, FIELD_HEX2, "Temp High Warning", "TempHighWarning"},
    {262, 2, FIELD_HEX2, "Temp Low Warning", "TempLowWarning"},
    {264, 2, FIELD_HEX2, "Voltage High Alarm", "VoltageHighAlarm"},
    {266, 2, FIELD_HEX2, "Voltage Low Alarm", "VoltageLowAlarm"},
    {268, 2, FIELD_HEX2, "Voltage High Warning", "VoltageHighWarning"},
    {270, 2, FIELD_HEX2, "Voltage Low Warning", "VoltageLowWarning"},
    {272, 2, FIELD_HEX2, "Bias High Alarm", "BiasHighAlarm"},
    {274, 2, FIELD_HEX2, "Bias Low Alarm", "BiasLowAlarm"},
    {276, 2, FIELD_HEX2, "Bias High Warning", "BiasHighWarning"},
    {278, 2, FIELD_HEX2, "Bias Low Warning", "BiasLowWarning"},
    {280, 2, FIELD_HEX2, "TX Signal Power High Alarm", "TXSignalPowerHighAlarm"},
    {282, 2, FIELD_HEX2, "TX Signal Power Low Alarm", "TXSignalPowerLowAlarm"},
    {284, 2, FIELD_HEX2, "TX Signal Power High Warning", "TXSignalPowerHighWarning"},
    {286, 2, FIELD_HEX2, "TX Signal Power Low Warning", "TXSignalPowerLowWarning"},
    {288, 2, FIELD_HEX2, "RX Signal Power High Alarm", "RXSignalPowerHighAlarm"},
    {290, 2, FIELD_HEX2, "RX Signal Power Low Alarm", "RXSignalPowerLowAlarm"},
    {292, 2, FIELD_HEX2, "RX Signal Power High Warning", "RXSignalPowerHighWarning"},
    {294, 2, FIELD_HEX2, "RX Signal Power Low Warning", "RXSignalPowerLowWarning"},
    {296, 16, FIELD_SKIP},
    {312, 4, FIELD_HEX4, "Rx_PWR(4)", "Rx_PWR-4"},
    {316, 4, FIELD_HEX4, "Rx_PWR(3)", "Rx_PWR-3"},
    {320, 4, FIELD_HEX4, "Rx_PWR(2)", "Rx_PWR-2"},
    {324, 4, FIELD_HEX4, "Rx_PWR(1)", "Rx_PWR-1"},
    {328, 4, FIELD_HEX4, "Rx_PWR(0)", "Rx_PWR-0"},
    {332, 2, FIELD_HEX2, "Tx_I(Slope)", "Tx_I_Slope"},
    {334, 2, FIELD_HEX2, "Tx_I(Offset)", "Tx_I_Offset"},
    {336, 2, FIELD_HEX2, "Tx_PWR(Slope)", "Tx_PWR_Slope"},
    {338, 2, FIELD_HEX2, "Tx_PWR(Offset)", "Tx_PWR_Offset"},
    {340, 2, FIELD_HEX2, "T(Slope)", "T_Slope"},
    {342, 2, FIELD_HEX2, "T(Offset)", "T_Offset"},
    {344, 2, FIELD_HEX2, "V(Slope)", "V_Slope"},
    {346, 2, FIELD_HEX2, "V(Offset)", "V_Offset"},
    {348, 3, FIELD_SKIP},
    {351, 1, FIELD_RAW, "Checksum", "Checksum"},
    {352, 1, FIELD_RAW, "Temperature MSB", "Temperature_MSB"},
    {353, 1, FIELD_RAW, "Temperature LSB", "Temperature_LSB"},
    {354, 1, FIELD_RAW, "Vcc MSB", "Vcc_MSB"},
    {355, 1, FIELD_RAW, "Vcc LSB", "Vcc_LSB"},
    {356, 1, FIELD_RAW, "TX Bias MSB", "TX_Bias_MSB"},
    {357, 1, FIELD_RAW, "TX Bias LSB", "TX_Bias_LSB"},
    {358, 1, FIELD_RAW, "TX Power MSB", "TX_Power_MSB"},
    {359, 1, FIELD_RAW, "TX Power LSB", "TX_Power_LSB"},
    {360, 1, FIELD_RAW, "RX Power MSB", "RX_Power_MSB"},
    {361, 1, FIELD_RAW, "RX Power LSB", "RX_Power_LSB"},
    {362, 1, FIELD_RAW, "Reserved MSB", "Reserved_MSB"},
    {363, 1, FIELD_RAW, "Reserved LSB", "Reserved_LSB"},
    {364, 1, FIELD_RAW, "Reserved MSB", "Reserved_MSB"},
    {365, 1, FIELD_RAW, "Reserved LSB", "Reserved_LSB"},
    {366, 1, FIELD_BIT_TABLE, "Status/Control Bits:", "StatusControlBits", Codes::StatusCtrl110},
    {367, 1, FIELD_SKIP, "", "", Codes::None, kPlugin},
    {367, 1, FIELD_BIT_TABLE, "", "", Codes::StatusCtrl111, kLibrary},
    {368, 1, FIELD_BIT_TABLE, "", "", Codes::StatusCtrl112},
    {369, 1, FIELD_BIT_TABLE, "", "", Codes::StatusCtrl113},
    {370, 1, FIELD_SKIP},
    {371, 1, FIELD_SKIP},
    {372, 1, FIELD_BIT_TABLE, "", "", Codes::StatusCtrl116},
    {373, 1, FIELD_BIT_TABLE, "", "", Codes::StatusCtrl117},
    {374, 1, FIELD_SKIP},
    {375, 1, FIELD_SKIP},
    {376, 8, FIELD_RAW, "Vendor Specific", "VendorSpecific"},
};

// Covers bytes 128 to 255 without a gap. Many fields sit 128 above their SFP position, such as the
// vendor name at 148 instead of 20, but not all: the revision has 2 bytes instead of 4, which puts
// the wavelength at 186, and the extended speed is at 192. The Ethernet Speed row names no codes,
// so a FIELD_BYTE_TABLE row does not guarantee that table() returns a table.
constexpr FieldTable kQsfpFields[] = {
    {0, 0, FIELD_TITLE, "\nOptical Transceiver Digital Diagnostic Data:"},
    {0, 0, FIELD_TITLE, "\nAddress A0"},
    {128, 1, FIELD_BYTE_TABLE, "Identifier", "", Codes::Identifier},
    {129, 1, FIELD_BYTE_TABLE, "Ext Identifier", "", Codes::ExtIdentifierQsfp},
    {130, 1, FIELD_BYTE_TABLE, "Connector", "", Codes::Connector},
    {131, 1, FIELD_BYTE_TABLE, "Ethernet Speed"},
    {132, 3, FIELD_RAW, "Compliance"},
    {135, 1, FIELD_BIT_CODE, "FC Link Length", "", Codes::FCLinkLength},
    {136, 1, FIELD_BIT_CODE, "FC Transmitter Tech", "", Codes::FCTransTech},
    {137, 1, FIELD_BIT_CODE, "FC Transmission Media", "", Codes::FCTransMedia},
    {138, 1, FIELD_BIT_CODE, "FC Speed", "", Codes::FCSpeed},
    {139, 1, FIELD_BYTE_TABLE, "Encoding", "", Codes::EncodingQsfp},
    {140, 1, FIELD_RAW, "BR, Nominal"},
    {141, 1, FIELD_SKIP},
    {142, 1, FIELD_RAW, "Length (SMF) - km"},
    {143, 1, FIELD_RAW, "Length (OM3 50um)"},
    {144, 1, FIELD_RAW, "Length (OM2 50um)"},
    {145, 1, FIELD_RAW, "Length (OM1 62.5um)"},
    {146, 1, FIELD_RAW, "Length (Copper)"},
    {147, 1, FIELD_SKIP},
    {148, 16, FIELD_ASCII, "Vendor name"},
    {164, 1, FIELD_SKIP},
    {165, 3, FIELD_RAW, "Vendor OUI"},
    {168, 16, FIELD_ASCII, "Vendor PN"},
    {184, 2, FIELD_ASCII, "Vendor rev"},
    {186, 2, FIELD_HEX2, "Wavelength"},
    {188, 2, FIELD_SKIP},
    {190, 1, FIELD_SKIP},
    {191, 1, FIELD_RAW, "CC_BASE"},
    {192, 1, FIELD_BYTE_TABLE, "Ext Ethernet Speed", "", Codes::EthernetExtSpeed},
    {193, 1, FIELD_BIT_TABLE, "Options 1:", "", Codes::Options1},
    {194, 1, FIELD_BIT_TABLE, "Options 2:", "", Codes::Options2},
    {195, 1, FIELD_BIT_TABLE, "Options 3:", "", Codes::Options3},
    {196, 16, FIELD_ASCII, "Vendor SN"},
    {212, 8, FIELD_ASCII, "Date code"},
    {220, 1, FIELD_BIT_TABLE, "Diag Monitoring Type:", "", Codes::DiagMonitorQsfp},
    {221, 1, FIELD_BIT_TABLE, "Enhanced Options:", "", Codes::EnhancedOptQsfp},
    {222, 1, FIELD_RAW, "BR, Nominal"},
    {223, 1, FIELD_RAW, "CC_EXT"},
    {224, 32, FIELD_RAW, "Vendor Specific"},
};

}  // namespace

// The span carries the number of rows, so there is no end marker and a new row needs no count to
// be updated. As with the tables above, the header's extern declaration makes the name visible to
// other source files.
constexpr std::span<const FieldTable> FieldIndxTable = kSfpFields;
constexpr std::span<const FieldTable> FieldIndxTableQSFP = kQsfpFields;

// Returns a pointer to a constant with static storage: it stays valid for the whole run and must
// not be freed. The dialect plays no part here; the caller applies it to the rows and picks
// between otherwise and libraryOtherwise.
const CodeTable* FieldTable::table() const {
    // There is deliberately no default case, so compilers that check switches over enums can warn
    // when a new Codes value has no case.
    switch (codes) {
        // Rows that leave codes at its default land here, among them titles, skipped bytes and
        // raw, hex or ASCII fields. Callers must test for null before they use the result.
        case Codes::None: return nullptr;
        case Codes::Identifier: return &IdentifierTbl;
        case Codes::ExtIdentifier: return &ExtIdentifierTbl;
        case Codes::ExtIdentifierQsfp: return &ExtIdentifierQsfpTbl;
        case Codes::Connector: return &ConnectorTbl;
        case Codes::EthernetSpeed: return &EthernetSpeedTbl;
        // Used at offset 36 for the plug-in's SFP report and at offset 192 for a QSFP, with the
        // same rows for both.
        case Codes::EthernetExtSpeed: return &EthernetExtSpeedTbl;
        case Codes::Encoding: return &EncodingTbl;
        case Codes::EncodingQsfp: return &EncodingQsfpTbl;
        case Codes::SFF8472: return &SFF8472Tble;
        // The FC cases return the tables with the long texts; the short forms have no number in
        // Codes.
        case Codes::FCLinkLength: return &FCLinkLengthTbl;
        case Codes::FCTransTech: return &FCTransTechTbl;
        case Codes::FCTransMedia: return &FCTransMediaTbl;
        case Codes::FCSpeed: return &FCSpeedTbl;
        case Codes::Options: return &OptionsTbl;
        case Codes::Options1: return &Options1Tbl;
        case Codes::Options2: return &Options2Tbl;
        case Codes::Options3: return &Options3Tbl;
        case Codes::DiagMonitor: return &DiagMonitorTbl;
        case Codes::DiagMonitorQsfp: return &DiagMonitorQsfpTbl;
        case Codes::EnhancedOpt: return &EnhancedOptTbl;
        case Codes::EnhancedOptQsfp: return &EnhancedOptQsfpTbl;
        case Codes::StatusCtrl110: return &StatusCtrl110Tbl;
        case Codes::StatusCtrl111: return &StatusCtrl111Tbl;
        case Codes::StatusCtrl112: return &StatusCtrl112Tbl;
        case Codes::StatusCtrl113: return &StatusCtrl113Tbl;
        case Codes::StatusCtrl116: return &StatusCtrl116Tbl;
        case Codes::StatusCtrl117: return &StatusCtrl117Tbl;
    }
    // Reached only if codes holds a number that is no enumerator, for instance after a cast; it
    // then acts like None.
    return nullptr;
}

}  // namespace formats::sff
