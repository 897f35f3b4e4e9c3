// The older front end's two displays of a transceiver: its identity ("details") and its diagnostics ("general").
#pragma once

#include <cvsdm/sd_api.h>

#include <string>

namespace mgapi {

struct SDMDevice;

struct RawDMIReply {
    int iStatus = 0;  ///< or kAdapterNotFound, kSfpDataUnreadable
    std::string acStatus;
    SD_SFP_DATA DMIData{};
};

RawDMIReply GetDMIData(const SDMDevice* device);

// Each returns 0, kAdapterNotFound (also for a port without a transceiver of its own) or kSfpDataUnreadable.
int DisplayDMIDetailsHBA(const SDMDevice* device, bool withMainHeader, bool withMainFooter);
int DisplayDMIGenHBA(const SDMDevice* device, bool withMainHeader, bool withMainFooter);

// Every port that is not virtual. They return the last one's result; without any, 0 and kAdapterNotFound.
int DisplayDMIDetailsAllHBAs();
int DisplayDMIGenAllHBAs();

/// From a file of both pages: the diagnostics for mode 0, else the identity. Returns 0, kAdapterNotFound,
/// kFileOpenFailed, or kFileCorrupted for a file of another size.
int DisplayOpticalTransDiagCurrentHBA(const SDMDevice* device, const std::string& sfpFile, int mode,
                                      bool withMainHeader, bool withMainFooter);

}  // namespace mgapi
