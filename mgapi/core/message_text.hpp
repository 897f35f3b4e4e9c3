// Shared by the printf-style log and console routines.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace mgapi {

// The most characters that a message holds.
inline constexpr size_t kShortMessage = 255;
inline constexpr size_t kLongMessage = 511;

/// vprintf into a string of at most `limit` characters. A null format gives an empty text.
[[gnu::format(printf, 2, 0)]] std::string MessageText(size_t limit, const char* format, va_list arguments);

}  // namespace mgapi

/// Inside a variadic routine whose last named parameter is `format`: declares `text`, the formatted message.
#define MGAPI_FORMAT_MESSAGE(text, limit, format)                                      \
    va_list text##Arguments;                                                           \
    va_start(text##Arguments, format);                                                 \
    const std::string text = ::mgapi::MessageText((limit), (format), text##Arguments); \
    va_end(text##Arguments)
