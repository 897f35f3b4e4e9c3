// The steps with which most workers begin. Each fails the request when it cannot be taken.
#pragma once

#include <cstdint>

#include "esx-cli-plugin/commands/chip_family.hpp"
#include "esx-cli-plugin/commands/model.hpp"
#include "esx-cli-plugin/common/CommandProcessors/src/request.hpp"
#include "esx-cli-plugin/common/data_block.hpp"

namespace fcplugin {

/// What the first word names. They fail with the code of the resolver (identifiers.hpp).
PortRef ResolveAdapter(const Request& request);
PortRef ResolvePort(const Request& request);
TargetRef ResolveTarget(const Request& request);
const MGAPI_SDMLun& ResolveLun(const Request& request);

/// The model for a list command: kHelpRequested for a help word, kHostNotFound when there is none.
const MGAPI_AdapterEntryList& ModelToList(const Request& request);

/// kNotSupportedForVport for a virtual port.
void RequirePhysicalPort(const Request& request, const PortRef& port);
/// ResolvePort, then RequirePhysicalPort.
PortRef ResolvePhysicalPort(const Request& request);
/// kFeatureNotSupported unless the test (chip_family.hpp) holds.
void RequireFamily(const Request& request, const PortRef& port, bool (*isSupported)(const MGAPI_CHIPPROPERTY&));
/// The bits of the driver's attributes that tell which generation of congestion management it has. A driver of
/// only the first generation manages congestion too; the commands that use the statistics list or the profile need
/// the second.
inline constexpr std::uint32_t kFirstGenerationCongestion = 1U << 23;
inline constexpr std::uint32_t kSecondGenerationCongestion = 1U << 26;

/// Whether the driver has the second generation of congestion management; says nothing of the first.
bool HasSecondGenerationCongestion(const PortRef& port);

/// kUnsupportedFirmware unless the driver has the second generation of congestion management.
void RequireSecondGenerationCongestion(const Request& request, const PortRef& port);
/// kLinkUpRequired unless the port is online.
void RequireLinkUp(const Request& request, const PortRef& port);

/// An empty block with room for `bytes` bytes, had before anything of the document is written: kNoMemory when memory
/// has run out.
DataBlock ReserveBlock(const Request& request, std::size_t bytes);

}  // namespace fcplugin
