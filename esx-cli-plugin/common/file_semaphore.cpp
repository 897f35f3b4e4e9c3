#include "esx-cli-plugin/common/file_semaphore.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/file.hpp"

namespace fcplugin {
namespace {

constexpr mode_t kSemaphoreFileMode = 0666;

support::UniqueFd CreateOrOpen(const char* path) {
    support::UniqueFd file = support::OpenOwnFile(path, O_RDWR | O_CREAT | O_EXCL, kSemaphoreFileMode);
    if (file) {
        std::puts("semaphore_create: semaphore created!");
    } else if (errno == EEXIST) {
        std::puts("semaphore_create: semaphore exists, getting semaphore!");
        file = support::OpenOwnFile(path, O_RDWR);
    }
    if (!file) std::printf("semaphore_create: Unable to open semaphore: %s, %d\n", std::strerror(errno), errno);
    return file;
}

FileSemaphore* Map(const support::UniqueFd& file) {
    // Touching a mapping beyond the end of its file would end the process.
    if (lseek(file.get(), 0, SEEK_END) < static_cast<off_t>(sizeof(FileSemaphore))) return nullptr;
    void* mapping = mmap(nullptr, sizeof(FileSemaphore), PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
    return mapping == MAP_FAILED ? nullptr : static_cast<FileSemaphore*>(mapping);
}

void InitializeShared(FileSemaphore& semaphore) {
    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    pthread_mutex_init(&semaphore.lock, &mutexAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);

    pthread_condattr_t conditionAttributes;
    pthread_condattr_init(&conditionAttributes);
    pthread_condattr_setpshared(&conditionAttributes, PTHREAD_PROCESS_SHARED);
    pthread_cond_init(&semaphore.nonZero, &conditionAttributes);
    pthread_condattr_destroy(&conditionAttributes);
}

}  // namespace

FileSemaphore* semaphore_create(const char* path) {
    std::puts("semaphore_create In");
    const support::UniqueFd file = CreateOrOpen(path);
    if (!file || ftruncate(file.get(), sizeof(FileSemaphore)) != 0) return nullptr;
    FileSemaphore* semaphore = Map(file);
    if (semaphore == nullptr) return nullptr;
    InitializeShared(*semaphore);
    semaphore->count = 1;
    semaphore->descriptor = file.get();
    std::puts("semaphore_create Out");
    return semaphore;
}

FileSemaphore* semaphore_open(const char* path) {
    const support::UniqueFd file = support::OpenOwnFile(path, O_RDWR);
    return file ? Map(file) : nullptr;
}

int semaphore_post(FileSemaphore* semaphore) {
    if (const int error = pthread_mutex_lock(&semaphore->lock)) return error;
    // Every post signals: of two posts in a row the second finds the count above 0, yet a second waiter still sleeps.
    const int error = pthread_cond_signal(&semaphore->nonZero);
    ++semaphore->count;
    pthread_mutex_unlock(&semaphore->lock);
    return error;
}

int semaphore_wait(FileSemaphore* semaphore) {
    int error = pthread_mutex_lock(&semaphore->lock);
    if (error != 0) return error;
    while (error == 0 && semaphore->count == 0) error = pthread_cond_wait(&semaphore->nonZero, &semaphore->lock);
    if (error == 0) --semaphore->count;
    pthread_mutex_unlock(&semaphore->lock);
    return error;
}

int semaphore_close(FileSemaphore* semaphore, const char* path) {
    const int unmapped = munmap(semaphore, sizeof(FileSemaphore));
    if (unmapped != 0) std::puts("semaphore_close: Unable to munmap the semaphore");
    if (path == nullptr) return unmapped;
    const int removed = unlink(path);
    if (removed != 0) {
        std::printf("semaphore_close: Unable to unlink the semaphore file %s: %s\n", path, std::strerror(errno));
    }
    return removed;
}

}  // namespace fcplugin
