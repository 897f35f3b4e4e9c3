// The older front end's decoding of an SFP's two pages, as text or as XML. formats/sff_* does the reading.
#pragma once

#include <string>

#include "formats/sff_fields.hpp"
#include "support/bytes.hpp"

namespace mgapi {

/// Prints every field that begins inside the image.
void PrintSFP(support::ByteView image);

/// The text of a byte field's code, the table's last row when the byte has none. In XML mode it also prints the
/// code's closing element.
std::string PrintByteTableDataCode(const formats::sff::FieldTable& field, const formats::sff::Module& module,
                                   const formats::sff::CodeTable& table);

/// The field's bytes as one signed number, most significant first; 0 for null. With `Append` it prints the bytes
/// instead, as the dump shows a raw field, and gives 0.
int32_t GetRawData(const formats::sff::FieldTable* field, const formats::sff::Module& module, int32_t Append);

/// The summary; with `checkSupportedModule` it says whether the module is one of Corvan's.
void PrintMediaInformation(support::ByteView image, bool checkSupportedModule);
void XML_PrintMediaInformation(support::ByteView image, bool checkSupportedModule);

/// Fills the exported calibration arrays.
void CalculateDMIData(support::ByteView image);
/// Prints the summary and the diagnostics that CalculateDMIData took from the same image.
void PrintSFPDMI(support::ByteView image, bool checkSupportedModule);

}  // namespace mgapi
