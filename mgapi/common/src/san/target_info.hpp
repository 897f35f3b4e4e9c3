// The older front end's reports on targets. They write XML while bXmlOutPut is set, unless they say otherwise, and
// return 0 or the status of the failure that they report.
#pragma once

#include <cstdint>

#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

/// Makes the pending configuration byte of every LUN of the local list its current one.
void CoreInitializeTargets();

/// Text only; the device may be null. Gives kTargetNotFound for a target that is offline, and for the link-speed
/// block the result of the query.
int PrintSingleTargetInformation(SDMDevice* device, SDMTarget* target, int option);
/// Text only: every target of the port.
int PrintTargetInformation(SDMDevice* device, int option);

int DisplayAllHBATargetInfo(int option);
int DisplayHBATargetInfoByDevNum(uint32_t port, int option);
int DisplayHBATargetInfoByDevWWPN(const support::Wwn& port, int option);

/// One target under its port's header; 0 when either is null.
int PrintATarget(SDMDevice* device, SDMTarget* target, int option);
int DisplaySpecificTargetInfo(SDMDevice* device, const support::Wwn& target, int option);
int DisplaySpecificTargetInfo(SDMDevice* device, const PortId& target, int option);

// The full block of one target. The first three return the SD status of its refresh, not the report's result.
int DisplaySingleTargetInformationByDevNumAndTargetPortID(uint32_t port, const PortId& target);
int DisplaySingleTargetInformationByDevNumAndTargetWWPN(uint32_t port, const support::Wwn& target);
int DisplaySingleTargetInformationByDevWWPNAndTargetPortID(const support::Wwn& port, const PortId& target);
int DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(const support::Wwn& port, const support::Wwn& target);

/// Text only: a target's congestion state and last events; kTargetNotFound for one that is offline.
int SANCongestionTargetInfo(const SDMDevice* device, const SDMTarget* target);
/// The same for each congested target of the port; only kTargetLongForm lists any.
int ListAdapterSanCongMgmtSlowDevices(SDMDevice* device, int option);

/// Does nothing; returns 0.
int ListNvmeDevicesAllHBAs();

}  // namespace mgapi
