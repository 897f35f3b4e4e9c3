// Virtual SANs.
#pragma once

namespace mgapi {

/// Builds the default list of virtual SANs.
void CreateUservSANs();

/// Empties it.
void FreeUservSANList();

}  // namespace mgapi
