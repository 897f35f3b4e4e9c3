// What the driver's routines share: the context of a call, and one routine per callback.
#pragma once

#include <bit>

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

/// Stores as much of the text as fits, and blanks behind it.
void PutPadded(MutableByteView field, std::string_view text);

/// The driver's code for a speed: the number of Gb/s, read as hexadecimal digits.
inline uint32_t SpeedCode(uint32_t gigabits) { return gigabits / 10 * 16 + gigabits % 10; }

/// An answer that grows field by field.
class Payload {
public:
    /// Room for most answers, which would otherwise move several times as they grow.
    Payload() { bytes_.reserve(kUsualSize); }

    template <typename... Fields>
    Payload& add(const Fields&... fields) {
        (addBytes(support::BytesOf(fields)), ...);
        return *this;
    }
    Payload& addBytes(ByteView bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Payload& addZeros(size_t count) {
        bytes_.resize(bytes_.size() + count);
        return *this;
    }
    Payload& addPadded(std::string_view text, size_t width) {
        addZeros(width);
        PutPadded(MutableByteView(bytes_).last(width), text);
        return *this;
    }

    size_t size() const { return bytes_.size(); }
    ByteView view() const { return bytes_; }

private:
    static constexpr size_t kUsualSize = 64;

    Bytes bytes_;
};

#define CVSIM_DECLARE(name, interface, id, record) Status Serve##name(const Call& call, cvsdm::record& request);
CVSDM_CALLBACKS(CVSIM_DECLARE)
#undef CVSIM_DECLARE

}  // namespace cvsim
