// Bringing the core up for the older front end, and taking it down when a signal ends the process.
#pragma once

namespace mgapi {

/// The start-up for one command. No step's failure stops it.
void CmdInit(int argc, const char* const* argv);
/// The start-up for the interactive menu.
void initialize(int argc, const char* const* argv);
/// Starts MenuInit on a thread, and builds the view of the devices.
void CreateInitializeStatusThread();
/// Polls for events, where the configuration asks for that. Returns null.
void* MenuInit(void* ignored);
/// Does nothing.
void ShowProgressBar();
/// Only logs.
void TCLIOSSInitialize(int argc, const char* const* argv);

/// Takes the core down, once.
void cleanup();
/// Stops a running test, cleans up and lets the signal end the process.
[[noreturn]] void termination_handler(int signalNumber);

}  // namespace mgapi
