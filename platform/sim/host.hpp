// A simulated host: a folder with a description, one file per flash chip, and the driver's state.
#pragma once

#include <memory>
#include <mutex>

#include "platform/sim/state.hpp"

namespace cvsim {

/// Names the folder that the channel serves.
inline constexpr const char* kHostFolderVariable = "CVFC_SIM_DIR";

/// Any number of these, in any processes, can be open on one folder. Failures throw std::exception.
class Host {
public:
    explicit Host(std::string folder);

    static bool existsIn(const std::string& folder);

    /// Makes a factory-new host from a stock description or a file, in place of any that the folder holds.
    static void create(const std::string& folder, const std::string& description, const std::vector<Setting>& settings);

    const std::string& folder() const { return folder_; }
    /// Whether the folder's files were removed since the host was opened, so that it reads files that are gone.
    bool isRemoved() const { return stateFile_.isRemoved(); }

    /// Every member below needs this lock. Taking it picks up a description that somebody has changed.
    [[nodiscard]] std::unique_lock<StateFile> lock();

    const Description& description() const { return description_; }
    HostState& state() { return stateFile_.state(); }
    PortState& portState(size_t port) {
        if (port >= description_.ports.size()) FailNoPort(port);
        return state().ports[port];
    }
    const Flash& flash(size_t adapter);

    bool isLinkUp(size_t port);

    /// Changes the description under the running driver. A card keeps its flash; a link that changes raises its event.
    void change(const std::vector<Setting>& settings);

    /// Restarts a port's firmware from the active image set.
    void restartFirmware(size_t port);
    void reboot();

    void inject(const Fault& fault);
    void clearFaults();

    /// The heads of the most recent requests of a callback, oldest first.
    std::vector<Bytes> requests(cvsdm::Callback callback);
    void resetCounts();

private:
    [[noreturn]] static void FailNoPort(size_t port);
    void store(const std::string& json);
    void reload();

    std::string folder_;
    StateFile stateFile_;
    std::optional<uint64_t> revision_;
    Description description_;
    std::vector<std::unique_ptr<Flash>> flashes_;  ///< opened on first use
};

}  // namespace cvsim
