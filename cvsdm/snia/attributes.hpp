// The standard's attribute records, which the HP/Compaq API hands out too.
#pragma once

#include "cvsdm/snia/frame.hpp"

namespace cvsdm {

/// How a failed query is traced. A `busy` text stands for driver status 2 alone, which then gives
/// HBA_STATUS_ERROR_BUSY; every other failure is traced with `failed` and translated.
struct QueryTexts {
    const char* failed;
    const char* busy = nullptr;
};

/// The status of a query that failed with the driver status `status`.
HBA_STATUS QueryFailure(const HbaCall& call, DriverStatus status, const QueryTexts& texts);

/// May wait for minutes when the driver is busy while the VPD is read; a VPD that cannot be read is no failure.
HBA_STATUS GetAdapterAttributes(const HbaCall& call, HBA_ADAPTERATTRIBUTES& attributes, const QueryTexts& texts);

HBA_STATUS GetPortAttributes(const HbaCall& call, HBA_PORTATTRIBUTES& attributes, const QueryTexts& texts);

void cvfccapi_copy_discport_attributes(const cv_disc_port_op_data& data, HBA_PORTATTRIBUTES& attributes);

}  // namespace cvsdm
