// The data file that all processes using this library map: a slot and an event queue for each.
// Whoever touches the mapping holds the database semaphore.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

inline constexpr const char* cv_db_fname = "/tmp/cvnative_shared.dat";

inline constexpr std::size_t kSlotCount = 8;
inline constexpr std::uint8_t kNoSlot = 0xFF;
inline constexpr std::uint16_t kEventQueueLength = 1024;
inline constexpr std::size_t kMaxEventsPerFetch = 64;

// cvapi_shared_t::libinst_flags
inline constexpr std::uint32_t kSlotActive = 0x1;
inline constexpr std::uint32_t kSlotInUse = 0x4;

struct cvapi_hbaptevq_t {
    EXT_ASYNC_EVENT eventbuf[kEventQueueLength];  ///< An entry whose code is 0 is free.
    std::uint16_t q_head;
    std::uint16_t q_tail;
    std::uint8_t rsvd[16];
};

/// Room kept in the file; the tokens in use live in files of their own.
struct [[gnu::packed]] cvapi_flash_update_token {
    std::int32_t token;
    char serial_num[128];
    std::uint64_t valid_time;
    std::uint8_t reserved[116];
};

struct cvapi_shared_t {
    std::uint32_t libinst_flags[kSlotCount];
    cvapi_hbaptevq_t hbaptevq[kSlotCount];
    cvapi_flash_update_token fut[32];
    std::uint8_t reserved[122688];
};
static_assert(sizeof(cvapi_hbaptevq_t) == 16404 && offsetof(cvapi_hbaptevq_t, q_tail) == 16386);
static_assert(sizeof(cvapi_shared_t) == 0x40000 && offsetof(cvapi_shared_t, hbaptevq) == 32 &&
              offsetof(cvapi_shared_t, fut) == 131264 && offsetof(cvapi_shared_t, reserved) == 139456);

extern cvapi_shared_t* api_shared_data;    ///< Null while the file is closed.
extern int api_shm_fildes;                 ///< -1 while the file is closed.
extern std::uint8_t api_library_instance;  ///< This process's slot; kNoSlot before the first open.

/// True when the database semaphore exists and the file is open and mapped.
bool IsSharedDataReady();

/// Opens and maps the file, claims a slot and starts the event thread; `handle` receives the descriptor.
/// On kDriverFailed it is 0, and errno tells why when the semaphore could not be had.
DriverStatus cvfcapi_open_database(int& handle);

/// Stops the event thread, gives up the slot and closes the file. Returns kDriverOk.
DriverStatus cvfcapi_close_database();

void cvfcapi_clear_evqs(std::uint8_t slot);

/// Appends the event to the queue of every active slot.
void cvfcapi_add_portev_to_shared_mem(const EXT_ASYNC_EVENT& event);

/// Moves the live entries of a queue to its front.
void cvfcapi_remove_aen_holes_from_shared_mem(std::uint8_t slot);

using EventBatch = std::array<EXT_ASYNC_EVENT, kMaxEventsPerFetch>;

/// Takes up to 64 of the port's events out of a slot's queue (none while the file is closed). Returns 0.
DriverStatus cvfcapi_empty_sh_portevq(std::uint8_t slot, const cv_priv_db& record, EventBatch& events,
                                      std::uint32_t& count);

}  // namespace cvsdm
