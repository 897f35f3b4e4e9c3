// The text with which `port dmi get` describes a transceiver.
#pragma once

#include <string>

#include "support/bytes.hpp"

namespace fcplugin {

/// The media summary, the diagnostics table if the module has one, and every field.
std::string DmiReport(support::ByteView pages);

}  // namespace fcplugin
