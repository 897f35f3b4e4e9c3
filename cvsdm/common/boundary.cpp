#include "cvsdm/common/boundary.hpp"

namespace cvsdm {

uint32_t FirstRefusal(const Trace& trace, std::initializer_list<Check> checks, uint32_t invalidArgument) {
    for (const Check& check : checks) {
        if (check.holds) continue;
        const uint32_t status = check.status.value_or(invalidArgument);
        return check.value ? trace.fail(status, check.text, *check.value) : trace.fail(status, check.text);
    }
    return 0;
}

}  // namespace cvsdm
