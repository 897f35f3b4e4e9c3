// The text with which `port dmi get` describes a transceiver.
#pragma once

#include <string>

#include "formats/sff_fields.hpp"
#include "support/bytes.hpp"

namespace fcplugin {

/// The media summary, the diagnostics table if the module has one, and every field.
std::string DmiReport(support::ByteView pages);

/// The text of a byte field's code, or the table's default when the byte has none, cut to the 31 characters that a
/// code's text may have in the report.
std::string PrintByteTableDataCode(const formats::sff::FieldTable& field, const formats::sff::Module& module,
                                   const formats::sff::CodeTable& table);

}  // namespace fcplugin
