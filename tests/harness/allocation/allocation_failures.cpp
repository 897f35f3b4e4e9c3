/*
 * Replaces the program's unaligned operator new and delete with forms over malloc and free that
 * ask a shared predicate before they allocate. AllocationFailures stores that predicate in its
 * constructor and null in its destructor, so refusals last as long as the object. A refused size
 * becomes std::bad_alloc in the throwing forms and null in the nothrow ones.
 */
#include "tests/harness/allocation/allocation_failures.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace harness {
namespace {

std::atomic<bool (*)(size_t)> g_refuses{nullptr};

void* Allocate(size_t size) noexcept {
    const auto refuses = g_refuses.load(std::memory_order_relaxed);
    // The predicate runs inside operator new, so one that allocates there comes back to this line.
    if (refuses != nullptr && refuses(size)) return nullptr;
    // malloc(0) may answer null, which would pass for a refusal, so an empty request takes one
    // byte.
    return std::malloc(size != 0 ? size : 1);
}

void* AllocateOrThrow(size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

AllocationFailures::AllocationFailures(bool (*refuses)(size_t size)) { g_refuses = refuses; }
AllocationFailures::~AllocationFailures() { g_refuses = nullptr; }

}  // namespace harness

// Every form that the aligned ones do not cover, so that what one of them gives the other takes back.
void* operator new(size_t size) { return harness::AllocateOrThrow(size); }
void* operator new[](size_t size) { return harness::AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return harness::Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return harness::Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
