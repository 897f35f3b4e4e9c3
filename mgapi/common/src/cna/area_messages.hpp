// What the updates of a converged adapter's iSCSI and DCBX areas tell the user about a status of a data-file parse or
// a region read.
#pragma once

#include <string>

#include "mgapi/core/chip_set.hpp"

namespace mgapi {

struct SDMDevice;

enum class ConvergedArea { IscsiParameters, IscsiFactoryDefaults, Dcbx };

struct AreaOutcome {
    int result;
    std::string text;
};

/// The message for `status` and the result that it becomes; file messages name `path`.
AreaOutcome AreaStatusMessage(ConvergedArea area, int status, const SDMDevice& port, const std::string& path);

/// "Unable to retrieve specified flash region area of this HBA (Instance %lu - %s)!"
std::string RegionUnreadableText(const SDMDevice& port);

/// The checks with which every update of these areas begins: a port, a physical one, of one of the chips. Returns 0, or
/// the status of the report that it makes (an unsupported chip gets the feature's text and kAdapterUnsupported).
int CheckAreaPort(const SDMDevice* device, ChipSet chips);

}  // namespace mgapi
