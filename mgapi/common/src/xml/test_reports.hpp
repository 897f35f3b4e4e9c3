// XML reports of tests and checks.
#pragma once

namespace mgapi {

struct SDMDevice;

/// These return what CheckAdapterSFPModule and CheckAllAdaptersSFPModule do.
int XML_EmitCheckAdapterSFPModule(SDMDevice* device, bool withMainHeader, bool withHbaHeader);
int XML_EmitCheckAllAdaptersSFPModule(bool withMainHeader, bool withHbaHeader);

}  // namespace mgapi
