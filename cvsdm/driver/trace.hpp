// The debug trace: standard error and, on request, /var/tmp/libcvsdm.log.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cvsdm/driver/status.hpp"

namespace cvsdm {

struct cv_priv_db;

/// The debug mask, made of the bits below.
extern std::atomic<std::uint32_t> cv_debug;

inline constexpr std::uint32_t kDebugLogFile = 0x1;
inline constexpr std::uint32_t kDebugInfo = 0x2;
inline constexpr std::uint32_t kDebugError = 0x4;
inline constexpr std::uint32_t kDebugEvent = 0x8;
inline constexpr std::uint32_t kDebugVirtualPort = 0x10;

inline bool IsTraced(std::uint32_t bits) { return (cv_debug.load(std::memory_order_relaxed) & bits) != 0; }

/// Takes the mask from CV_FCAPI_DEBUG (hexadecimal), when that is set.
void cvfcapi_set_debug_level();

/// Appends the name, the text, the number (unless `radix` is 0) and a line end. Silent while the mask is 0.
void cvfcapi_dbg_print(std::string_view func_name, std::string_view string, std::uint64_t number, unsigned radix,
                       bool newline);

/// Dumps `buffer` as values of `wd_size` bits (8, 16, 32 or 64) under a title, whatever the mask.
void cvfcapi_dbg_dump(std::string_view string, std::span<const std::uint8_t> buffer, unsigned wd_size = 8);

/// A number in the trace's form: its digits in `base`, upper-case, and an "h" behind a hexadecimal value above 9.
/// Empty for a base that has no digits here: one below 2 or above 16.
std::string cvfcapi_dbg_output_number(std::uint64_t n, unsigned base);

/// Marks a piece of a trace line as hexadecimal; plain integers are written in decimal.
struct Hex {
    std::uint64_t value;
};

/// Writes whole trace lines for one function. Each begins with the function's name and, where it works on a port,
/// "(" and the handle, so the text goes on with "): ". A line or dump title that begins with ':' follows the bare
/// name instead, also where there is a handle: some lines of a port's function say nothing of the port.
///     trace.error("): read flash failed. status=", Hex{status});
class Trace {
public:
    constexpr explicit Trace(const char* function) : function_(function) {}
    Trace(const char* function, std::int64_t handle) : function_(function), handle_(handle) {}
    Trace(const char* function, const cv_priv_db& port);

    void info(const auto&... pieces) const { line(kDebugInfo, pieces...); }
    void error(const auto&... pieces) const { line(kDebugError, pieces...); }
    void event(const auto&... pieces) const { line(kDebugEvent, pieces...); }

    /// One line, when the mask has one of `bits`.
    void line(std::uint32_t bits, const auto&... pieces) const {
        if (IsTraced(bits)) write({Piece(pieces)...});
    }

    /// Traces an error and returns `status`.
    [[nodiscard]] std::uint32_t fail(std::uint32_t status, const auto&... pieces) const {
        error(pieces...);
        return status;
    }

    /// Traces `text` and the status as an error unless the status is 0; returns the status.
    DriverStatus check(DriverStatus status, const char* text) const {
        if (status != kDriverOk) error(text, status);
        return status;
    }

    /// A byte dump under the line's prefix and `title`, when the mask has one of `bits`.
    void dump(std::uint32_t bits, std::string_view title, std::span<const std::uint8_t> bytes) const;

    void entered(std::uint32_t bits = kDebugInfo) const;
    void exiting(std::optional<std::uint32_t> status = std::nullopt, std::uint32_t bits = kDebugInfo) const;

private:
    struct Piece {
        explicit Piece(std::string_view words) : text(words) {}
        explicit Piece(Hex hex) : number(hex.value), radix(16) {}
        template <std::integral T>
        explicit Piece(T value) : number(static_cast<std::uint64_t>(value)), radix(10) {
            if constexpr (std::signed_integral<T>) {
                if (value < 0) {
                    text = "-";
                    number = 0 - number;
                }
            }
        }

        std::string_view text;
        std::uint64_t number = 0;
        unsigned radix = 0;
    };

    [[nodiscard]] std::string prefix() const;
    void write(std::initializer_list<Piece> pieces) const;

    const char* function_;
    std::optional<std::int64_t> handle_;
};

/// A Trace that also writes the function's entry and exit lines.
class TraceScope : public Trace {
public:
    explicit TraceScope(const char* function, const auto&... portOrHandle) : Trace(function, portOrHandle...) {
        entered();
    }
    ~TraceScope() { exiting(status_); }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

    /// Notes `status` for the exit line and returns it.
    std::uint32_t leave(std::uint32_t status) {
        status_ = status;
        return status;
    }

    // As in Trace, and the exit line shows the status.
    [[nodiscard]] std::uint32_t fail(std::uint32_t status, const auto&... pieces) {
        return leave(Trace::fail(status, pieces...));
    }
    DriverStatus check(DriverStatus status, const char* text) { return leave(Trace::check(status, text)); }
    using Trace::check;
    using Trace::fail;

private:
    std::optional<std::uint32_t> status_;
};

}  // namespace cvsdm
