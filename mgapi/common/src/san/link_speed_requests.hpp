// The older front end's link-speed commands. They carry out the requests of target_selection.hpp, empty that list and
// report their outcome. An earlier target's failure, an NVMe target's included, is never hidden by a later success: it
// gives kLinkSpeedNotSet. Over all adapters the last port that failed decides.
#pragma once

namespace mgapi {

struct SDMDevice;

/// The targets that have a request.
int SetFCTargetLinkSpeedSelectedTargets(SDMDevice* device);

/// Every target: at its own request, else at that of the all-zero name, else at 4 Gb/s. The list stays with bAllHBA.
int SetFCTargetLinkSpeedAllTargets(SDMDevice* device);
int SetFCTargetLinkSpeedAllTargetsAllHBAs();

/// Every port's target report; returns the last one's result.
int DisplayAllFCTargetLinkSpeedsAllHBAs();

}  // namespace mgapi
