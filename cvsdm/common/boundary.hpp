// What the three exported APIs share at the C boundary: callers' buffers, argument checks, and keeping exceptions in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>
#include <optional>

#include "cvsdm/driver/heap_record.hpp"
#include "cvsdm/driver/ports.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/bytes.hpp"

namespace cvsdm {

using support::Bytes;
using support::BytesOf;
using support::ByteView;
using support::CopyBytes;
using support::MutableBytesOf;
using support::MutableByteView;

/// A caller's buffer; a null pointer gives an empty one, whatever the size says.
inline ByteView In(const void* data, size_t size) { return {static_cast<const uint8_t*>(data), data ? size : 0}; }
inline MutableByteView Out(void* data, size_t size) { return {static_cast<uint8_t*>(data), data ? size : 0}; }

inline void Clear(MutableByteView bytes) { std::ranges::fill(bytes, 0); }

/// The entries of a record that is declared with one and allocated with `count`.
template <typename Entry>
std::span<Entry> Entries(Entry* first, size_t count) {
    return {first, count};
}

/// A condition of an exported function, and how the function refuses when it does not hold.
struct Check {
    bool holds;
    const char* text = "): Invalid parameter.";
    std::optional<uint32_t> value;   ///< Traced behind the text.
    std::optional<uint32_t> status;  ///< The API's "invalid argument" unless given.
};

/// Traces the first check that fails and returns its status; 0 when all hold.
uint32_t FirstRefusal(const Trace& trace, std::initializer_list<Check> checks, uint32_t invalidArgument);

/// What an API returns when its body throws.
struct ExceptionResults {
    uint32_t noMemory;
    uint32_t other;
};

/// Runs `body` between the entry and exit lines of the trace. `exitText` comes before the result.
template <typename Body>
uint32_t Guarded(const Trace& trace, ExceptionResults results, const char* exitText, Body&& body) noexcept {
    try {
        trace.entered();
        uint32_t result = results.noMemory;
        try {
            result = body();
        } catch (const std::bad_alloc&) {
            trace.error("): mem alloc failed.");
        }
        trace.info(exitText, Hex{result});
        return result;
    } catch (...) {
        return results.other;
    }
}

inline constexpr const char* kPortExitText = "): exiting. ret=";
inline constexpr const char* kPlainExitText = ": exiting. ret=";

}  // namespace cvsdm
