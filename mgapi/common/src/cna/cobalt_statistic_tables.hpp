// The field tables of the Cobalt management processor's counter blocks: one section title, the counters, an end row.
#pragma once

#include "mgapi/common/src/cna/field_table.hpp"

namespace mgapi {

extern const CobaltFieldTable* const ASICPortStatTable;  ///< a block of 1528 bytes
extern const CobaltFieldTable* const CPU_LIF_StatTable;
extern const CobaltFieldTable* const EthernetLIFStatTable;
extern const CobaltFieldTable* const FCLIFStatTable;
extern const CobaltFieldTable* const FCPortStatTable;
extern const CobaltFieldTable* const EthernetPortStatTable;
extern const CobaltFieldTable* const NSL_PORT_StatTable;

}  // namespace mgapi
