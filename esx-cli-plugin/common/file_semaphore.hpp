// A counting semaphore that processes share through a mapped file.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace fcplugin {

/// The content of the file.
struct FileSemaphore {
    pthread_mutex_t lock;
    pthread_cond_t nonZero;
    std::uint32_t count;
    std::int32_t descriptor;  ///< of the file when it was created; closed since
};
static_assert(sizeof(FileSemaphore) == 96 && offsetof(FileSemaphore, count) == 88);

/// Creates the file, or takes over the one that is there, and sets the count to 1. Reports its steps on standard
/// output. Null on failure.
FileSemaphore* semaphore_create(const char* path);
/// Maps an existing semaphore; null on failure.
FileSemaphore* semaphore_open(const char* path);

/// These return 0 or the POSIX error.
int semaphore_post(FileSemaphore* semaphore);
int semaphore_wait(FileSemaphore* semaphore);

/// Unmaps the semaphore and, given a path, removes its file. Returns the result of the last of these.
int semaphore_close(FileSemaphore* semaphore, const char* path);

}  // namespace fcplugin
