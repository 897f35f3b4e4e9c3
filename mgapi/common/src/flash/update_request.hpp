// The user's request to update an option ROM.
#pragma once

namespace mgapi {

/// Forgets the request.
void freeUserOptionROMReq();

}  // namespace mgapi
