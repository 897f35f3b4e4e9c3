// The thread that moves the driver's asynchronous events into the shared queues.
#pragma once

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

/// kDriverFailed when the thread cannot be created.
DriverStatus cvfcapi_start_event_thread();

/// Wakes the thread, if one runs, and waits for its end.
void StopEventThread();

// The two steps of a polling pass for one port; the caller holds the database semaphore.
void cvfcapi_poll_for_events(const cv_priv_db& record);
void cvfcapi_make_event_callbacks(const cv_priv_db& record);

}  // namespace cvsdm
