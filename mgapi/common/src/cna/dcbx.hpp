// A converged port's general information and what it has negotiated by DCBX.
#pragma once

namespace mgapi {

struct SDMDevice;

int DisplayCNAGeneralInfo(SDMDevice* device, bool withMainHeader, bool withMainFooter);

/// Any print type but 1, the raw bytes, gives the decoded TLVs.
inline constexpr int kDcbxDecoded = 0;
int GetCnaDcbxParametersInfo(SDMDevice* device, int printType, bool withMainHeader, bool withMainFooter);

}  // namespace mgapi
