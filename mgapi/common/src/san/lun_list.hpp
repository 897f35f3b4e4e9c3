// The older front end's displays of a target's LUNs. Those that return an int report a failure and return its status.
#pragma once

#include <cstdint>

#include "mgapi/core/device.hpp"

namespace mgapi {

/// The id of its first LUN; kTargetNotFound for null, kLunNotFound without any.
int RetrieveFirstLUNOfTarget(const SDMTarget* target);

void DisplayTargetLUNHeader(const SDMTarget& target);
/// Leaves size and type out when the LUN's persistent names are to follow.
void DisplayLunInfo(const SDMLun& lun, bool displayUdevName);
/// The same in full, and a rule.
void DisplayLunList(const SDMLun& lun);
void DisplayLunQoSInfo(const SDMLun& lun, uint8_t level);
int DisplayTargetLunList(const SDMDevice* device, const SDMTarget* target);
/// Reports that the target has none; returns kLunNotFound.
int ReportTargetHasNoLuns(const SDMTarget& target);

// These write XML while bXmlOutPut is set.
int DisplaySingleHBAAllLunsByWWPN(const support::Wwn& port);
int DisplaySingleHBAAllLunsByDevNum(uint32_t port);
int DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(const support::Wwn& port, const PortId& target);
int DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(const support::Wwn& port, const support::Wwn& target);
int DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(uint32_t port, const PortId& target);
int DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(uint32_t port, const support::Wwn& target);
int DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(const support::Wwn& port, const PortId& target,
                                                                   uint16_t lun);
int DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(const support::Wwn& port, const support::Wwn& target,
                                                                 uint16_t lun);
int DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(uint32_t port, const PortId& target, uint16_t lun);
int DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(uint32_t port, const support::Wwn& target,
                                                                uint16_t lun);
/// Always returns -8.
int DisplayALLHBAsAllTargetsAllLuns();

}  // namespace mgapi
