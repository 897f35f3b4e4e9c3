// The codes in the fabric configuration server's answers, as debug messages of the core.
#pragma once

#include <cstdint>

#include "support/bytes.hpp"
#include "support/wwn.hpp"

namespace mgapi {

// One line each.
void printInterconnectElementType(uint8_t type);
void printInterconnectElementPortType(uint8_t type);
void printInterconnectElementPortModuleType(uint8_t moduleType);
void printInterconnectElementTXPortType(uint8_t txType);
void printInterconnectElementPortState(uint8_t state);
void printInterconnectElementPortOpSpeed(uint16_t speed);

/// The size, then the bytes in rows of eight; zeros fill the last row.
void PrintBuffer(support::ByteView buffer);

// These print nothing.
inline void printInterconnectElementPortSpeedCap(uint16_t /*capabilities*/) {}
inline void PrintHexString(support::ByteView /*bytes*/) {}
inline void PrintWWN(const support::Wwn& wwn) { PrintHexString(wwn.bytes); }

}  // namespace mgapi
