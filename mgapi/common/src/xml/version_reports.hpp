// XML reports of flash versions.
#pragma once

namespace mgapi {

struct SDMDevice;

/// Returns the result of GetAdapterFlashComponentsVersion, or kAdapterNotFound.
int XML_EmitHbaFlashComponentsVersion(SDMDevice* device, bool withMainHeader, bool withHbaHeader);
/// A whole document with one report for each adapter. Returns 0, the last failure, or kAdapterNotFound.
int XML_EmitAllHbasFlashComponentsVersion();

// One version each. These return 0.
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
