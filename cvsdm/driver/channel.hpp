// The one road to the driver, and the procedure that all wrappers share.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "cvsdm/driver/call_records.hpp"
#include "cvsdm/driver/callbacks.hpp"
#include "cvsdm/driver/ports.hpp"
#include "cvsdm/driver/trace.hpp"

namespace cvsdm {

/// Opens both interfaces, of which the converged one may be missing. Returns the channel's result for the other.
int OpenChannel(const Trace& trace);
void CloseChannel();

/// Runs a callback on its record and returns the channel's own result.
int Invoke(Callback callback, void* record);

/// Runs a callback and returns the record's status, which becomes kDriverFailed when only the channel failed.
DriverStatus InvokeForStatus(Callback callback, void* record);
DriverStatus InvokeForStatus(Callback callback, CallRecord& record);

/// With which statuses a wrapper reads the record that comes back.
enum class ReadOn : std::uint8_t { Success, Answer /* also overrun and underrun */, AnyStatus };

/// What sets one wrapper apart from the next.
struct Operation {
    const char* function;
    const char* failure;  ///< The trace text in front of a bad status.
    ReadOn readOn = ReadOn::Success;
    bool checksMapping = false;  ///< VMK_INVALID_MEMMAP is traced, and the record is then not read at all.
    bool hexStatus = false;
    const char* noMemory = nullptr;  ///< The trace text of a failed allocation; by default it names the callback.
    std::uint32_t infoBit = kDebugInfo;
    std::uint32_t errorBit = kDebugError;
};

constexpr Operation MappingChecked(Operation operation) {
    operation.checksMapping = true;
    return operation;
}

/// The part of `Call` that does not depend on the record's type.
class Exchange {
public:
    Exchange(Callback callback, const Operation& operation, const cv_priv_db& port);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    /// Zero but for the host number; null when it could not be allocated.
    [[nodiscard]] void* record() const { return record_.get(); }
    /// Returns whether the record is to be read.
    bool send();
    [[nodiscard]] DriverStatus status() const { return status_; }
    /// Turns down an answer that came with a good status: `status` becomes the call's, and its exit line's.
    void refuse(DriverStatus status) { status_ = status; }
    [[nodiscard]] const CallRecord& callRecord() const { return record_; }

private:
    Callback callback_;
    const Operation& operation_;
    Trace trace_;
    CallRecord record_;
    DriverStatus status_ = kDriverAllocationFailed;
};

/// For a `Call` that has nothing to fill in or to take out.
inline constexpr auto kNothing = [](const auto&) {};

/// One traced callback for a port: `fill` completes the record and `take` reads the answer. A `take` that returns a
/// status other than 0 turns the answer down with it.
template <Callback Which>
DriverStatus Call(const Operation& operation, const cv_priv_db& port, const auto& fill, const auto& take) {
    Exchange exchange(Which, operation, port);
    if (auto* record = static_cast<RecordOf<Which>*>(exchange.record())) {
        fill(*record);
        if (exchange.send()) {
            const auto& answer = std::as_const(*record);
            using Taken = decltype(take(answer));
            // A take that answered true or false would turn every good answer down with status 1.
            static_assert(std::is_void_v<Taken> || std::is_same_v<Taken, DriverStatus>,
                          "a take returns nothing or a driver status");
            if constexpr (std::is_void_v<Taken>) {
                take(answer);
            } else if (const DriverStatus refusal = take(answer); refusal != kDriverOk) {
                exchange.refuse(refusal);
            }
        }
    }
    return exchange.status();
}

/// A `Call` whose answer is the record's whole payload.
template <Callback Which, typename Fill = decltype(kNothing)>
DriverStatus Query(const Operation& operation, const cv_priv_db& port, decltype(RecordOf<Which>::data)& answer,
                   const Fill& fill = kNothing) {
    return Call<Which>(operation, port, fill, [&](const auto& record) { answer = record.data; });
}

/// A `Query` into a zeroed payload, such as zero pages: of a large data area only what the call can have written is
/// copied, and the rest of `answer` is left as it is.
template <Callback Which, typename Fill = decltype(kNothing)>
DriverStatus QueryWritten(const Operation& operation, const cv_priv_db& port, decltype(RecordOf<Which>::data)& answer,
                          const Fill& fill = kNothing) {
    Exchange exchange(Which, operation, port);
    if (auto* record = static_cast<RecordOf<Which>*>(exchange.record())) {
        fill(*record);
        if (exchange.send()) {
            exchange.callRecord().copyWritten(offsetof(RecordOf<Which>, data), support::MutableBytesOf(answer));
        }
    }
    return exchange.status();
}

/// A `Call` that hands out as much of the payload as `buffer` holds.
template <Callback Which, typename Fill = decltype(kNothing)>
DriverStatus QueryBytes(const Operation& operation, const cv_priv_db& port, OutBytes buffer,
                        const Fill& fill = kNothing) {
    return Call<Which>(operation, port, fill,
                       [&](const auto& record) { support::CopyBytes(buffer, support::BytesOf(record.data)); });
}

/// A `fill` that puts `bytes` at the start of the payload.
inline auto PayloadFrom(InBytes bytes) {
    return [bytes](auto& record) { support::CopyBytes(support::MutableBytesOf(record.data), bytes); };
}

}  // namespace cvsdm
