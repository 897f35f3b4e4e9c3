// The standard's attribute records, which the HP/Compaq API hands out too. `text` is for the trace of a failure.
#pragma once

#include "cvsdm/snia/frame.hpp"

namespace cvsdm {

/// May wait for minutes when the driver is busy while the VPD is read; a VPD that cannot be read is no failure.
HBA_STATUS GetAdapterAttributes(const HbaCall& call, HBA_ADAPTERATTRIBUTES& attributes, const char* text);

HBA_STATUS GetPortAttributes(const HbaCall& call, HBA_PORTATTRIBUTES& attributes, const char* text);

void cvfccapi_copy_discport_attributes(const cv_disc_port_op_data& data, HBA_PORTATTRIBUTES& attributes);

}  // namespace cvsdm
