#include "platform/sim/host.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace cvsim {
namespace {

std::string DescriptionPath(const std::string& folder) { return folder + "/host.json"; }

std::string FlashPath(const std::string& folder, size_t adapter) {
    return folder + "/adapter" + std::to_string(adapter) + ".flash";
}

std::string ReadDescriptionText(const std::string& folder) {
    std::optional<std::string> text = support::ReadTextFile(DescriptionPath(folder));
    if (!text) throw std::system_error(errno, std::generic_category(), DescriptionPath(folder));
    return *text;
}

}  // namespace

Host::Host(std::string folder) : folder_(std::move(folder)), stateFile_(folder_ + "/driver.state") {}

bool Host::existsIn(const std::string& folder) {
    return !folder.empty() && access(DescriptionPath(folder).c_str(), F_OK) == 0;
}

void Host::create(const std::string& folder, const std::string& description, const std::vector<Setting>& settings) {
    const std::string json = EditDescriptionText(LoadDescriptionText(description), settings);
    const Description parsed = ParseDescription(json);
    std::filesystem::create_directories(folder);

    Host host(folder);
    const std::scoped_lock lock(host.stateFile_);
    host.stateFile_.erase();
    for (size_t i = 0; i < parsed.adapters.size(); ++i) Flash::create(FlashPath(folder, i), parsed, parsed.adapters[i]);
    host.store(json);
    host.reboot();
}

std::unique_lock<StateFile> Host::lock() {
    std::unique_lock lock(stateFile_);
    if (revision_ != stateFile_.revision()) reload();
    return lock;
}

void Host::reload() {
    description_ = ParseDescription(ReadDescriptionText(folder_));
    flashes_.clear();
    flashes_.resize(description_.adapters.size());
    revision_ = stateFile_.revision();
}

void Host::store(const std::string& json) {
    if (!support::ReplaceFile(DescriptionPath(folder_), json)) {
        throw std::system_error(errno, std::generic_category(), DescriptionPath(folder_));
    }
    ++stateFile_.revision();
    reload();
}

void Host::FailNoPort(size_t port) { throw std::out_of_range("the host has no port " + std::to_string(port)); }

const Flash& Host::flash(size_t adapter) {
    if (adapter >= flashes_.size()) throw std::out_of_range("the host has no adapter " + std::to_string(adapter));
    if (!flashes_[adapter]) {
        flashes_[adapter] = std::make_unique<Flash>(FlashPath(folder_, adapter), description_.adapters[adapter]);
    }
    return *flashes_[adapter];
}

bool Host::isLinkUp(size_t port) {
    const Port& described = description_.ports.at(port);
    return described.linkUp && !portState(port).linkDropped && !portState(described.physical).linkDropped;
}

void Host::change(const std::vector<Setting>& settings) {
    const std::string json = EditDescriptionText(ReadDescriptionText(folder_), settings);
    const Description after = ParseDescription(json);
    const Description before = description_;
    for (size_t i = 0; i < after.adapters.size(); ++i) {
        const Adapter& adapter = after.adapters[i];
        const bool sameCard = i < before.adapters.size() && before.adapters[i].deviceId == adapter.deviceId &&
                              before.adapters[i].serial == adapter.serial;
        if (!sameCard) Flash::create(FlashPath(folder_, i), after, adapter);
    }
    store(json);
    for (size_t i = 0; i < after.ports.size(); ++i) {
        if (i >= before.ports.size() || before.ports[i].wwpn != after.ports[i].wwpn) {
            restartFirmware(i);
        } else if (before.ports[i].linkUp != after.ports[i].linkUp) {
            portState(i).raiseEvent(after.ports[i].linkUp ? kEventLinkUp : kEventLinkDown);
        }
    }
}

void Host::restartFirmware(size_t port) {
    portState(port).running = flash(description_.ports[port].adapter).versions();
}

void Host::reboot() {
    for (size_t port = 0; port < description_.ports.size(); ++port) restartFirmware(port);
}

void Host::inject(const Fault& fault) {
    HostState& shared = state();
    if (shared.faultCount == shared.faults.size()) throw std::length_error("the host holds too many faults");
    shared.faults[shared.faultCount++] = {.fault = fault};
}

void Host::clearFaults() {
    state().faultCount = 0;
    for (size_t port = 0; port < description_.ports.size(); ++port) {
        if (std::exchange(portState(port).linkDropped, false)) portState(port).raiseEvent(kEventLinkUp);
    }
}

std::vector<Bytes> Host::requests(cvsdm::Callback callback) {
    const HostState& shared = state();
    const uint64_t kept = std::min<uint64_t>(shared.journalLength, shared.journal.size());
    std::vector<Bytes> heads;
    for (uint64_t i = shared.journalLength - kept; i < shared.journalLength; ++i) {
        const JournalEntry& entry = shared.journal[i % shared.journal.size()];
        const ByteView head = ByteView(entry.head).clamp(0, cvsdm::InfoOf(callback).recordSize);
        if (entry.callback == callback) heads.emplace_back(head.begin(), head.end());
    }
    return heads;
}

void Host::resetCounts() {
    state().callCounts = {};
    state().journalLength = 0;
}

}  // namespace cvsim
