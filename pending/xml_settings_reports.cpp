#include "mgapi/common/src/xml/settings_reports.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int XML_EmitGetSmartSANFCStatus(const SDMDevice*, uint8_t, bool, bool) { return kFailure; }

int XML_EmitNicMpiParams(const SDMDevice*, const MGAPI_DataCenterBridgingParams&, bool, bool) { return kFailure; }

int XML_EmitHBAFeatureList(const SDMDevice*, const FeatureGetResult*, bool, bool) { return kFailure; }
void XML_PrintBootDeviceInfo(const SDMDevice*, const MGAPI_HBAParameters&, bool, bool) {}
void XML_PrintBootDeviceUnsupport(const SDMDevice*, bool, bool, const char*, bool) {}

int XML_DisplayFCFPrimaryVLanIdSettings(const SDMDevice*, int32_t, uint8_t, bool, bool) { return -1; }

}  // namespace mgapi
