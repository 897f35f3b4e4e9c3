#include "mgapi/common/src/xml/target_reports.hpp"

namespace mgapi {

int XML_EmitTargetPersistBinding(SDMDevice*, bool, bool) { return -1; }
void XML_EmitSelectiveLuns(SDMDevice*, SDMTarget*, bool, bool, bool) {}
void XML_EmitSelectiveSingleLunInfo(SDMDevice*, SDMTarget*, const FOEXTERNALLUNDATAENTRY&, uint16_t, bool, bool, bool,
                                    bool) {}
void XML_EmitUnSelectiveSingleLunInfo(SDMDevice*, SDMTarget*, const FOEXTERNALLUNDATAENTRY&, uint16_t, bool, bool, bool,
                                      bool) {}

int XML_EmitDeviceTargetInfo(SDMDevice*, SDMTarget*, bool, bool, bool, bool, int) { return -1; }

}  // namespace mgapi
