// XML reports on targets and LUNs.
#pragma once

#include <cstdint>

namespace mgapi {

struct FOEXTERNALLUNDATAENTRY;
struct SDMDevice;
struct SDMTarget;

/// The bindings of a port, or of all ports for null. Returns 0.
int XML_EmitTargetPersistBinding(SDMDevice* device, bool withMainHeader, bool withHbaHeader);

/// The stored choice for each LUN of a target, or of every target for null.
void XML_EmitSelectiveLuns(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                           bool withTargetHeader);

/// One LUN that is enabled, and one that is not.
void XML_EmitSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const FOEXTERNALLUNDATAENTRY& entry,
                                    uint16_t lunId, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                                    bool withStatus);
void XML_EmitUnSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const FOEXTERNALLUNDATAENTRY& entry,
                                      uint16_t lunId, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                                      bool withStatus);

/// The details of a target, or of every target for null. Returns as PrintTargetInformation.
int XML_EmitDeviceTargetInfo(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                             bool withTargetHeader, bool withStatus, int option);

}  // namespace mgapi
