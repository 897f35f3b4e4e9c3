// The records that the library and the driver exchange, one per callback (callbacks.hpp pairs them up).
//
// A record begins with the port's host number, ends with the driver's status, and mostly holds its payload in `data`.
// Every field has alignment 1, so no record has padding; the few holes of the driver's own structures are fields.
#pragma once

#include "cvsdm/driver/records_cna.hpp"
#include "cvsdm/driver/records_congestion.hpp"
#include "cvsdm/driver/records_diagnostics.hpp"
#include "cvsdm/driver/records_flash.hpp"
#include "cvsdm/driver/records_nvme.hpp"
#include "cvsdm/driver/records_passthru.hpp"
#include "cvsdm/driver/records_port.hpp"
#include "cvsdm/driver/records_qos.hpp"
