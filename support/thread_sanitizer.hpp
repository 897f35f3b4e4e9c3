// Tells the thread sanitizer of synchronisation that it cannot see, such as a SysV semaphore; no code otherwise.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define CVFC_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CVFC_THREAD_SANITIZER 1
#endif
#endif

#ifdef CVFC_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace support {

#ifdef CVFC_THREAD_SANITIZER
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

/// What the thread that released `address` did before comes before what this thread does next.
inline void AnnounceAcquired([[maybe_unused]] const void* address) {
#ifdef CVFC_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(address));
#endif
}

/// Called before the release, so that a thread that acquires `address` next sees what this one did.
inline void AnnounceReleased([[maybe_unused]] const void* address) {
#ifdef CVFC_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(address));
#endif
}

}  // namespace support
