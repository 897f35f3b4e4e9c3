// The older front end's displays of flash versions, as console lines or XML. Each returns the status of its reader,
// and 0 for a family that has no such version.
#pragma once

#include <cstdint>

namespace mgapi {

struct SDMDevice;

int DisplayMBImageVersionFromFile(const char* path);
int DisplayMBImageVersionFromAdapter(SDMDevice* device);
int DisplayCRBInitVersionFromAdapter(SDMDevice* device);
int DisplayPEPBrdCfgVersionFromAdapter(SDMDevice* device);
int DisplayPegtuneVersionFromAdapter(SDMDevice* device);
int DisplayFFVVersionFromAdapter(SDMDevice* device, bool compare);

enum class MemoDisplay : uint8_t { Whole = 0, FamilyVersion = 1, MultiBootVersion = 2 };

/// Without a readable block only the multi-boot version can be shown; kFeatureUnsupported before the 16 Gb chips.
int DisplayAdapterFlashMemoBlock(SDMDevice* device, MemoDisplay mode);

}  // namespace mgapi
