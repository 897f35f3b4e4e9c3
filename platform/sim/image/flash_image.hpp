// Builds the image files that an update takes. The layouts are declared here afresh, not taken from formats/, so
// that a mistake in the product's parsers cannot cancel out.
#pragma once

#include "platform/sim/description.hpp"

namespace cvsim {

struct ImageComponent {
    uint16_t code = 0;
    Version version{};  ///< as its row states it
    Bytes bytes;
    uint16_t cardTypes = 0;     ///< 0 for every card
    uint16_t chipRevision = 0;  ///< 0 for every revision
};

struct ImageCard {
    uint16_t vendorId, deviceId, subsystemVendorId, subsystemId;
};

struct ImageCardList {
    uint16_t cardType = 0;  ///< 0 for a default list
    std::vector<ImageCard> cards;
};

/// An image with a layout table, in a form that a test can change before it is assembled.
struct FlashImage {
    uint16_t tableVersion = 4;
    Versions versions;  ///< the header takes `image`, `family` and `buildDate`
    std::vector<ImageComponent> components;
    std::vector<ImageCardList> cardLists;

    /// The first component with that code. Throws when there is none.
    ImageComponent& component(uint16_t code);

    /// The table, then each component in order. The last one ends the image.
    Bytes assemble() const;
};

/// Whether the adapter's family takes images with a layout table; the 4 Gb and 8 Gb ones do not.
bool TakesLayoutImages(const Adapter& adapter);

/// Every component that an update of the adapter writes, at `adapter.versions`, and one default list that names it.
FlashImage PlanImage(const Adapter& adapter);

/// The adapter with every part of its image one release further on: what `cvsim create` builds its update.bin for.
Adapter WithNextRelease(Adapter adapter);

/// A valid update file for an adapter of any family, at `adapter.versions`.
Bytes BuildUpdateImage(const Adapter& adapter);

/// The image behind the header of a PLDM firmware update package.
Bytes WrapInPldmPackage(ByteView image);

}  // namespace cvsim
