// The forms in which the updates write a version into the VPD and show it.
#pragma once

#include <string>

#include "formats/image_layout.hpp"
#include "support/text.hpp"

namespace mgapi {

/// "03.02"
inline std::string VpdBootVersion(const formats::Version& v) { return support::Format("%02d.%02d", v.major, v.minor); }

/// "08.02.01", or "100.002.001" once the major number needs three digits.
inline std::string VpdFirmwareVersion(const formats::Version& v) {
    constexpr uint8_t kLargestTwoDigits = 99;
    return support::Format(v.major > kLargestTwoDigits ? "%03d.%03d.%03d" : "%02d.%02d.%02d", v.major, v.minor,
                           v.subminor);
}

/// "020513"
inline std::string VpdImageVersion(const formats::Version& v) {
    return support::Format("%02d%02d%02d", v.major, v.minor, v.subminor);
}

/// "FFV02.05.13"
inline std::string VpdFamilyVersion(const formats::Version& v) {
    return support::Format("FFV%02d.%02d.%02d", v.major, v.minor, v.subminor);
}

/// "3.02"
inline std::string TwoPartVersion(const formats::Version& v) { return support::Format("%d.%02d", v.major, v.minor); }

/// "8.02.01"
inline std::string ThreePartVersion(const formats::Version& v) {
    return support::Format("%d.%02d.%02d", v.major, v.minor, v.subminor);
}

}  // namespace mgapi
