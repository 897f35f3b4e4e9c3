// Read Diagnostic Parameters for the older front end: what the switch knows of a port's link.
#pragma once

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// Asks the switch and shows its answer. Returns 0, kRdpFailed, or -1 for null.
int SendRDPFromAdapterToSwitch(const SDMDevice* device);

/// Shows an answer that was saved as raw bytes. Returns 0, -1, or kOutOfMemory for an empty file.
int DisplayRDPInfoFromFile(const char* path);

/// Shows an answer, as far as it reaches. Returns whether its product data names a Cisco switch.
bool ParseRDPDataBuffer(support::ByteView response);

}  // namespace mgapi
