// XML reports on targets and LUNs, on the choice of LUNs and on the bindings of targets.
#pragma once

#include <cstdint>

namespace mgapi {

struct FOEXTERNALLUNDATAENTRY;
struct SDMDevice;
struct SDMLun;
struct SDMTarget;

// ---- Targets

/// Values of the `option` of a target report, in text and in XML. The short text form is the link-speed block; in
/// XML every other value is the long form too.
inline constexpr int kTargetShortForm = 0;
inline constexpr int kTargetLongForm = 1;

/// The Info element alone; nothing without a device or a target.
void XML_EmitPrintSingleTargetInfo(SDMDevice* device, SDMTarget* target, int option);
void XML_2_EmitPrintSingleTargetInfo(SDMDevice* device, SDMTarget* target, int option);

/// One target, without a status. Returns 0 or kAdapterNotFound.
int XML_EmitSingleTargetInfo(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                             bool withTargetHeader, int option);
int XML_2_EmitSingleTargetInfo(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                               bool withTargetHeader, int option);

/// Every target as the record has it. Returns 0 or kAdapterNotFound.
int XML_EmitTargetInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, int option);
int XML_2_EmitTargetInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, int option);

/// Every target, read afresh. Also returns kAdapterUnsupported, for the short form on a chip without target speeds.
int XML_EmitDeviceTargetInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                             bool withStatus, int option);
int XML_2_EmitDeviceTargetInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                               bool withStatus, int option);

// ---- LUNs

/// The LUN element alone.
void XML_EmitOnlyThisLunInfo(const SDMLun& lun);
void XML_2_EmitOnlyThisLunInfo(const SDMLun& lun);
/// With the device names in place of size and type; nothing when an argument is null.
void XML_EmitOnlyThisLunUdevInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun);

// One LUN, or those of a target, of a port or of the host, as far as the arguments are not null. They return 0, or 1
// for a LUN without port and target and for a whole target without its port.
int XML_EmitLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader, bool withHbaHeader,
                    bool withTargetHeader);
int XML_2_EmitLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader, bool withHbaHeader,
                      bool withTargetHeader);
int XML_EmitUdevLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader, bool withHbaHeader,
                        bool withTargetHeader);

/// One LUN or none, without a status. Returns 0.
int XML_EmitSpecificLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader, bool withHbaHeader,
                            bool withTargetHeader);
int XML_2_EmitSpecificLunInfo(SDMDevice* device, SDMTarget* target, SDMLun* lun, bool withMainHeader,
                              bool withHbaHeader, bool withTargetHeader);

// ---- The stored choice of LUNs (binding_reports.cpp). Schema 1 lists only those that are enabled.

void XML_EmitSelectiveLunsThisOneTarget(SDMDevice* device, SDMTarget* target);
void XML_2_EmitSelectiveLunsThisOneTarget(SDMDevice* device, SDMTarget* target, bool withTargetHeader);

/// Of a target, of a port for a null target, or of the host when both are null.
void XML_EmitSelectiveLuns(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                           bool withTargetHeader);
void XML_2_EmitSelectiveLuns(SDMDevice* device, SDMTarget* target, bool withMainHeader, bool withHbaHeader,
                             bool withTargetHeader);

/// One LUN that is enabled, and one that is not.
void XML_EmitSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const FOEXTERNALLUNDATAENTRY& entry,
                                    uint16_t lunId, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                                    bool withStatus);
void XML_2_EmitSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const FOEXTERNALLUNDATAENTRY& entry,
                                      uint16_t lunId, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                                      bool withStatus);
void XML_EmitUnSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const FOEXTERNALLUNDATAENTRY& entry,
                                      uint16_t lunId, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                                      bool withStatus);
void XML_2_EmitUnSelectiveSingleLunInfo(SDMDevice* device, SDMTarget* target, const FOEXTERNALLUNDATAENTRY& entry,
                                        uint16_t lunId, bool withMainHeader, bool withHbaHeader, bool withTargetHeader,
                                        bool withStatus);

// ---- Bindings (binding_reports.cpp)

/// Each discovered target of a port with its binding.
void XML_EmitJustOneHBATargetPersistBinding(SDMDevice* device, bool withHbaHeader);
void XML_2_EmitJustOneHBATargetPersistBinding(SDMDevice* device, bool withHbaHeader);
/// Each stored binding, whether its target is present or not.
void XML_3_EmitJustOneHBATargetPersistBinding(SDMDevice* device, bool withHbaHeader);

/// The bindings of a port, or of all ports for null. Returns 0.
int XML_EmitTargetPersistBinding(SDMDevice* device, bool withMainHeader, bool withHbaHeader);
int XML_2_EmitTargetPersistBinding(SDMDevice* device, bool withMainHeader, bool withHbaHeader);

}  // namespace mgapi
