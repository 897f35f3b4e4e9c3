// The management library, started on the test's simulated host.
//
//     harness::Library library("mixed", {{"/adapters/0/ports/0/link", "down"}});
//     EXPECT_EQ(mgapi::GetHBADevicePortStatus(*library.port(0)), 3);
//
// Ports count from 0 in the driver's order, as everywhere in harness/host.hpp. Asking for a port that the library
// does not list throws.
#pragma once

#include <mgapi/mgapi.h>

#include "mgapi/core/device.hpp"
#include "tests/harness/host.hpp"

namespace harness {

/// Asks for the host that the test has made already, perhaps with faults that must strike at start-up.
struct ExistingHost {};

/// Initialises the library as the plug-in does, forgets the start-up's driver calls, and uninitialises at the end.
class Library {
public:
    explicit Library(const std::string& description = "demo", const std::vector<Setting>& settings = {});
    /// One two-port adapter with this chip.
    explicit Library(uint16_t deviceId, const std::vector<Setting>& settings = {});
    explicit Library(ExistingHost);
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    /// The port's record in the local device list, which inner routines take.
    mgapi::SDMDevice* port(size_t number = 0) const;

    /// Its record in the core database.
    mgapi::SDMDevice* corePort(size_t number = 0) const;

    /// Its copy in the adapter model, which MGAPI_ calls take.
    MGAPISDMDevice* apiPort(size_t number = 0) const;

    /// Reads the host afresh, after which the pointers from above are dead.
    void refresh();
};

/// Writes the library's configuration file, in an installation folder of the test's own, and makes it the one read.
void UseConfiguration(const std::string& content);

/// A record that belongs to no host, for routines that look only at PCI ids.
mgapi::SDMDevice DeviceWithIds(uint16_t deviceId, uint16_t subsystemVendorId = 0x1077, uint16_t subsystemId = 0);

/// The room that a query of the port's flash layout asks for: the record's two leading words and its entries, with
/// room for one more. Refusing it makes the layout find no room.
size_t LayoutRoom(const mgapi::SDMDevice& port);

}  // namespace harness
