// What the driver's routines share: the context of a call, and one routine per callback.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "platform/sim/driver/driver.hpp"
#include "platform/sim/host.hpp"

namespace cvsim {

/// A target as one port sees it.
struct Login {
    const Target& target;
    size_t index;  ///< in the description
    uint16_t targetId;
};

/// The port that a record names. The host is locked for as long as this exists.
struct Call {
    Host& host;
    size_t portIndex;

    const Description& description() const { return host.description(); }
    const Port& port() const { return description().ports[portIndex]; }
    const Adapter& adapter() const { return description().adapters[port().adapter]; }
    const Family& family() const { return FamilyOf(adapter().deviceId); }
    const Flash& flash() const { return host.flash(port().adapter); }
    PortState& state() const { return host.portState(portIndex); }
    /// The state of the hardware, which a virtual port shares with its physical port.
    PortState& physicalState() const { return host.portState(port().physical); }
    bool isLinkUp() const { return host.isLinkUp(portIndex); }
    bool isOnFabric() const;

    /// The targets that the port has discovered: none while its link is down.
    size_t loginCount() const { return isLinkUp() ? port().targets.size() : 0; }
    Login login(size_t position) const;

    /// The first discovered target that is online and satisfies the predicate.
    template <typename Predicate>
    std::optional<Login> findLoginIf(Predicate predicate) const {
        for (size_t position = 0; position < loginCount(); ++position) {
            const Login candidate = login(position);
            if (candidate.target.online && predicate(candidate)) return candidate;
        }
        return std::nullopt;
    }

    std::optional<Login> findLogin(const cvsdm::WireName& wwpn) const {
        return findLoginIf([&](const Login& candidate) { return candidate.target.wwpn.bytes == wwpn; });
    }
};

/// A zero, then the address in transmission order.
inline cvsdm::Octets<4> AddressBytes(uint32_t portId) { return std::bit_cast<cvsdm::Octets<4>>(support::be32(portId)); }

/// Inverts the byte at `offset` of the port's NVRAM or VPD, as a write through the driver that did not hold leaves it.
void CorruptPortArea(const Call& call, cvsdm::Callback callback, uint32_t offset);

/// Stores as much of the text as fits, and blanks behind it.
void PutPadded(MutableByteView field, std::string_view text);

/// The driver's code for a speed: the number of Gb/s, read as hexadecimal digits.
inline uint32_t SpeedCode(uint32_t gigabits) { return gigabits / 10 * 16 + gigabits % 10; }

/// An answer that grows field by field. Nearly every answer fits in the room that the payload holds itself, so that
/// building one costs no allocation; a longer one, such as the LUN list of a large target, moves to the heap.
class Payload {
public:
    Payload() = default;
    Payload(const Payload&) = default;
    Payload& operator=(const Payload&) = default;
    // A payload moved from is left empty, since its length would otherwise outlast the bytes that moved away.
    Payload(Payload&& other) noexcept
        : held_(other.held_), heap_(std::move(other.heap_)), size_(std::exchange(other.size_, 0)) {}
    Payload& operator=(Payload&& other) noexcept {
        held_ = other.held_;
        heap_ = std::move(other.heap_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    template <typename... Fields>
    Payload& add(const Fields&... fields) {
        (addBytes(support::BytesOf(fields)), ...);
        return *this;
    }
    Payload& addBytes(ByteView bytes) {
        support::CopyBytes(grow(bytes.size()), bytes);
        return *this;
    }
    Payload& addZeros(size_t count) {
        std::ranges::fill(grow(count), 0);
        return *this;
    }
    Payload& addPadded(std::string_view text, size_t width) {
        PutPadded(grow(width), text);
        return *this;
    }

    size_t size() const { return size_; }
    ByteView view() const { return {heap_.empty() ? held_.data() : heap_.data(), size_}; }

private:
    static constexpr size_t kHeldSize = 256;

    /// The next `count` bytes of the answer, not yet written.
    MutableByteView grow(size_t count) {
        const size_t start = size_;
        size_ += count;
        if (heap_.empty() && size_ <= held_.size()) return {held_.data() + start, count};
        if (heap_.empty()) heap_.assign(held_.begin(), held_.begin() + static_cast<ptrdiff_t>(start));
        heap_.resize(size_);
        return {heap_.data() + start, count};
    }

    std::array<uint8_t, kHeldSize> held_;  ///< the answer until it outgrows it; only the first `size_` bytes count
    Bytes heap_;                           ///< the answer once it has outgrown `held_`
    size_t size_ = 0;
};

#define CVSIM_DECLARE(name, interface, id, record) Status Serve##name(const Call& call, cvsdm::record& request);
CVSDM_CALLBACKS(CVSIM_DECLARE)
#undef CVSIM_DECLARE

}  // namespace cvsim
