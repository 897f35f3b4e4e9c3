// How the program was started, and whether a break was asked for.
#pragma once

#include <atomic>
#include <cstdint>

namespace fcplugin {

inline constexpr std::uint32_t kModeDebug = 0x01;        ///< "-debug" was given; nothing depends on it
inline constexpr std::uint32_t kModeOneShot = 0x04;      ///< command words came on the command line
inline constexpr std::uint32_t kModeEngineering = 0x08;  ///< "-eng" was given
inline constexpr std::uint32_t kModeBreak = 0x10;        ///< SIGQUIT arrived since the last prompt

/// The kMode bits. Atomic because the signal handler sets one.
extern std::atomic<std::uint32_t> g_uFlags;

inline bool HasMode(std::uint32_t bit) { return (g_uFlags & bit) != 0; }

/// The bits of the leading "-debug" and "-eng" switches; `firstWord` gets the index of the word behind them.
std::uint32_t ChkProgMode(int argc, const char* const* argv, int& firstWord);

/// SIGINT, SIGABRT and SIGTERM end the process by SIGINT; SIGQUIT sets kModeBreak.
void HandlerRoutine(int signal);

}  // namespace fcplugin
