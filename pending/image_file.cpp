#include "mgapi/common/src/flash/image_file.hpp"

#include "mgapi/core/status.hpp"

namespace mgapi {

int validateOptionROMFile(const std::string&, support::MutableByteView) { return kFileOpenFailed; }

int validateUpdateOptionROM(FILE*, uint32_t, uint32_t, support::MutableByteView, std::string_view, uint16_t, int) {
    return kImageDoesNotFit;
}

}  // namespace mgapi
