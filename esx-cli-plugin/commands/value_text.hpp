// Values that several commands show in the same form.
#pragma once

#include <cstdint>
#include <string>

#include "support/text.hpp"
#include "support/wwn.hpp"

namespace fcplugin {

/// "21-00-00-24-FF-01-02-03"
inline std::string WwnText(const support::Wwn& name) { return name.text(); }

/// "0x010A00"
inline std::string PortIdText(const std::uint8_t (&portId)[3]) { return "0x" + support::HexText(portId); }

/// "3.01.07", from the first three bytes.
inline std::string VersionText(const std::uint8_t (&version)[4]) {
    return support::Format("%d.%02d.%02d", version[0], version[1], version[2]);
}

}  // namespace fcplugin
