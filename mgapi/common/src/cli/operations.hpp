// The values of g_CmdOperation: what a parsed command line asks for.
#pragma once

namespace mgapi {

// In-flight encryption.
inline constexpr int kOpEdifListAll = 168;
inline constexpr int kOpEdifListGroup = 169;
inline constexpr int kOpEdifSet = 170;
inline constexpr int kOpEdifAddRemote = 171;
inline constexpr int kOpEdifDeleteRemote = 172;
inline constexpr int kOpEdifAddSharedSecret = 173;

}  // namespace mgapi
