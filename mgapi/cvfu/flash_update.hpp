// The engine's update procedures.
#pragma once

#include <string>

#include "mgapi/cvfu/image_layout.hpp"
#include "mgapi/cvfu/registry.hpp"

namespace mgapi {

struct EngineUpdate {
    HostPort port;
    CardIdentity card;
    uint16_t chipVersion;
    std::string model;
    support::ByteView image;
    CVFU_UPDATE_STATUS_HANDLER progress;  ///< may be null
};

// These validate the image, write its regions in the family's order until one fails, and refresh the VPD. Only
// Steppe's reports a VPD that could not be refreshed.
CVFU_STATUS cvfuFlashUpdateK4K(const EngineUpdate& update);
CVFU_STATUS cvfuFlashUpdateTundra(const EngineUpdate& update);
CVFU_STATUS cvfuFlashUpdateSteppe(const EngineUpdate& update);

}  // namespace mgapi
