// Terminal modes and keyboard input, on standard input. For one thread at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace mgapi {

// These return 0, or -1 when the terminal's attributes cannot be read or set.

/// Saves the attributes.
int get_terminfo();
/// Applies the saved attributes.
int restore_terminfo();
/// Saves the attributes and switches to raw mode.
int set_tty_raw();
/// Switches echo and line editing off, without saving the attributes.
int set_tty_cbreak();
/// Applies the saved attributes, if the terminal is in one of those two modes.
int set_tty_cooked();

/// Switches to cbreak mode and answers 1 when input is waiting, else 0.
int kbhit();
/// One byte, or 0 when none was read.
unsigned char kb_getc();
/// Waits for one byte; 0 when none can come.
unsigned char kb_getc_w();
/// One character, read without echo, line editing or signals; -1 on failure.
int getkey();
/// Discards input up to the next newline, and whatever is buffered behind it. Returns 0.
int GetEnterKeystroke();
/// Drops whatever has been typed and not yet used.
void DiscardInput();
/// The key that is waiting, if any, without blocking; input that has ended holds none. What was typed behind it
/// stays for the next call.
std::optional<unsigned char> WaitingKey();
/// As WaitingKey, but what was typed behind the key is dropped.
std::optional<unsigned char> PollKey();
/// Does to a terminal what "stty icanon echo" does.
void RestoreLineInput() noexcept;
/// Does to a terminal what "stty echo" does.
void RestoreEcho() noexcept;
void OSD_ClearScreen();

// These read at most `size` - 1 characters, echoing '*', and give nothing for a size of 0.

/// "admin" when nothing is typed.
std::optional<std::string> getUserName(size_t size);
/// The configuration file's "node.app.default.password" when nothing is typed.
std::optional<std::string> GetPassword(size_t size);

}  // namespace mgapi
