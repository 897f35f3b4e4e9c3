// Running out of memory on purpose. The program that links this replaces operator new, so only the test programs
// that need it do.
#pragma once

#include <cstddef>

namespace harness {

/// While one is alive, operator new fails, as when memory has run out, for every size that `refuses` names; the
/// nothrow forms answer null. Other allocations go on, so that a case can aim at the one buffer of a routine by its
/// size. One at a time.
class AllocationFailures {
public:
    explicit AllocationFailures(bool (*refuses)(size_t size));
    AllocationFailures(const AllocationFailures&) = delete;
    AllocationFailures& operator=(const AllocationFailures&) = delete;
    ~AllocationFailures();
};

}  // namespace harness
