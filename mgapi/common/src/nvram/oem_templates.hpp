// OEM templates: definition files of which only a few parameters are patched into a port's own NVRAM.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

enum OemTemplateType : uint32_t {
    kTemplateEmc,
    kTemplateHp,
    kTemplateIbm,
    kTemplateCvgc,
    kTemplateSun,
    kTemplateHpq,
    kTemplateOther,
};

/// The type with this name, in any case.
OemTemplateType FindOEMType(std::string_view name);

/// Gives the path of the template, or the last one tried. Returns 0 (also for null), or 1 when there is none.
int GetNVRamTemplatesDir(const SDMDevice* device, std::string& path, uint32_t oemType);

/// Patch an image of the 4 Gb or the 2 Gb layout and seal it. Arguments and results are those of updateNvramBuffer.
int updateRawNvramTemplateBufferFor4GbHBA(const SDMDevice* device, const std::string& path, std::string_view serialNo,
                                          support::MutableByteView image, bool updateSerial, bool skipValidation);
int updateRawNvramTemplateBufferFor2GbHBA(const SDMDevice* device, const std::string& path, std::string_view serialNo,
                                          support::MutableByteView image, bool updateSerial, bool skipValidation);

/// Patches the port's NVRAM. Returns 0, kAdapterNotFound, kFeatureUnsupported, kNvramTemplateMissing, or a status of
/// getFileSize, the readers above or updateNVRam.
int UpdateHBAParametersFromTemplateFile(SDMDevice* device, std::string& templatePath, uint32_t oemType);

/// The same, reporting the outcome; also kVirtualPortRefused, kChipUnsupported or kWrongOemType.
int LoadHBAParametersFromTemplateFile(SDMDevice* device, uint32_t oemType);

/// Every port that is not virtual. Returns the last port's failure, else the first failed update, else 0.
int LoadHBAParametersFromTemplateFileAllHBAs(uint32_t oemType);

}  // namespace mgapi
