// Shared by the printf-style log and console routines.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#include "support/memory.hpp"

namespace mgapi {

// The most characters that a message holds.
inline constexpr size_t kShortMessage = 255;
inline constexpr size_t kLongMessage = 511;

/// vprintf into a string of at most `limit` characters. A null format gives an empty text.
[[gnu::format(printf, 2, 0)]] std::string MessageText(size_t limit, const char* format, va_list arguments);

/// Formats the message into a buffer of `Limit` characters on the stack and hands it to `write`, which takes it as
/// `const char*`. Every message is cut to a fixed length anyway, so none needs memory to be built; a line that cannot
/// be written for lack of memory is dropped: logging never fails the routine that logs.
template <size_t Limit, typename Write>
[[gnu::format(printf, 1, 0)]] void WriteOrDrop(const char* format, va_list arguments, Write&& write) {
    char text[Limit + 1] = {};
    if (format != nullptr) std::vsnprintf(text, sizeof text, format, arguments);
    (void)support::TryAllocate([&] { write(static_cast<const char*>(text)); });
}

}  // namespace mgapi

/// Inside a variadic routine whose last named parameter is `format`: WriteOrDrop with its arguments.
#define MGAPI_WRITE_MESSAGE(limit, format, write)                       \
    va_list messageArguments;                                           \
    va_start(messageArguments, format);                                 \
    ::mgapi::WriteOrDrop<(limit)>((format), messageArguments, (write)); \
    va_end(messageArguments)

/// Inside a variadic routine whose last named parameter is `format`: declares `text`, the formatted message.
#define MGAPI_FORMAT_MESSAGE(text, limit, format)                                      \
    va_list text##Arguments;                                                           \
    va_start(text##Arguments, format);                                                 \
    const std::string text = ::mgapi::MessageText((limit), (format), text##Arguments); \
    va_end(text##Arguments)
