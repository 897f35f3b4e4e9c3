// The answer to a Read Diagnostic Parameters request (FC-LS-3), without its accept word, and its descriptors as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.hpp"

namespace formats {

inline constexpr size_t kLargestRdpResponse = 508;
/// The descriptor of one optical element's thresholds; its third word holds the element's function flags.
inline constexpr uint32_t kOpticalElementTag = 0x00010007;

struct RdpDescriptor {
    uint32_t tag = 0;
    uint32_t length = 0;      ///< of the value, as declared
    support::ByteView value;  ///< as much of it as the response holds

    bool isWhole() const { return value.size() == length; }
};

/// The big-endian word at `offset`; 0 when there is none.
uint32_t GetFourBytesRdpData(support::ByteView bytes, size_t offset);

/// The descriptors in order. Only the last can be cut short.
std::vector<RdpDescriptor> RdpDescriptors(support::ByteView response);

/// The plug-in shows converted values alone; the older front end adds tags, lengths and raw values.
enum class RdpStyle { Brief, Detailed };

/// A descriptor's section, without line ends; empty for an unknown tag. A line may hold zero bytes of a product text.
std::vector<std::string> RdpSection(const RdpDescriptor& descriptor, RdpStyle style);

/// The vendor's name in optical product data; empty for any other descriptor.
std::optional<std::string> DecodeSwitchVendorFromOpticalProductDescriptor(const RdpDescriptor& descriptor);

}  // namespace formats
