// What the core knows about the host and the libraries below it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace mgapi {

struct HostInformation {
    char HostName[64];
    char HostType[64];
    char HostVersion[64];
    char AgentVersion[64];
    int32_t bViewVyPortName;
    char SdmApiVersion[64];
    uint32_t FoApiCapabilities;
    char FoApiVersion[64];
    char FoDriverVersion[64];
    int32_t bOEM_AlternateFailoverProcessDetected;
};
static_assert(sizeof(HostInformation) == 460);

/// A zero-filled record; `HostInformation host{};` serves as well.
std::unique_ptr<HostInformation> CreateNewHostInformation();
/// Returns 0, or -1 for null.
int DeleteHostInformation(std::unique_ptr<HostInformation> host);
/// Fills the record; every text is terminated. Returns 0, or -1 for null.
int GetHostInformation(HostInformation* host);

/// Whether the text occurs in the host type.
bool CoreIsHostSystemType(std::string_view text);
bool CoreIsHostSystemEFISupportedType();

}  // namespace mgapi
