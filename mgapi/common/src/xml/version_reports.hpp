// XML reports of flash versions. Each returns 0.
#pragma once

namespace mgapi {

struct SDMDevice;

int XML_EmitDisplayHbaMultibootVersion(const SDMDevice* device, const char* version, bool withMainHeader,
                                       bool withHbaHeader);
int XML_EmitDisplayHbaCRBInitVersion(const SDMDevice* device, const char* version, bool withMainHeader,
                                     bool withHbaHeader);
int XML_EmitDisplayHbaFFVVersion(const SDMDevice* device, const char* version, bool withMainHeader, bool withHbaHeader);
int XML_EmitDisplayHbaPegtuneVersion(const SDMDevice* device, const char* version, bool withMainHeader,
                                     bool withHbaHeader);
/// The file may be null.
int XML_EmitDisplayImageMultibootVersion(const char* imageFile, const char* version, bool withMainHeader);

}  // namespace mgapi
