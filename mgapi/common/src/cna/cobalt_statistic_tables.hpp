// The field tables of the Cobalt management processor's counter blocks: one section title, the counters, an end row.
#pragma once

#include "mgapi/common/src/cna/field_table.hpp"

namespace mgapi {

extern const CobaltFieldTable ASICPortStatTable[];  ///< a block of 1528 bytes
extern const CobaltFieldTable CPU_LIF_StatTable[];
extern const CobaltFieldTable EthernetLIFStatTable[];
extern const CobaltFieldTable FCLIFStatTable[];
extern const CobaltFieldTable FCPortStatTable[];
extern const CobaltFieldTable EthernetPortStatTable[];
extern const CobaltFieldTable NSL_PORT_StatTable[];

}  // namespace mgapi
