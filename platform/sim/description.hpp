// What a simulated host is made of, and its JSON form. docs/simulator.md lists the keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.hpp"
#include "support/wwn.hpp"

namespace cvsim {

using support::Bytes;
using support::ByteView;
using support::MutableByteView;
using support::Wwn;

inline constexpr size_t kMaxPorts = 64;
inline constexpr size_t kMaxTargets = 256;
inline constexpr uint32_t kMaxLuns = 16384;

/// Major, minor, sub-minor, build.
using Version = std::array<uint8_t, 4>;

/// The versions of what an adapter's flash holds when the host is created.
struct Versions {
    Version image{2, 5, 10};
    Version family{15, 20, 7, 1};
    Version firmware{9, 10, 5};
    Version bios{3, 62};
    Version fcode{4, 11};
    Version efi{7, 24};
    Version mpi{3, 2, 8};
    Version pep{3, 1, 14, 2};
    Version configuration{1, 4, 2, 0};
    Version nic{4, 20, 3};  ///< every Ethernet-side component of a converged adapter
    std::string buildDate = "20240312";
    uint64_t firmwareAttributes = 0x00000001'0000D0D5;
};

enum class Counter : uint8_t {
    LinkFailures,
    LossOfSync,
    LossOfSignal,
    ProtocolErrors,
    InvalidWords,
    InvalidCrc,
    ControllerErrors,
    DeviceErrors,
    LipResets,
    InputRequests,
    OutputRequests,
    ControlRequests,
    InputMegabytes,
    OutputMegabytes,
    TxFrames,
    RxFrames,
    FecCorrected,
    FecUncorrected,
    CongestionAlarms,
    CongestionWarnings,
    CreditStalls,
    Oversubscriptions,
    DeliveryTimeouts,
    ThrottledDown,
    ThrottledUp,
    Count
};

struct Counters {
    std::array<uint64_t, static_cast<size_t>(Counter::Count)> values;

    uint64_t& operator[](Counter counter) { return values[static_cast<size_t>(counter)]; }
    uint64_t operator[](Counter counter) const { return values[static_cast<size_t>(counter)]; }
};

struct Sense {
    uint8_t key = 0;
    uint8_t code = 0;
    uint8_t qualifier = 0;
};

/// `count` like LUNs, or NVMe namespaces, numbered from `first`.
struct LunRange {
    uint32_t first = 0;
    uint32_t count = 1;
    uint64_t blocks = 2097152;
    uint32_t blockSize = 512;
    uint8_t deviceType = 0;
    std::optional<Sense> notReady;  ///< the check condition of every command that needs the medium
};

/// What a target and an adapter's port have in common: each is an N_Port of the fabric.
struct NPort {
    Wwn wwnn;
    Wwn wwpn;
    uint32_t portId = 0;
    Counters counters{};
    bool congested = false;
};

struct Target : NPort {
    bool nvme = false;
    bool online = true;
    bool secured = false;
    bool reportsLuns = true;
    bool hasDataBuffer = true;
    uint8_t scsiStatus = 0;            ///< if not 0, the status of every command
    std::optional<uint16_t> targetId;  ///< by default its position in a port's list
    std::string vendor = "GENERIC";
    std::string product = "Disk";
    std::string revision = "1.00";
    std::string serial = "0";
    std::vector<LunRange> luns;  ///< ascending

    const LunRange* findLun(uint32_t lun) const;
    uint32_t lunCount() const;
};

struct Switch {
    Wwn name;
    uint8_t domain = 0;
    std::string address;
};

/// The switches form a chain, in this order. The first is the principal switch.
struct Fabric {
    std::vector<Switch> switches;
    bool congestionManagement = true;
};

struct Transceiver {
    bool present = true;
    std::string vendor = "LUMENAR";
    std::string partNumber;
    std::string serial;
    Bytes pages;  ///< if given, replaces the generated A0h and A2h pages
};

enum class Topology : uint16_t { Loop = 1, PointToPoint = 2, FabricLoop = 4, Fabric = 8 };

struct Port : NPort {
    size_t adapter = 0;
    size_t physical = 0;     ///< index of the physical port: its own, unless it is virtual
    uint16_t virtualId = 0;  ///< 0 for a physical port
    uint8_t number = 1;      ///< on its adapter
    uint8_t function = 0;
    uint32_t hostAdapter = 0;  ///< the number in the host's name for it, "vmhba<number>"
    bool linkUp = true;
    Topology topology = Topology::Fabric;
    uint32_t speed = 0;  ///< Gb/s
    uint32_t dumpSize = 0;
    Transceiver transceiver;
    std::vector<size_t> targets;

    bool isVirtual() const { return virtualId != 0; }
};

struct Lockdown {
    bool configuration = false;
    bool firmwareUpdate = false;
    bool management = false;
};

struct Adapter {
    uint16_t vendorId = 0x1077;
    uint16_t deviceId = 0;
    uint16_t subsystemVendorId = 0x1077;
    uint16_t subsystemId = 0;
    uint16_t chipRevision = 2;
    uint16_t bus = 0;
    uint32_t maxSpeed = 0;  ///< Gb/s
    uint16_t temperature = 47;
    std::string model;
    std::string serial;
    Versions versions;
    Lockdown lockdown;
    std::vector<size_t> omittedRegions;
    std::vector<size_t> ports;  ///< the physical ones
};

struct DriverSettings {
    bool loaded = true;
    bool convergedInterface = true;
    std::string version = "5.4.80.2";
    uint32_t attributes = 0x16800000;  ///< both generations of congestion data, their profiles, lockdown
    uint16_t lunsPerTarget = kMaxLuns;
};

struct Description {
    DriverSettings driver;
    Fabric fabric;
    std::vector<Target> targets;
    std::vector<Adapter> adapters;
    std::vector<Port> ports;  ///< in the driver's order: each physical port, then its virtual ports
};

/// A change to a description: a JSON pointer such as "/adapters/0/ports/1/link", and its new value.
/// A value that is not JSON stands for that text, and `null` removes the key or element.
struct Setting {
    std::string pointer;
    std::string value;
};

struct StockDescription {
    std::string_view name;
    std::string_view json;
};

std::span<const StockDescription> StockDescriptions();

// These throw std::exception, with a text that names the culprit.

/// The JSON of a stock description or, failing that, of the file with this name.
std::string LoadDescriptionText(const std::string& nameOrPath);

/// `json` made self-contained (its "extends" resolved) and with the settings applied.
std::string EditDescriptionText(std::string_view json, const std::vector<Setting>& settings);

Description ParseDescription(std::string_view json);

/// A decimal number, or a hexadecimal one behind "0x".
std::optional<uint64_t> ParseNumber(std::string_view text);

/// Up to four numbers joined by dots.
std::optional<Version> ParseVersion(std::string_view text);

/// Pairs of hexadecimal digits.
std::optional<Bytes> ParseHex(std::string_view text);

}  // namespace cvsim
