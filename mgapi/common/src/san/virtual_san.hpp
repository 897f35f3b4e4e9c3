// Virtual SANs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace mgapi {

/// Builds the default list of virtual SANs.
void CreateUservSANs();

/// Empties it.
void FreeUservSANList();

struct sUservSANOptions {
    int32_t iVSANNumber = 0;
    int32_t iPriorityQoS = 0;
};
/// The priorities given on the command line, in order.
inline std::vector<sUservSANOptions> g_ParsingVSANList;

/// Stores a fabric number for a virtual-port command. Returns 0 or -1.
int ParseVSANParameters(int commandType, std::string_view text);

}  // namespace mgapi
